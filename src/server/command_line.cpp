#include "server/command_line.h"

#include <charconv>

namespace server {

namespace {

bool ParseInt(const std::string& text, long min, long max, long& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= min && out <= max;
}

}  // namespace

const char* Usage() {
    return "usage: homeward-server [--port 7777] [--bind 127.0.0.1] [--max-rooms N] "
           "[--rejoin-grace S] [--log-level info|warning|error] [--threads N]\n"
           "  --rejoin-grace S  seconds a dropped member's seat is held for it to rejoin "
           "(default 20; 0: off)\n"
           "  --threads N       room hosts on threads of their own behind a lobby front on the "
           "port, on the ports after it (default: one per core; 1: one host, no front)\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine c;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            c.help = true;
            continue;
        }
        if (a != "--port" && a != "--bind" && a != "--max-rooms" && a != "--rejoin-grace" &&
            a != "--log-level" && a != "--threads") {
            error = "unknown option: " + a;
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return std::nullopt;
        }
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
        } else if (a == "--threads") {
            if (!ParseInt(v, 1, 256, n)) {
                error = "--threads takes 1 to 256, not " + v;
                return std::nullopt;
            }
            c.threads = static_cast<int>(n);
        } else {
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
    return c;
}

}  // namespace server
