// homeward-server: the room service. Serves until SIGINT (closes its peers at once) or SIGTERM
// (drains: no new rooms, the matches going on may end, then it closes who is left). With
// --threads N above 1, N room hosts serve behind a lobby front.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "server/command_line.h"
#include "server/host_group.h"
#include "server/metrics_page.h"
#include "server/redis_directory.h"
#include "server/server_host.h"
#include "server/service_stats.h"

namespace {

// Set by the signal handlers, read by the serve loop.
std::atomic<bool> stopRequested{false};
// Once set it stays set: the serve loop keeps its own draining flag to act on it once.
std::atomic<bool> drainRequested{false};

extern "C" void OnInterrupt(int) {
    // A handler may interrupt the program at almost any point, so it only sets an atomic flag;
    // logging and closing are left to the serve loop.
    stopRequested.store(true);
}

// The first SIGTERM drains, a second one stops at once.
extern "C" void OnTerminate(int) {
    // exchange returns the old value: false on the first signal, true on the second.
    if (drainRequested.exchange(true)) stopRequested.store(true);
}

double Now() {
    using namespace std::chrono;
    // steady_clock never jumps when the system time is set, so the stats intervals stay right.
    // Only differences between two calls mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// One line of the lobby (and of a log): what a member is told when the service starts to drain.
constexpr const char* DRAIN_NOTICE = "The room service closes soon: no new matches.";

// What the serve loop needs of one host or of a group of them.
struct Served {
    // One snapshot for each host, in an order that stays the same between calls, since the stats
    // line compares them by index.
    std::function<std::vector<server::HostStats::Snapshot>()> readStats;
    std::function<void(int drainSeconds)> beginDrain;
    std::function<bool()> drained;
    std::function<uint64_t()> roomsLeft;
    // Called on each pass of the loop, so it has to return soon: signals, the drain and the stats
    // are looked at only between two calls.
    std::function<void()> waitAWhile;  // serves (a single host) or sleeps (a group)
};

// The metrics page, the stats line and the drain, until the service is done.
int Serve(const server::CommandLine& command, platform::Log& log, const Served& served) {
    std::string error;
    server::MetricsPage metrics;
    if (command.metricsPort >= 0) {
        // Holds served by reference, which works because the caller's Served outlives the page:
        // metrics is stopped before Serve returns.
        auto text = [&served] { return server::MetricsText(served.readStats()); };
        if (!metrics.Start(command.options.bind, static_cast<uint16_t>(command.metricsPort), text,
                           error)) {
            std::cerr << "homeward-server: " << error << "\n";
            return 1;
        }
        // Logs the port the page reports, since --metrics-port 0 leaves the choice open.
        log.Info("metrics page on http://" + command.options.bind + ":" +
                 std::to_string(metrics.port()) + "/metrics");
    }
    // The baseline for the first stats line, which covers the time from here on.
    std::vector<server::HostStats::Snapshot> last = served.readStats();
    double lastAt = Now();
    bool draining = false;
    while (!stopRequested.load(std::memory_order_relaxed)) {
        served.waitAWhile();
        // The local flag makes beginDrain run once, though drainRequested stays true on every
        // later pass.
        if (drainRequested.load(std::memory_order_relaxed) && !draining) {
            draining = true;
            log.Info("SIGTERM: draining for up to " + std::to_string(command.drainSeconds) + " s");
            served.beginDrain(command.drainSeconds);
        }
        // A drain ends either way, with the rooms empty or the time over; roomsLeft is asked only
        // to log which. A second SIGTERM or a SIGINT ends the loop through stopRequested instead,
        // without this line.
        if (draining && served.drained()) {
            log.Info(served.roomsLeft() == 0 ? "drained: no rooms are left"
                                             : "the drain time is over");
            break;
        }
        if (command.statsEverySeconds > 0 && Now() - lastAt >= command.statsEverySeconds) {
            // The time is read again and the real gap is passed on. With --stats-every 10 and
            // passes of about 20 ms the line may come after 10.02 s, and the figures are then
            // worked out over 10.02.
            const double at = Now();
            const std::vector<server::HostStats::Snapshot> now = served.readStats();
            std::string line;
            // Pairs the old and new snapshot of each host by index; the double bound keeps to the
            // indexes both lists have.
            for (size_t i = 0; i < now.size() && i < last.size(); ++i) {
                if (i > 0) line += "; ";
                line += server::StatsLine(static_cast<int>(i), last[i], now[i], at - lastAt);
            }
            // Both move together: a newer snapshot with an older time would give wrong rates on
            // the next line.
            last = now;
            lastAt = at;
            log.Info("stats: " + line);
        }
    }
    metrics.Stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Skips argv[0], the program's own name.
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto command = server::ParseCommandLine(args, error);
    if (!command) {
        std::cerr << "homeward-server: " << error << "\n" << server::Usage();
        // 2 marks a bad command line, 1 a service that could not start. The usage text goes to
        // stderr here but to stdout for --help, where it is the output asked for.
        return 2;
    }
    if (command->help) {
        std::cout << server::Usage();
        return 0;
    }

    platform::Log log;
    platform::LogLevel level = command->logLevel;
    auto sink = [level](const platform::LogEntry& e) {
        // Compares the levels as numbers, so it relies on LogLevel being declared from least to
        // most severe.
        if (static_cast<int>(e.level) >= static_cast<int>(level)) {
            std::cerr << platform::LogPrefix(e.level) << e.text << "\n";
        }
    };
    log.AddSink(sink);
    // hardware_concurrency may return 0 when the count is not known; max turns that into one host.
    const int hosts = command->threads > 0
                          ? command->threads
                          : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));

    // A directory brings in the group even with --threads 1, because redirects to other machines
    // go through the front.
    if (hosts > 1 || !command->directory.empty()) {
        std::unique_ptr<server::RedisDirectory> directory;
        platform::Log directoryLog;
        if (!command->directory.empty()) {
            server::RedisDirectory::Options o;
            if (!server::RedisDirectory::ParseUrl(command->directory, o.host, o.port, error)) {
                std::cerr << "homeward-server: " << error << "\n";
                return 1;
            }
            o.address = command->advertise;
            directoryLog.AddSink(sink);
            directory = std::make_unique<server::RedisDirectory>(o, directoryLog);
        }
        // After the directory: the group's threads are gone before it is.
        server::HostGroup group(sink);
        // The Redis directory serves as both room directory and ticket store. This has to come
        // before Start, which hands the pointers to the hosts.
        if (directory) group.UseDirectory(directory.get(), directory.get(), directory->node());
        if (!group.Start(command->options, hosts, error, command->advertise)) {
            std::cerr << "homeward-server: " << error << "\n";
            return 1;
        }
        if (directory) {
            std::vector<uint16_t> ports;
            for (int i = 0; i < group.hostCount(); ++i) ports.push_back(group.hostPort(i));
            // Possible only after group.Start: with --port 0 the hosts' ports are not known before
            // they are bound.
            directory->SetHostPorts(ports);
            directory->Start();
            log.Info("room directory " + command->directory + " shared as machine '" +
                     directory->node() + "', advertised as " + command->advertise);
        }
        // Set once the group is up. Until then either signal has its default action and ends the
        // process.
        std::signal(SIGINT, OnInterrupt);
        std::signal(SIGTERM, OnTerminate);
        std::string ports;
        for (int i = 0; i < group.hostCount(); ++i) {
            ports += (i ? ", " : "") + std::to_string(group.hostPort(i));
        }
        log.Info("homeward-server listening on " + command->options.bind + ":" +
                 std::to_string(group.port()) + " (protocol version " +
                 std::to_string(platform::net::wire::PROTOCOL_VERSION) + "; " +
                 std::to_string(hosts) + " room hosts on ports " + ports + ")");
        if (command->options.wsPort >= 0) {
            log.Info("WebSocket connections on ws://" + command->options.bind + ":" +
                     std::to_string(group.wsPort()) + "/ (and on each room host)");
        }
        Served served;
        served.readStats = [&group] { return group.ReadStats(); };
        served.beginDrain = [&group](int seconds) { group.BeginDrain(seconds, DRAIN_NOTICE); };
        served.drained = [&group] { return group.Drained(); };
        served.roomsLeft = [&group] {
            uint64_t rooms = 0;
            for (const auto& h : group.ReadStats()) rooms += h.rooms;
            return rooms;
        };
        // The group's own threads do the serving, so this thread only sleeps and notices a signal
        // within about 20 ms.
        served.waitAWhile = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
        const int status = Serve(*command, log, served);
        // The group stops before the directory, since a host that fails while closing still calls
        // RemoveHost on it. This also runs when Serve returns 1 because the metrics page could not
        // start.
        group.Stop();
        if (directory) directory->Stop();
        log.Info("homeward-server stopped");
        return status;
    }

    // The single host has no thread of its own: it is served from the loop in Serve, on this
    // thread.
    server::ServerHost host(command->options, log);
    if (!host.Start(error)) {
        std::cerr << "homeward-server: " << error << "\n";
        return 1;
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
    Served served;
    served.readStats = [&host] {
        // A list of one, so that Serve and the metrics page treat a single host like a group.
        return std::vector<server::HostStats::Snapshot>{host.stats().Read()};
    };
    served.beginDrain = [&host](int seconds) { host.BeginDrain(seconds, DRAIN_NOTICE); };
    served.drained = [&host] { return host.Drained(); };
    served.roomsLeft = [&host] { return static_cast<uint64_t>(host.service().RoomCount()); };
    // This call is what serves the players; a loop that skipped it would stall every room. The 5
    // is the longest wait for traffic in milliseconds, as SERVICE_WAIT_MS is in a group.
    served.waitAWhile = [&host] { host.Service(5); };
    const int status = Serve(*command, log, served);
    // Runs after a drain and after a plain stop alike, and closes whoever is still connected.
    host.Stop();
    log.Info("homeward-server stopped");
    return status;
}
