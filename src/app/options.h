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
    std::string server;  // empty: the room service of the settings file
    std::string name;
    std::optional<double> speed;  // game seconds per wall second
    std::optional<double> maxSeconds;
    std::string screenshot;
    std::string scene;
    int atFrame = 120;
    std::string record;
    bool help = false;
};

// Reads the arguments; on a mistake returns none and puts the reason in error.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);
// The usage text.
const char* UsageText();
