/*
 * Turns the argument list into Options or a one-line reason for refusing it. ParseOptions walks
 * the arguments once, checking each value on its own as it is read, because an option it depends
 * on may still follow. CheckTogether then judges the combinations, unless help or the version was
 * asked for. An empty error string means success throughout, so whatever fails first sets it and
 * nothing later replaces it. The help text repeats defaults and limits by hand and has to change
 * along with them.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "assets/parties.h"
#include "platform/net/network_client.h"
#include "platform/net/wire.h"
#include "platform/settings.h"
#include "platform/std_compat.h"

namespace {

// The fastest frame cap the window takes.
constexpr int MAX_FPS = 1000;

// The whole text must be the number: "12" passes, while "12x" stops at the x and is refused, as
// are an empty text, a leading space or plus sign, and a value too large for T. For an unsigned T
// a minus sign is refused too, so a seed of "-1" does not wrap round to a huge one.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// A positive number of the ordinary kind: "inf" and "nan" read as numbers, but no clock can run
// at them.
bool ParsePositive(std::string_view text, double& out) {
    auto [p, ec] = platform::compat::FromChars(text.data(), text.data() + text.size(), out);
    // Zero is refused along with negative numbers: Program::Pace divides by the speed.
    return ec == std::errc() && p == text.data() + text.size() && std::isfinite(out) && out > 0;
}

// A nickname others can read in a room: 1..32 bytes of UTF-8 without control characters.
bool IsNickname(std::string_view name) {
    // The limit counts bytes, not characters: ten characters of three bytes each make 30 and fit,
    // an eleventh makes 33 and does not.
    if (name.empty() || name.size() > platform::net::wire::MAX_NICKNAME_BYTES ||
        !platform::net::wire::IsValidUtf8(name)) {
        return false;
    }
    for (char c : name) {
        // Where char is signed, the bytes of non-ASCII characters are negative and would fall
        // below 0x20, so without the cast such names would be refused as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

// A room service's address as the settings file takes it, and as the connection reads it.
bool IsServerAddress(const std::string& address) {
    // SetServiceAddress needs somewhere to write its result, which is dropped here. Program::Build
    // makes the same call again for the real settings, so trying it now reports a bad address as a
    // usage error before any window opens.
    platform::net::NetworkSettings unused;
    return platform::IsRoomServiceAddress(address) &&
           platform::net::SetServiceAddress(address, unused);
}

// Which options the command line named, where the value alone cannot tell.
struct OptionsGiven {
    // Options::atFrame starts at 120, so the number cannot show whether --at-frame 120 was typed
    // or left out.
    bool atFrame = false;
    bool speed = false;
    bool server = false;
    bool name = false;
};

// The checks that look at several options together, once all have been read.
bool CheckTogether(const Options& o, const OptionsGiven& given, std::string& error) {
    // The rules form one chain and the first that is broken gives the message. The result is read
    // from error at the end, so error has to be empty on entry; ParseOptions clears it.
    const bool online = o.play == "online";
    if (o.afk && !online) {
        error = "--afk goes with --play online";
    } else if (o.viaMenus && (!online || !o.autoplay)) {
        error = "--via-menus goes with --play online and --autoplay";
    } else if (o.leaveAfter && (!online || !o.autoplay)) {
        // Leaving is the robot's doing, and Program::Frame ticks that robot only with --autoplay,
        // so without it the option would have no effect.
        error = "--leave-after goes with --play online and --autoplay";
    } else if (given.name && !online) {
        error = "--name goes with --play online (the menus ask for no nickname)";
    } else if (given.server && !o.play.empty() && !online) {
        // An empty mode is allowed because it means the menus, whose lobby connects to this
        // address too.
        error = "--server goes with --play online or the menus, not --play " + o.play;
    } else if (given.speed && !o.headless) {
        error = "--speed goes with --headless (the window keeps to the real clock)";
    } else if ((o.fps || !o.frameStats.empty()) && (o.headless || !o.screenshot.empty())) {
        // With both options given, the message names --fps.
        error = std::string(o.fps ? "--fps" : "--frame-stats") +
                " goes with the window, not --headless or --screenshot";
    } else if (given.atFrame && o.screenshot.empty()) {
        error = "--at-frame goes with --screenshot";
    } else if (o.atMove && (o.replay.empty() || o.screenshot.empty())) {
        // The test is whether --at-move was given, not its value, so move 0 is held to the same
        // rule.
        error = "--at-move goes with --replay and --screenshot";
    } else if (o.atMove && given.atFrame) {
        error =
            "--at-move and --at-frame do not go together (a replay's picture is taken after "
            "a move)";
    } else if (!o.replay.empty() && (!o.play.empty() || o.autoplay || o.afk || !o.scene.empty() ||
                                     given.server || given.name)) {
        // --players and --seed are not refused: Program::Build overwrites them with the record's
        // own. --theme still counts, as it picks the look and the scene of the replay.
        error =
            "--replay plays the record alone: it goes with no --play, --autoplay, --afk, "
            "--scene, --server or --name";
    } else if (o.headless && o.play.empty() && !o.autoplay && o.replay.empty()) {
        // With no window nobody can tap through the menus, so something else must bring a match: a
        // mode, the robot or a record.
        error = "headless, the menus need --autoplay (or start a match with --play vsai)";
    } else if (o.party) {
        // This branch has to stay last. Its condition holds for a good command line too, so a rule
        // placed after it would be skipped whenever --party was given.
        const assets::Theme theme =
            o.theme == "filmy" ? assets::Theme::Filmy : assets::Theme::Political;
        const int count = assets::PartyCount(theme);
        // The lower bound was checked while reading. With 7 parties in a theme, 6 passes and 7 is
        // refused with the range 0..6.
        if (*o.party >= count) {
            error = "--party takes 0.." + std::to_string(count - 1) + " in the " + o.theme +
                    " theme, not " + std::to_string(*o.party);
        }
    }
    return error.empty();
}

}  // namespace

const char* UsageLine() {
    return "usage: homeward [options]   (homeward --help lists them)\n";
}

// The numbers here are typed out, not computed: the defaults come from Options, the frame limit
// from MAX_FPS, the party ranges from the asset tables and the exit codes from Program. The last
// two codes are 128 plus the signal's number, 2 for SIGINT and 15 for SIGTERM.
const char* UsageText() {
    return "usage: homeward [options]\n"
           "Without options the game opens its window on the start screen.\n"
           "\n"
           "  --headless              no window or sound; the debug log goes to stderr\n"
           "  --seed N                seed the device's random generator\n"
           "  --play MODE             skip the menus: vsai, timed, turns, local or online\n"
           "  --players N             2..4 seats (default 4)\n"
           "  --theme political|filmy the board's theme (default political)\n"
           "  --party K               the local party: 0..7 political, 0..6 filmy\n"
           "  --board B               the board look: 0, 1 or 2\n"
           "  --autoplay              a robot plays every local seat through taps (without\n"
           "                          --play it walks the menus into a match first)\n"
           "  --afk                   with --play online: the robot never acts\n"
           "  --via-menus             with --play online --autoplay: open on the start screen\n"
           "                          and walk the menus to a quick match as a person does\n"
           "                          (PLAY, the online button for --players, QUICK MATCH,\n"
           "                          START as the full room's host)\n"
           "  --leave-after S         with --play online --autoplay: the robot leaves the\n"
           "                          match through the pause panel's MENU after S game\n"
           "                          seconds\n"
           "  --server HOST:PORT      with --play online or the menus: the room service\n"
           "                          (default: the settings file's, 127.0.0.1:7777)\n"
           "  --name NAME             with --play online: the nickname in rooms, 1..32 bytes\n"
           "                          of UTF-8\n"
           "  --speed X               with --headless: game seconds per wall second\n"
           "                          (default: as fast as possible offline, 1 online)\n"
           "  --max-seconds S         wall-clock limit; exit code 3 when reached\n"
           "  --screenshot FILE       draw in memory, write frame --at-frame as a PNG, exit\n"
           "  --at-frame N            with --screenshot: the frame, from 1 (default 120)\n"
           "  --scene NAME            open that scene instead of the start screen\n"
           "  --record FILE           write the match record as JSON lines\n"
           "  --replay FILE           play a match record back, move by move (in the window:\n"
           "                          Space pauses, Right or N steps, + and - change the\n"
           "                          speed); headless, print the replayed result line\n"
           "  --at-move N             with --replay and --screenshot: draw the board after\n"
           "                          move N (0: before the first)\n"
           "  --fps N                 in the window: at most N frames a second, 1..1000\n"
           "                          (default: the display's rate, 60 when it does not say)\n"
           "  --frame-stats FILE      in the window: write each frame's build and paint times\n"
           "                          to FILE (CSV, one line a frame)\n"
           "  --version               print the version and exit\n"
           "  --help, -h              print this text and exit\n"
           "\n"
           "Exit codes:\n"
           "  0    done: the match ended (headless), the window was closed, the\n"
           "       screenshot was written\n"
           "  1    a failure: a file could not be written, the room service failed, a\n"
           "       replayed record is malformed or breaks the rules (the message names\n"
           "       its line)\n"
           "  2    a usage error, no display to open the window on, or a record that\n"
           "       cannot be read\n"
           "  3    --max-seconds was reached\n"
           "  4    the match scene was left without a result (removed, everybody left)\n"
           "  130  ended by SIGINT (Ctrl-C), as a quit\n"
           "  143  ended by SIGTERM, as a quit\n";
}

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
    Options o;
    OptionsGiven given;
    // A text left over from the caller would be kept by refuse and would make CheckTogether fail.
    error.clear();
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The option's value: the next argument, unless there is none or it is another option.
        std::string_view v;
        auto value = [&]() {
            // In "--seed --headless" the second word is not swallowed as a seed. A single dash
            // does pass, so "--party -1" gets as far as the range check and its clearer message.
            // An empty argument counts as a value as well.
            if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            // Moves the loop's own index, so the value is not read again as an option.
            v = argv[++i];
            return true;
        };
        auto refuse = [&](const std::string& why) {
            // Keeps the more exact reason: when --players is the last argument, value() has
            // already said that it needs a value, and the range message must not replace that.
            if (error.empty()) error = why;
            return std::nullopt;
        };
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--afk") {
            o.afk = true;
        } else if (arg == "--via-menus") {
            o.viaMenus = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--seed") {
            uint64_t s = 0;
            // value() has to run first, since it fills v; the same order holds in the branches
            // below.
            if (!value() || !ParseNumber(v, s)) return refuse("--seed takes a whole number");
            o.seed = s;
        } else if (arg == "--play") {
            // value() has set the reason already, so there is nothing to add.
            if (!value()) return std::nullopt;
            // Program treats any mode it does not know as a match against the computer, so a
            // misspelt one has to be stopped here.
            if (v != "vsai" && v != "timed" && v != "turns" && v != "local" && v != "online") {
                return refuse("--play takes vsai, timed, turns, local or online");
            }
            o.play = v;
        } else if (arg == "--players") {
            // Reads straight into the options. A bad number may be left there, but then no Options
            // are returned.
            if (!value() || !ParseNumber(v, o.players) || o.players < 2 || o.players > 4) {
                return refuse("--players takes 2, 3 or 4");
            }
        } else if (arg == "--theme") {
            if (!value()) return std::nullopt;
            // Elsewhere everything but "filmy" counts as political, so a typing mistake would
            // otherwise pass unnoticed.
            if (v != "political" && v != "filmy") return refuse("--theme takes political or filmy");
            o.theme = v;
        } else if (arg == "--party") {
            // The theme may come later: its party count is checked once everything is read.
            int n = 0;
            if (!value() || !ParseNumber(v, n) || n < 0) {
                return refuse("--party takes a party's number from 0");
            }
            o.party = n;
        } else if (arg == "--board") {
            int n = 0;
            if (!value() || !ParseNumber(v, n) || n < 0 || n > 2) {
                return refuse("--board takes 0, 1 or 2");
            }
            // Stays unset when not given, because the default depends on the way in: a match
            // started directly takes board 2, the walk through the menus takes 0.
            o.board = n;
        } else if (arg == "--at-frame") {
            if (!value() || !ParseNumber(v, o.atFrame) || o.atFrame < 1) {
                return refuse("--at-frame takes a whole number from 1");
            }
            given.atFrame = true;
        } else if (arg == "--at-move") {
            int n = 0;
            if (!value() || !ParseNumber(v, n) || n < 0) {
                // Only the lower end can be checked here; Program::Build compares the number with
                // the moves in the record once that is open.
                return refuse("--at-move takes a whole number from 0");
            }
            o.atMove = n;
        } else if (arg == "--fps") {
            int n = 0;
            if (!value() || !ParseNumber(v, n) || n < 1 || n > MAX_FPS) {
                return refuse("--fps takes a whole number from 1 to 1000");
            }
            o.fps = n;
        } else if (arg == "--speed" || arg == "--max-seconds" || arg == "--leave-after") {
            double d = 0;
            if (!value() || !ParsePositive(v, d)) {
                return refuse(std::string(arg) + " takes a positive, finite number");
            }
            if (arg == "--speed") o.speed = d;
            if (arg == "--max-seconds") o.maxSeconds = d;
            if (arg == "--leave-after") o.leaveAfter = d;
            // Three options share this branch, so the flag must keep an earlier true: in "--speed
            // 2 --max-seconds 5" the second pass would otherwise clear it.
            given.speed = given.speed || arg == "--speed";
        } else if (arg == "--server") {
            if (!value()) return std::nullopt;
            o.server = v;
            if (!IsServerAddress(o.server)) {
                return refuse(
                    "--server takes HOST:PORT (a host name or IPv4 address, a port "
                    "1..65535), not \"" +
                    platform::net::wire::Printable(v) + "\"");
            }
            given.server = true;
        } else if (arg == "--name") {
            if (!value()) return std::nullopt;
            // Checked before the copy, and an empty name is refused too, since Program takes an
            // empty one as not given.
            if (!IsNickname(v)) {
                return refuse("--name takes 1 to 32 bytes of UTF-8 without control characters");
            }
            o.name = v;
            given.name = true;
        } else if (arg == "--screenshot" || arg == "--scene" || arg == "--record" ||
                   arg == "--replay" || arg == "--frame-stats") {
            if (!value()) return std::nullopt;
            // These fields use the empty string for "not given", so --record "" would otherwise be
            // dropped silently and no record written.
            if (v.empty()) return refuse(std::string(arg) + " needs a value");
            if (arg == "--frame-stats") o.frameStats = v;
            if (arg == "--replay") o.replay = v;
            if (arg == "--screenshot") o.screenshot = v;
            if (arg == "--scene") o.scene = v;
            if (arg == "--record") o.record = v;
        } else {
            // Stray words end up here as well: in "--headless 5" the 5 is reported as an unknown
            // option.
            return refuse("unknown option " + platform::net::wire::Printable(arg));
        }
    }
    // Asking for the help or the version is never a mistake of the rest.
    if (o.help || o.version) return o;
    if (!CheckTogether(o, given, error)) return std::nullopt;
    return o;
}
