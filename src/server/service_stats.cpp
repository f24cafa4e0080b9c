/*
 * Turns the running figures of a host into what people and scrapers read: a log line for an
 * interval, a metrics page and a count of datagrams the kernel dropped. Latencies are counted in
 * buckets whose bounds grow by a fixed factor, so recording stays cheap and percentiles are
 * estimated afterwards. Read copies the live atomics into a plain snapshot, and the formatting
 * functions work on snapshots alone. What happened in an interval is found by subtracting an
 * earlier snapshot of a host from a later one.
 */
#include "server/service_stats.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace server {

namespace {

// In seconds; bucket 0 also takes everything shorter.
constexpr double FIRST_BOUND = 1e-6;
// The bucket numbers in MetricsText's SHOWN table depend on this and on FIRST_BOUND, so changing
// either moves the bounds that page shows.
constexpr double BOUND_STEP = 1.1;

std::string Fixed(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

}  // namespace

double HostStats::BucketUpper(int i) {
    // The last bucket, 169, is open-ended; bucket 168 ends at about 9 s.
    if (i >= LATENCY_BUCKETS - 1) return INFINITY;
    return FIRST_BOUND * std::pow(BOUND_STEP, i);
}

// Inverts BucketUpper to find the first bucket whose bound is not below seconds. For 1 ms,
// log(1000) / log(1.1) is about 72.5, so the time goes to bucket 73, which ends at about 1.05 ms.
void HostStats::RecordLatency(double seconds, uint64_t count) {
    if (count == 0) return;
    int i = 0;
    if (seconds > FIRST_BOUND) {
        i = static_cast<int>(std::ceil(std::log(seconds / FIRST_BOUND) / std::log(BOUND_STEP)));
        // A time such as 20 s comes out as 177, past the end of the array, and is counted in the
        // open-ended bucket.
        if (i >= LATENCY_BUCKETS) i = LATENCY_BUCKETS - 1;
        if (i < 0) i = 0;
    }
    latency_[static_cast<size_t>(i)].fetch_add(count, std::memory_order_relaxed);
    latencyCount_.fetch_add(count, std::memory_order_relaxed);
    // The sum is kept in whole nanoseconds so that an integer fetch_add will do; Read turns it
    // back into seconds.
    latencySumNs_.fetch_add(static_cast<uint64_t>(seconds * 1e9) * count,
                            std::memory_order_relaxed);
}

// The loads are separate, so a message recorded meanwhile may show in the buckets but not in the
// count, or the other way round.
HostStats::Snapshot HostStats::Read() const {
    constexpr auto r = std::memory_order_relaxed;
    Snapshot s;
    s.rooms = rooms.load(r);
    s.members = members.load(r);
    s.connections = connections.load(r);
    s.callsIn = callsIn.load(r);
    s.deliveriesOut = deliveriesOut.load(r);
    s.datagramsIn = datagramsIn.load(r);
    s.datagramsOut = datagramsOut.load(r);
    s.socketDrops = socketDrops.load(r);
    s.draining = draining.load(r);
    for (size_t i = 0; i < latency_.size(); ++i) s.latency[i] = latency_[i].load(r);
    s.latencyCount = latencyCount_.load(r);
    s.latencySum = static_cast<double>(latencySumNs_.load(r)) * 1e-9;
    return s;
}

// Walks the bucket differences until the running count reaches q of the total. With 90 messages in
// bucket 50 and 10 in bucket 80, q = 0.5 stops at bucket 50 (about 0.12 ms) and q = 0.99 at bucket
// 80 (about 2 ms). The subtraction is unsigned, so before must be the earlier snapshot of the same
// host.
double LatencyQuantile(const HostStats::Snapshot& before, const HostStats::Snapshot& after,
                       double q) {
    uint64_t total = 0;
    for (size_t i = 0; i < after.latency.size(); ++i) total += after.latency[i] - before.latency[i];
    if (total == 0) return 0;
    const double want = q * static_cast<double>(total);
    uint64_t seen = 0;
    for (size_t i = 0; i < after.latency.size(); ++i) {
        seen += after.latency[i] - before.latency[i];
        if (static_cast<double>(seen) >= want) {
            const double upper = HostStats::BucketUpper(static_cast<int>(i));
            // Past the last bound: the lower bound of that bucket is all that is known.
            return std::isinf(upper) ? HostStats::BucketUpper(static_cast<int>(i) - 1) : upper;
        }
    }
    // Reached when want is above the total, as with q over 1; the largest finite bound is the
    // answer.
    return HostStats::BucketUpper(HostStats::LATENCY_BUCKETS - 2);
}

std::string StatsLine(int host, const HostStats::Snapshot& before, const HostStats::Snapshot& after,
                      double seconds) {
    // An interval of zero or less is taken as one second, so that the rates are not divided by
    // zero.
    const double s = seconds > 0 ? seconds : 1;
    // The increase per second, rounded: 1460 more calls in 2 s give 730.
    auto rate = [s](uint64_t a, uint64_t b) {
        return std::to_string(static_cast<uint64_t>(std::llround(static_cast<double>(b - a) / s)));
    };
    std::string line = "host " + std::to_string(host) + ": rooms " + std::to_string(after.rooms) +
                       ", members " + std::to_string(after.members) + ", calls in " +
                       rate(before.callsIn, after.callsIn) + "/s, deliveries out " +
                       rate(before.deliveriesOut, after.deliveriesOut) + "/s, relay p50 " +
                       Fixed(LatencyQuantile(before, after, 0.5) * 1e3, 2) + " ms p99 " +
                       Fixed(LatencyQuantile(before, after, 0.99) * 1e3, 2) + " ms, dropped " +
                       std::to_string(after.socketDrops - before.socketDrops);
    if (after.draining) line += ", draining";
    return line;
}

std::string MetricsText(const std::vector<HostStats::Snapshot>& hosts) {
    std::ostringstream out;
    // The format wants the HELP and TYPE lines once per metric with its samples after them, so the
    // loop over the hosts is inside each family.
    auto family = [&](const char* name, const char* type, const char* help, auto value) {
        out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n';
        for (size_t h = 0; h < hosts.size(); ++h) {
            out << name << "{host=\"" << h << "\"} " << value(hosts[h]) << '\n';
        }
    };
    using S = HostStats::Snapshot;
    family("homeward_rooms", "gauge", "Rooms open on the host.",
           [](const S& s) { return s.rooms; });
    family("homeward_members", "gauge", "Seated room members, those away included.",
           [](const S& s) { return s.members; });
    family("homeward_connections", "gauge", "Connections the host serves.",
           [](const S& s) { return s.connections; });
    family("homeward_draining", "gauge", "1 while the service drains before it stops.",
           [](const S& s) { return s.draining ? 1 : 0; });
    family("homeward_calls_received_total", "counter", "Calls received and relayed.",
           [](const S& s) { return s.callsIn; });
    family("homeward_deliveries_sent_total", "counter", "Call deliveries sent to members.",
           [](const S& s) { return s.deliveriesOut; });
    family("homeward_datagrams_received_total", "counter",
           "Datagrams received, acknowledgements included.",
           [](const S& s) { return s.datagramsIn; });
    family("homeward_datagrams_sent_total", "counter", "Datagrams sent, acknowledgements included.",
           [](const S& s) { return s.datagramsOut; });
    family("homeward_socket_drops_total", "counter",
           "Datagrams the kernel dropped on the socket (receive buffer full).",
           [](const S& s) { return s.socketDrops; });
    // The histogram shows a few of the fine buckets: scrapers want few series.
    const char* name = "homeward_relay_latency_seconds";
    out << "# HELP " << name
        << " Time from a message's datagram being read to its answers going out.\n# TYPE " << name
        << " histogram\n";
    for (size_t h = 0; h < hosts.size(); ++h) {
        const S& s = hosts[h];
        // A bucket sample counts everything up to its bound, so the fine buckets that are not
        // shown must be added too.
        uint64_t cumulative = 0;
        int next = 0;
        for (int i = 0; i < HostStats::LATENCY_BUCKETS - 1; ++i) {
            cumulative += s.latency[static_cast<size_t>(i)];
            const double upper = HostStats::BucketUpper(i);
            // Bounds near 0.1, 0.25, 0.5, 1, 2.5, 5, ... ms, up to 9 s.
            static constexpr int SHOWN[] = {48,  58,  65,  72,  82,  89,  97,  106,
                                            114, 121, 130, 138, 145, 155, 162, 168};
            // SHOWN must stay in ascending order: an entry that i has already passed would never
            // match, and those after it would not appear either.
            if (next < static_cast<int>(std::size(SHOWN)) && SHOWN[next] == i) {
                ++next;
                out << name << "_bucket{host=\"" << h << "\",le=\"" << upper << "\"} " << cumulative
                    << '\n';
            }
        }
        // Covers the open-ended bucket, which the loop leaves out, and matches the _count sample
        // below.
        out << name << "_bucket{host=\"" << h << "\",le=\"+Inf\"} " << s.latencyCount << '\n';
        out << name << "_sum{host=\"" << h << "\"} " << s.latencySum << '\n';
        out << name << "_count{host=\"" << h << "\"} " << s.latencyCount << '\n';
    }
    return out.str();
}

// Finds sockets by the end of their local address, where the kernel writes the port as four
// upper-case hex digits: 7777 is ":1E61".
uint64_t ReadSocketDrops(uint16_t port) {
    char want[8];
    std::snprintf(want, sizeof want, ":%04X", port);
    uint64_t drops = 0;
    // A table that cannot be opened yields no lines and adds nothing. Only the port is compared,
    // so sockets on one port at different addresses are added together.
    for (const char* path : {"/proc/net/udp", "/proc/net/udp6"}) {
        std::ifstream in(path);
        std::string line;
        std::getline(in, line);  // the column names
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local;
            fields >> slot >> local;
            if (local.size() < 5 || local.compare(local.size() - 5, 5, want) != 0) continue;
            // The drops are the last column.
            std::string last, f;
            while (fields >> f) last = f;
            drops += std::strtoull(last.c_str(), nullptr, 10);
        }
    }
    return drops;
}

}  // namespace server
