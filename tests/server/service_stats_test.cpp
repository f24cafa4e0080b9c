/*
 * Fills a HostStats by hand, copies it with Read and checks what the reporting functions make of
 * the copies. LatencyQuantile and StatsLine work on the difference between an earlier and a later
 * snapshot, so the order of the Read calls decides what an interval contains. MetricsText takes
 * one snapshot per host, and the position in that list becomes the host label.
 */
#include "server/service_stats.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

using server::HostStats;

namespace {

TEST(ServiceStatsTest, TheStatsLineGivesRatesOverTheIntervalAndItsLatencyQuantiles) {
    HostStats stats;
    stats.RecordLatency(0.0001, 10);  // before the interval: not in its quantiles
    const HostStats::Snapshot before = stats.Read();
    stats.rooms = 3;
    stats.members = 12;
    stats.callsIn = 200;
    stats.deliveriesOut = 600;
    stats.socketDrops = 4;
    // 98 + 2 makes 100 samples: the middle one is a 0.2 ms time, and only the top two are 4 ms, so
    // p99 has to land there.
    stats.RecordLatency(0.0002, 98);
    stats.RecordLatency(0.004, 2);
    const HostStats::Snapshot after = stats.Read();
    // Quantiles are a bucket's upper bound: at most 10% above the time recorded.
    const double p50 = server::LatencyQuantile(before, after, 0.5);
    const double p99 = server::LatencyQuantile(before, after, 0.99);
    EXPECT_GE(p50, 0.0002);
    EXPECT_LE(p50, 0.0002 * 1.1);
    EXPECT_GE(p99, 0.004);
    EXPECT_LE(p99, 0.004 * 1.1);
    // Counters are divided by the 2.0 s given: 200 calls make 100/s, 600 deliveries 300/s. Rooms
    // and members are shown as they stand, and the latencies in milliseconds.
    EXPECT_EQ(server::StatsLine(0, before, after, 2.0),
              "host 0: rooms 3, members 12, calls in 100/s, deliveries out 300/s, relay p50 0.21 "
              "ms p99 4.39 ms, dropped 4");
    // Nothing is recorded after the second snapshot, so this interval is empty: its quantiles are
    // 0 and the 4 earlier drops do not show again.
    stats.draining = true;
    EXPECT_EQ(server::StatsLine(1, after, stats.Read(), 1.0),
              "host 1: rooms 3, members 12, calls in 0/s, deliveries out 0/s, relay p50 0.00 ms "
              "p99 0.00 ms, dropped 0, draining");
}

TEST(ServiceStatsTest, LatencyBucketsCoverTheirRangeAndKeepTheLongestApart) {
    struct Case {
        double seconds;
        double atLeast, atMost;  // the quantile reported for it alone
    };
    // 100 s lies past the last bucket, yet it is counted there and reported as 8 to 10 s.
    for (const Case& c : {Case{0, 0, 1e-6}, Case{1e-6, 1e-6, 1e-6}, Case{0.001, 0.001, 0.0011},
                          Case{1.0, 1.0, 1.1}, Case{100.0, 8.0, 10.0}}) {
        HostStats stats;
        const HostStats::Snapshot before = stats.Read();
        stats.RecordLatency(c.seconds);
        const double q = server::LatencyQuantile(before, stats.Read(), 1.0);
        // The 0.1% slack absorbs rounding, above all for the 1 µs case, whose two limits are
        // equal.
        EXPECT_GE(q, c.atLeast * 0.999) << c.seconds;
        EXPECT_LE(q, c.atMost * 1.001) << c.seconds;
    }
}

TEST(ServiceStatsTest, TheMetricsTextIsWellFormedForEveryHost) {
    HostStats a, b;
    a.rooms = 2;
    b.callsIn = 7;
    a.RecordLatency(0.0003, 5);
    const std::string text = server::MetricsText({a.Read(), b.Read()});
    EXPECT_NE(text.find("homeward_rooms{host=\"0\"} 2\n"), std::string::npos);
    EXPECT_NE(text.find("homeward_calls_received_total{host=\"1\"} 7\n"), std::string::npos);
    EXPECT_NE(text.find("homeward_relay_latency_seconds_count{host=\"0\"} 5\n"), std::string::npos);
    // Every line is a comment or `name{labels} value`; each family is described once, before
    // its samples; histogram buckets never decrease.
    std::istringstream lines(text);
    std::string line, described;
    double lastBucket = -1;
    std::string lastHost;
    while (std::getline(lines, line)) {
        if (line.rfind("# HELP ", 0) == 0) continue;
        if (line.rfind("# TYPE ", 0) == 0) {
            described = line.substr(7, line.find(' ', 7) - 7);
            continue;
        }
        const size_t brace = line.find('{');
        const size_t close = line.find("} ");
        ASSERT_NE(brace, std::string::npos) << line;
        ASSERT_NE(close, std::string::npos) << line;
        // A prefix is enough, because a histogram's samples add endings such as _bucket and _count
        // to the family name.
        EXPECT_EQ(line.rfind(described, 0), 0u) << line << " outside its family " << described;
        const double value = std::stod(line.substr(close + 2));
        if (line.find("_bucket{") != std::string::npos) {
            const std::string host = line.substr(brace, line.find(',') - brace);
            // Counts start again with each host: without the reset, host 1's empty buckets would
            // fail against the 5 reached by host 0.
            if (host != lastHost) lastBucket = -1;
            EXPECT_GE(value, lastBucket) << line;
            lastBucket = value;
            lastHost = host;
        }
    }
}

}  // namespace
