/*
 * Turns the server's argument list into a CommandLine and holds the usage text that main prints.
 * ParseCommandLine walks the arguments once from left to right, checks each option name, takes the
 * argument after it as its value and writes the result over the defaults; numbers go through
 * ParseInt with a range for each option. The first bad option ends the walk with an empty optional
 * and its reason in error. The rule that ties two options together waits until the walk is done.
 * Nothing is bound or connected here, so a port that is taken shows up only when the service
 * starts.
 */
#include "server/command_line.h"

#include <charconv>

namespace server {

namespace {

// from_chars accepts no leading space or plus sign and reports overflow, and p == end refuses
// leftovers: "80x" stops at the x and fails, as does an empty string. A number outside min to max
// is already in out when this returns false, so callers use out only after true.
bool ParseInt(const std::string& text, long min, long max, long& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= min && out <= max;
}

}  // namespace

// A string literal, so the caller frees nothing. The defaults quoted in it are plain text: a
// change to one in CommandLine, such as drainSeconds = 30, has to be made here as well.
const char* Usage() {
    return "usage: homeward-server [--port 7777] [--bind 127.0.0.1] [--max-rooms N] "
           "[--rejoin-grace S]\n"
           "       [--max-per-address N] [--max-pending-per-address N] [--max-queued-bytes B]\n"
           "       [--memory-budget MB] [--log-level info|warning|error] [--stats-every S]\n"
           "       [--metrics-port P] [--drain-seconds S] [--threads N] [--ws-port P]\n"
           "       [--ws-origin ORIGIN] [--directory redis://HOST:PORT --advertise HOST]\n"
           "  --rejoin-grace S  seconds a dropped member's seat is held for it to rejoin "
           "(default 20; 0: off)\n"
           "  --max-per-address N  connections from one address at once (default 32)\n"
           "  --max-pending-per-address N  connects under way from one address (default 8)\n"
           "  --max-queued-bytes B  bytes that may wait to be sent to one peer before it is "
           "closed (default 4194304)\n"
           "  --memory-budget MB  what the service may hold; new rooms are refused before it "
           "(default 512)\n"
           "  --stats-every S  log a line of figures every S seconds\n"
           "  --metrics-port P  serve the metrics page at http://BIND:P/metrics\n"
           "  --drain-seconds S  after SIGTERM, wait up to S seconds for the rooms to empty "
           "(default 30)\n"
           "  --threads N  room hosts on threads of their own behind a lobby front on the "
           "port, on the ports after it (default: one per core; 1: one host, no front)\n"
           "  --ws-port P  also take WebSocket connections (the browser's) on TCP port P of the "
           "bind address, the room hosts on the ports after it (default: none)\n"
           "  --ws-origin ORIGIN  accept only WebSocket handshakes from this Origin, e.g. "
           "https://play.example (default: any)\n"
           "  --directory redis://HOST:PORT  share the room directory with the other machines "
           "of a fleet in that Redis server\n"
           "  --advertise HOST  where the other machines send players to this one's room hosts "
           "(needed with --directory)\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine c;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // The walk goes on after help, so a bad option behind it is still an error.
            c.help = true;
            continue;
        }
        // The name is checked before the value is looked for, so an unknown option at the very end
        // is reported as unknown and not as lacking a value.
        if (a != "--port" && a != "--bind" && a != "--max-rooms" && a != "--rejoin-grace" &&
            a != "--max-per-address" && a != "--max-pending-per-address" &&
            a != "--max-queued-bytes" && a != "--memory-budget" && a != "--log-level" &&
            a != "--stats-every" && a != "--metrics-port" && a != "--drain-seconds" &&
            a != "--threads" && a != "--ws-port" && a != "--ws-origin" && a != "--directory" &&
            a != "--advertise") {
            error = "unknown option: " + a;
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return std::nullopt;
        }
        // Steps over the value so that the loop does not read it as an option. It is taken as it
        // stands, even with a leading dash: "--port -1" reaches ParseInt as -1 and fails on the
        // range. An option given twice keeps its last value.
        const std::string& v = args[++i];
        long n = 0;
        if (a == "--port") {
            if (!ParseInt(v, 0, 65535, n)) {
                error = "--port takes 0 to 65535, not " + v;
                return std::nullopt;
            }
            c.options.port = static_cast<uint16_t>(n);
        } else if (a == "--bind") {
            c.options.bind = v;
        } else if (a == "--max-rooms") {
            if (!ParseInt(v, 1, 1000000, n)) {
                error = "--max-rooms takes a positive number, not " + v;
                return std::nullopt;
            }
            c.options.limits.maxRooms = static_cast<int>(n);
        } else if (a == "--rejoin-grace") {
            if (!ParseInt(v, 0, 3600, n)) {
                error = "--rejoin-grace takes 0 to 3600 seconds, not " + v;
                return std::nullopt;
            }
            c.options.limits.rejoinGraceSeconds = static_cast<uint32_t>(n);
        } else if (a == "--max-per-address") {
            if (!ParseInt(v, 1, 4091, n)) {
                error = "--max-per-address takes 1 to 4091, not " + v;
                return std::nullopt;
            }
            c.options.maxPeersPerAddress = static_cast<int>(n);
        } else if (a == "--max-pending-per-address") {
            if (!ParseInt(v, 1, 4091, n)) {
                error = "--max-pending-per-address takes 1 to 4091, not " + v;
                return std::nullopt;
            }
            c.options.maxPendingPerAddress = static_cast<int>(n);
        } else if (a == "--max-queued-bytes") {
            // 1L << 30 is 1073741824, which still fits a long of 32 bits.
            if (!ParseInt(v, 65536, 1L << 30, n)) {
                error = "--max-queued-bytes takes 65536 to 1073741824, not " + v;
                return std::nullopt;
            }
            c.options.maxQueuedBytesPerPeer = static_cast<size_t>(n);
        } else if (a == "--memory-budget") {
            if (!ParseInt(v, 16, 1L << 20, n)) {
                error = "--memory-budget takes 16 to 1048576 (MiB), not " + v;
                return std::nullopt;
            }
            // The cast comes before the multiplications so that they run in size_t: 512 becomes
            // 536870912 bytes. With a 32-bit long, 2048 MiB would already overflow.
            c.options.limits.memoryBudgetBytes = static_cast<size_t>(n) * 1024 * 1024;
        } else if (a == "--stats-every") {
            if (!ParseInt(v, 1, 86400, n)) {
                error = "--stats-every takes 1 to 86400 seconds, not " + v;
                return std::nullopt;
            }
            c.statsEverySeconds = static_cast<int>(n);
        } else if (a == "--metrics-port") {
            // 0 asks for any free port. The "no page" value of -1 cannot be typed; it is what
            // stays when the option is left out.
            if (!ParseInt(v, 0, 65535, n)) {
                error = "--metrics-port takes 0 to 65535, not " + v;
                return std::nullopt;
            }
            c.metricsPort = static_cast<int>(n);
        } else if (a == "--drain-seconds") {
            if (!ParseInt(v, 0, 86400, n)) {
                error = "--drain-seconds takes 0 to 86400 seconds, not " + v;
                return std::nullopt;
            }
            c.drainSeconds = static_cast<int>(n);
        } else if (a == "--threads") {
            // 0 is refused here although the field can hold it: one host per core is chosen by
            // leaving the option out.
            if (!ParseInt(v, 1, 256, n)) {
                error = "--threads takes 1 to 256, not " + v;
                return std::nullopt;
            }
            c.threads = static_cast<int>(n);
        } else if (a == "--ws-port") {
            if (!ParseInt(v, 0, 65535, n)) {
                error = "--ws-port takes 0 to 65535, not " + v;
                return std::nullopt;
            }
            c.options.wsPort = static_cast<int>(n);
        } else if (a == "--ws-origin") {
            c.options.wsOrigin = v;
        } else if (a == "--directory") {
            // rfind from position 0 can match only at the start, so this is a prefix test. Host
            // and port are taken apart later, by RedisDirectory::ParseUrl in main.
            if (v.rfind("redis://", 0) != 0) {
                error = "--directory takes redis://HOST:PORT, not " + v;
                return std::nullopt;
            }
            c.directory = v;
        } else if (a == "--advertise") {
            // An empty value is refused because an empty advertise stands for "not given" in the
            // check after the loop.
            if (v.empty() || v.size() > 255) {
                error = "--advertise takes a host name or address";
                return std::nullopt;
            }
            c.advertise = v;
        } else {
            // Only --log-level is left here, since the list of names above let nothing else
            // through. A new option needs an entry in that list and a branch of its own before
            // this one, or its value would be read as a log level.
            if (v == "info") {
                c.logLevel = platform::LogLevel::Info;
            } else if (v == "warning") {
                c.logLevel = platform::LogLevel::Warning;
            } else if (v == "error") {
                c.logLevel = platform::LogLevel::Error;
            } else {
                error = "--log-level takes info, warning or error, not " + v;
                return std::nullopt;
            }
        }
    }
    if (!c.directory.empty() && c.advertise.empty()) {
        error = "--directory needs --advertise HOST: where other machines send players";
        return std::nullopt;
    }
    return c;
}

}  // namespace server
