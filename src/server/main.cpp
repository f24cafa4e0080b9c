// homeward-server: the room service. Serves until SIGINT or SIGTERM, then closes its peers.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "server/command_line.h"
#include "server/host_group.h"
#include "server/server_host.h"

namespace {

std::atomic<bool> stopRequested{false};  // set by the signal handler, read by the serve loop

extern "C" void OnSignal(int) {
    stopRequested.store(true);
}

// Several room hosts behind a lobby front, until a signal.
int ServeGroup(const server::CommandLine& command, int hosts) {
    server::HostGroup group([level = command.logLevel](const platform::LogEntry& e) {
        if (static_cast<int>(e.level) >= static_cast<int>(level)) {
            std::cerr << platform::LogPrefix(e.level) << e.text << "\n";
        }
    });
    std::string error;
    if (!group.Start(command.options, hosts, error)) {
        std::cerr << "homeward-server: " << error << "\n";
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::string ports;
    for (int i = 0; i < group.hostCount(); ++i)
        ports += (i ? ", " : "") + std::to_string(group.hostPort(i));
    std::cerr << platform::LogPrefix(platform::LogLevel::Info) << "homeward-server listening on "
              << command.options.bind << ":" << group.port() << " (protocol version "
              << platform::net::wire::PROTOCOL_VERSION << "; " << hosts << " room hosts on ports "
              << ports << ")" << std::endl;
    while (!stopRequested.load()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    group.Stop();
    std::cerr << platform::LogPrefix(platform::LogLevel::Info) << "homeward-server stopped"
              << std::endl;
    return 0;
}

}  // namespace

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

    const int hosts = command->threads > 0
                          ? command->threads
                          : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    if (hosts > 1) return ServeGroup(*command, hosts);

    platform::Log log;
    platform::LogLevel level = command->logLevel;
    log.AddSink([level](const platform::LogEntry& e) {
        if (static_cast<int>(e.level) >= static_cast<int>(level)) {
            std::cerr << platform::LogPrefix(e.level) << e.text << "\n";
        }
    });

    server::ServerHost host(command->options, log);
    if (!host.Start(error)) {
        std::cerr << "homeward-server: " << error << "\n";
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    log.Info("homeward-server listening on " + command->options.bind + ":" +
             std::to_string(host.port()) + " (protocol version " +
             std::to_string(platform::net::wire::PROTOCOL_VERSION) + ")");
    host.Run(stopRequested);
    log.Info("homeward-server stopped");
    return 0;
}
