#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "server/server_host.h"

namespace server {

// What homeward-server was asked to do.
struct CommandLine {
    ServerOptions options;
    platform::LogLevel logLevel = platform::LogLevel::Info;
    bool help = false;
    int statsEverySeconds = 0;  // 0: no stats line
    int metricsPort = -1;       // -1: no metrics page; 0: any free port
    int drainSeconds = 30;      // after SIGTERM, the longest wait for the rooms to empty
    // Room hosts, each on a thread of its own behind a lobby front; 0: one per core. 1 is one
    // host with no front, as the game embeds it.
    int threads = 0;
    // redis://HOST:PORT: the room directory shared with the other machines of a fleet; empty:
    // this process's own.
    std::string directory;
    // The address clients are sent to for this machine's room hosts (empty: the one they
    // reached the front at).
    std::string advertise;
};

// Reads `[--port 7777] [--bind 127.0.0.1] [--max-rooms N] [--rejoin-grace S]
// [--max-per-address N] [--max-pending-per-address N] [--max-queued-bytes B] [--memory-budget MB]
// [--log-level info|warning|error] [--stats-every S] [--metrics-port P] [--drain-seconds S]
// [--threads N] [--ws-port P] [--ws-origin ORIGIN] [--directory redis://HOST:PORT
// --advertise HOST]`
// (and --help); none on a bad option, with the reason in error.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

// The usage text.
const char* Usage();

}  // namespace server
