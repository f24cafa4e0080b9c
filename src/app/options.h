#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The command line of homeward.
struct Options {
    bool headless = false;
    std::optional<uint64_t> seed;
    std::string play;  // "", vsai, timed, turns, local, online
    int players = 4;
    std::string theme = "political";
    std::optional<int> party;
    std::optional<int> board;
    bool autoplay = false;
    bool afk = false;
    bool viaMenus = false;             // online: the robot walks the menus into a quick match
    std::optional<double> leaveAfter;  // game seconds into an online match the robot leaves it
    std::string server;                // empty: the room service of the settings file
    std::string name;
    std::optional<double> speed;  // game seconds per wall second
    std::optional<double> maxSeconds;
    std::string screenshot;
    std::string scene;
    int atFrame = 120;  // from 1
    std::string record;
    std::string replay;         // a match record to play back
    std::optional<int> atMove;  // with --replay --screenshot: the board after that many moves
    std::optional<int> fps;     // the window's frame cap (default: the display's rate)
    std::string frameStats;     // the window writes each frame's build and paint times here
    bool help = false;
    bool version = false;
};

// Reads the arguments; on a mistake (an unknown option, a value out of range, options that do not
// go together) returns none and puts the reason, one line without a newline, in error.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);
// The usage line printed under a mistake on the command line.
const char* UsageLine();
// The text of --help: every option and every exit code.
const char* UsageText();
