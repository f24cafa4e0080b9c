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
};

// Reads `[--port 7777] [--bind 127.0.0.1] [--max-rooms N] [--rejoin-grace S]
// [--max-per-address N] [--max-pending-per-address N] [--max-queued-bytes B] [--memory-budget MB]
// [--log-level info|warning|error]`
// (and --help); none on a bad option, with the reason in error.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

// The usage text.
const char* Usage();

}  // namespace server
