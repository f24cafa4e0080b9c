/*
 * Turns the program's arguments into an Options value in one pass from left to right, and supplies
 * the usage text. An option that needs a value takes the following argument, which must then pass
 * a strict number parser or match a list of words where one applies. The first mistake ends the
 * pass with no result and a message in error. When an option is repeated, the later one wins. The
 * check that spans two options waits until the whole line has been read.
 */
#include "app/options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace {

// Succeeds only when the whole text is a number: "12x" stops at the x, so p falls short of the
// end. An empty text, a leading space or plus sign, and a value too large for T fail as well, and
// so does a minus sign when T is unsigned.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

bool ParseDouble(std::string_view text, double& out) {
    // from_chars for double is available in GCC 12.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

}  // namespace

const char* UsageText() {
    return "usage: homeward [options]\n"
           "  --headless               no window or sound; the debug log goes to stderr\n"
           "  --seed N                 seed the device's random generator\n"
           "  --play MODE              start a match at once: vsai | timed | turns | local | "
           "online\n"
           "  --players N              2..4 seats\n"
           "  --theme political|filmy  the board's theme (default political)\n"
           "  --party K  --board B     the local party (0-based) and the board look (0..2)\n"
           "  --autoplay               a robot plays every local seat through taps\n"
           "  --afk                    with --play online: the robot never acts\n"
           "  --server HOST:PORT       room service (default: the settings file's, "
           "127.0.0.1:7777)\n"
           "  --name NAME              nickname in rooms\n"
           "  --speed X                game seconds per wall second\n"
           "  --max-seconds S          wall-clock limit; exit code 3 when reached\n"
           "  --screenshot FILE        write a PNG of frame --at-frame N and exit\n"
           "  --scene NAME             with --screenshot: open that scene first\n"
           "  --at-frame N             the frame of --screenshot (default 120)\n"
           "  --record FILE            write the match record as JSON lines\n";
}

// The caller must pass error in empty, because several branches fill it only when it is still
// empty.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument as the value and moves i past it, so that the loop does not read
        // it as an option. Whatever follows is taken, dashes included: "--name --afk" sets the
        // name to "--afk".
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--afk") {
            o.afk = true;
        } else if (arg == "--help" || arg == "-h") {
            // Help does not end the pass, so a mistake later on the line still gives an error
            // instead of this flag.
            o.help = true;
        } else if (arg == "--seed") {
            uint64_t s = 0;
            if (!value(v) || !ParseNumber(v, s)) {
                // A missing value has already been explained by value(); this message is for one
                // that does not parse.
                if (error.empty()) error = "--seed takes a whole number";
                return std::nullopt;
            }
            o.seed = s;
        } else if (arg == "--play") {
            if (!value(v)) return std::nullopt;
            if (v != "vsai" && v != "timed" && v != "turns" && v != "local" && v != "online") {
                error = "--play takes vsai, timed, turns, local or online";
                return std::nullopt;
            }
            o.play = v;
        } else if (arg == "--players") {
            if (!value(v) || !ParseNumber(v, o.players) || o.players < 2 || o.players > 4) {
                if (error.empty()) error = "--players takes 2, 3 or 4";
                return std::nullopt;
            }
        } else if (arg == "--theme") {
            if (!value(v)) return std::nullopt;
            if (v != "political" && v != "filmy") {
                error = "--theme takes political or filmy";
                return std::nullopt;
            }
            o.theme = v;
        } else if (arg == "--party" || arg == "--board" || arg == "--at-frame") {
            // Only the lower bound is checked here, so the users of party and board must expect
            // numbers past their last entry.
            int n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 0) {
                if (error.empty()) error = std::string(arg) + " takes a whole number from 0";
                return std::nullopt;
            }
            if (arg == "--party") o.party = n;
            if (arg == "--board") o.board = n;
            if (arg == "--at-frame") o.atFrame = n;
        } else if (arg == "--speed" || arg == "--max-seconds") {
            double d = 0;
            // Written as !(d > 0) because NaN can be parsed too, and d <= 0 would let it through.
            if (!value(v) || !ParseDouble(v, d) || !(d > 0)) {
                if (error.empty()) error = std::string(arg) + " takes a positive number";
                return std::nullopt;
            }
            if (arg == "--speed") o.speed = d;
            if (arg == "--max-seconds") o.maxSeconds = d;
        } else if (arg == "--server" || arg == "--name" || arg == "--screenshot" ||
                   arg == "--scene" || arg == "--record") {
            if (!value(v)) return std::nullopt;
            std::string s(v);
            if (arg == "--server") o.server = s;
            if (arg == "--name") o.name = s;
            if (arg == "--screenshot") o.screenshot = s;
            if (arg == "--scene") o.scene = s;
            if (arg == "--record") o.record = s;
        } else {
            // There are no positional arguments, so a stray word ends up here as well.
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
    }
    // Checked after the loop so that --afk may stand before or after --play.
    if (o.afk && o.play != "online") {
        error = "--afk goes with --play online";
        return std::nullopt;
    }
    return o;
}
