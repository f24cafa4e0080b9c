// homeward-server: the room service. Serves until SIGINT or SIGTERM, then closes its peers.

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "server/command_line.h"
#include "server/server_host.h"

namespace {

std::atomic<bool> stopRequested{false};  // set by the signal handler, read by the serve loop

// The handler does nothing but store to an atomic, since very little else is allowed inside a
// signal handler.
extern "C" void OnSignal(int) {
    stopRequested.store(true);
}

}  // namespace

// Exits with 2 for a bad command line, 1 when the host cannot start, and 0 after help or a normal
// stop.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto command = server::ParseCommandLine(args, error);
    if (!command) {
        std::cerr << "homeward-server: " << error << "\n" << server::Usage();
        return 2;
    }
    if (command->help) {
        std::cout << server::Usage();
        return 0;
    }

    platform::Log log;
    platform::LogLevel level = command->logLevel;
    log.AddSink([level](const platform::LogEntry& e) {
        // Compares severities by their enum values, so the LogLevel order matters: at level
        // Warning, Info entries are dropped.
        if (static_cast<int>(e.level) >= static_cast<int>(level)) {
            std::cerr << platform::LogPrefix(e.level) << e.text << "\n";
        }
    });

    server::ServerHost host(command->options, log);
    if (!host.Start(error)) {
        std::cerr << "homeward-server: " << error << "\n";
        return 1;
    }
    // Installed only once the host has started; until then the signals keep their default action.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Prints the host's port, as the one asked for may be 0.
    log.Info("homeward-server listening on " + command->options.bind + ":" +
             std::to_string(host.port()) + " (protocol version " +
             std::to_string(platform::net::wire::PROTOCOL_VERSION) + ")");
    host.Run(stopRequested);
    log.Info("homeward-server stopped");
    return 0;
}
