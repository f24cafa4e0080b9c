#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace server {

// The figures of one host of the room service. Its serve thread writes them; any thread (the
// metrics page's) may read them at any time: every field is an atomic, written and read relaxed,
// so a reader sees each figure whole (though not all of them from the same instant).
class HostStats {
  public:
    // Latency buckets: bucket i counts times up to BucketUpper(i); each bound is 10% above the
    // one before, from 1 µs to about 10 s, and the last bucket takes everything longer.
    static constexpr int LATENCY_BUCKETS = 170;
    static double BucketUpper(int i);

    // count messages waited this long from their datagram's read to their answers going out.
    void RecordLatency(double seconds, uint64_t count = 1);

    std::atomic<uint64_t> rooms{0};
    std::atomic<uint64_t> members{0};
    std::atomic<uint64_t> connections{0};
    std::atomic<uint64_t> callsIn{0};
    std::atomic<uint64_t> deliveriesOut{0};
    std::atomic<uint64_t> datagramsIn{0};
    std::atomic<uint64_t> datagramsOut{0};
    // Datagrams the kernel dropped on the host's socket because its receive buffer was full.
    std::atomic<uint64_t> socketDrops{0};
    std::atomic<bool> draining{false};

    // Plain copies of the figures at one moment.
    struct Snapshot {
        uint64_t rooms = 0, members = 0, connections = 0;
        uint64_t callsIn = 0, deliveriesOut = 0, datagramsIn = 0, datagramsOut = 0;
        uint64_t socketDrops = 0;
        bool draining = false;
        std::array<uint64_t, LATENCY_BUCKETS> latency{};
        uint64_t latencyCount = 0;
        double latencySum = 0;  // seconds
    };
    Snapshot Read() const;

  private:
    std::array<std::atomic<uint64_t>, LATENCY_BUCKETS> latency_{};
    std::atomic<uint64_t> latencyCount_{0};
    std::atomic<uint64_t> latencySumNs_{0};
};

// The time under which a share q (0..1) of the messages recorded between two snapshots were
// answered, in seconds (a bucket's upper bound, so within 10% above); 0 when none were.
double LatencyQuantile(const HostStats::Snapshot& before, const HostStats::Snapshot& after,
                       double q);

// One host's part of the stats line, for the seconds between two snapshots:
// "host 0: rooms 12, members 48, calls in 730/s, deliveries out 2190/s, relay p50 0.21 ms
// p99 0.95 ms, dropped 0".
std::string StatsLine(int host, const HostStats::Snapshot& before, const HostStats::Snapshot& after,
                      double seconds);

// The metrics page: every host's figures in the text exposition format, labelled host="i".
std::string MetricsText(const std::vector<HostStats::Snapshot>& hosts);

// Datagrams dropped so far on the local UDP socket bound to port (from /proc/net/udp and
// udp6); 0 where the system does not say.
uint64_t ReadSocketDrops(uint16_t port);

}  // namespace server
