// homeward-server: the room service. Serves until SIGINT (closes its peers at once) or SIGTERM
// (drains: no new rooms, the matches going on may end, then it closes who is left).

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "server/command_line.h"
#include "server/metrics_page.h"
#include "server/server_host.h"
#include "server/service_stats.h"

namespace {

// Set by the signal handlers, read by the serve loop.
std::atomic<bool> stopRequested{false};
std::atomic<bool> drainRequested{false};

extern "C" void OnInterrupt(int) {
    stopRequested.store(true);
}

// The first SIGTERM drains, a second one stops at once.
extern "C" void OnTerminate(int) {
    if (drainRequested.exchange(true)) stopRequested.store(true);
}

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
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

    platform::Log log;
    platform::LogLevel level = command->logLevel;
    log.AddSink([level](const platform::LogEntry& e) {
        if (static_cast<int>(e.level) >= static_cast<int>(level)) {
            std::cerr << platform::LogPrefix(e.level) << e.text << "\n";
        }
    });

    // One host today; the stats line and the metrics page already speak of several.
    server::ServerHost host(command->options, log);
    if (!host.Start(error)) {
        std::cerr << "homeward-server: " << error << "\n";
        return 1;
    }
    const std::vector<const server::HostStats*> hosts = {&host.stats()};
    server::MetricsPage metrics;
    if (command->metricsPort >= 0) {
        auto text = [&hosts] {
            std::vector<server::HostStats::Snapshot> now;
            for (const server::HostStats* h : hosts) now.push_back(h->Read());
            return server::MetricsText(now);
        };
        if (!metrics.Start(command->options.bind, static_cast<uint16_t>(command->metricsPort), text,
                           error)) {
            std::cerr << "homeward-server: " << error << "\n";
            return 1;
        }
    }
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnTerminate);
    log.Info("homeward-server listening on " + command->options.bind + ":" +
             std::to_string(host.port()) + " (protocol version " +
             std::to_string(platform::net::wire::PROTOCOL_VERSION) + ")");
    if (command->options.wsPort >= 0) {
        log.Info("WebSocket connections on ws://" + command->options.bind + ":" +
                 std::to_string(host.wsPort()) + "/");
    }
    if (command->metricsPort >= 0) {
        log.Info("metrics page on http://" + command->options.bind + ":" +
                 std::to_string(metrics.port()) + "/metrics");
    }

    std::vector<server::HostStats::Snapshot> last;
    for (const server::HostStats* h : hosts) last.push_back(h->Read());
    double lastAt = Now();
    while (!stopRequested.load(std::memory_order_relaxed)) {
        host.Service(5);
        if (drainRequested.load(std::memory_order_relaxed) && !host.service().draining()) {
            log.Info("SIGTERM: draining for up to " + std::to_string(command->drainSeconds) + " s");
            host.BeginDrain(command->drainSeconds,
                            "The room service is closing for maintenance. Your match can "
                            "finish; new matches are not started.");
        }
        if (host.Drained()) {
            log.Info(host.service().RoomCount() == 0 ? "drained: no rooms are left"
                                                     : "the drain time is over");
            break;
        }
        if (command->statsEverySeconds > 0 && Now() - lastAt >= command->statsEverySeconds) {
            const double at = Now();
            std::string line;
            for (size_t i = 0; i < hosts.size(); ++i) {
                const server::HostStats::Snapshot now = hosts[i]->Read();
                if (i > 0) line += "; ";
                line += server::StatsLine(static_cast<int>(i), last[i], now, at - lastAt);
                last[i] = now;
            }
            lastAt = at;
            log.Info("stats: " + line);
        }
    }
    host.Stop();
    metrics.Stop();
    log.Info("homeward-server stopped");
    return 0;
}
