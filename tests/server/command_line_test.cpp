/*
 * Checks how the server's arguments become settings, and how bad ones are turned down.
 * ParseCommandLine takes the argument list and a string for the error; its result tests false on a
 * refusal and otherwise holds the parsed settings. One test reads the defaults from an empty list
 * and then a list of many options, the other feeds in one faulty list at a time and looks for the
 * reason in the error string.
 */
#include "server/command_line.h"

#include <gtest/gtest.h>

using server::ParseCommandLine;

TEST(CommandLineTest, ReadsEveryOptionWithDefaultsForTheRest) {
    std::string error;
    auto none = ParseCommandLine({}, error);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->options.port, 7777);
    EXPECT_EQ(none->options.bind, "127.0.0.1");
    EXPECT_EQ(none->options.limits.rejoinGraceSeconds, 20u);
    // Zero threads and a WebSocket port of -1 are only what leaving the option out gives: typed as
    // values, both are refused in the test below.
    EXPECT_EQ(none->threads, 0) << "one room host per core";
    EXPECT_EQ(none->options.wsPort, -1);  // no WebSocket listener unless asked
    EXPECT_EQ(none->options.wsOrigin, "");

    // The directory and the advertised name are given together, since a directory alone is
    // refused.
    auto all = ParseCommandLine({"--port",
                                 "9000",
                                 "--bind",
                                 "0.0.0.0",
                                 "--max-rooms",
                                 "12",
                                 "--rejoin-grace",
                                 "0",
                                 "--max-per-address",
                                 "4",
                                 "--max-pending-per-address",
                                 "2",
                                 "--max-queued-bytes",
                                 "100000",
                                 "--memory-budget",
                                 "64",
                                 "--log-level",
                                 "warning",
                                 "--threads",
                                 "3",
                                 "--ws-port",
                                 "7780",
                                 "--ws-origin",
                                 "https://play.example",
                                 "--directory",
                                 "redis://10.0.0.9:6380",
                                 "--advertise",
                                 "play.example"},
                                error);
    ASSERT_TRUE(all) << error;
    EXPECT_EQ(all->options.port, 9000);
    EXPECT_EQ(all->options.bind, "0.0.0.0");
    EXPECT_EQ(all->options.limits.maxRooms, 12);
    EXPECT_EQ(all->options.limits.rejoinGraceSeconds, 0u);  // 0: no seat is held
    EXPECT_EQ(all->options.maxPeersPerAddress, 4);
    EXPECT_EQ(all->options.maxPendingPerAddress, 2);
    EXPECT_EQ(all->options.maxQueuedBytesPerPeer, 100000u);
    // The budget is given in mebibytes and kept in bytes, so 64 becomes 67108864, while the queue
    // limit above is already in bytes and stays 100000.
    EXPECT_EQ(all->options.limits.memoryBudgetBytes, size_t{64} * 1024 * 1024);
    EXPECT_EQ(all->logLevel, platform::LogLevel::Warning);
    EXPECT_EQ(all->threads, 3);
    EXPECT_EQ(all->options.wsPort, 7780);
    EXPECT_EQ(all->options.wsOrigin, "https://play.example");
    EXPECT_EQ(all->directory, "redis://10.0.0.9:6380");
    EXPECT_EQ(all->advertise, "play.example");
}

TEST(CommandLineTest, RefusesBadOptionsWithAReason) {
    struct Case {
        // The expected error is only a part of the message, so a case can stop before the upper
        // limit, as the one for queued bytes does.
        std::vector<std::string> args;
        const char* error;
    };
    std::vector<Case> cases = {
        {{"--port"}, "--port needs a value"},
        {{"--port", "70000"}, "--port takes 0 to 65535"},
        {{"--port", "12ab"}, "--port takes 0 to 65535"},
        {{"--max-rooms", "0"}, "--max-rooms takes a positive number"},
        {{"--rejoin-grace", "-1"}, "--rejoin-grace takes 0 to 3600 seconds"},
        {{"--log-level", "loud"}, "--log-level takes info, warning or error"},
        {{"--max-per-address", "0"}, "--max-per-address takes 1 to 4091"},
        {{"--max-queued-bytes", "10"}, "--max-queued-bytes takes 65536"},
        {{"--memory-budget", "x"}, "--memory-budget takes 16 to"},
        {{"--ws-port", "-1"}, "--ws-port takes 0 to 65535"},
        {{"--ws-origin"}, "--ws-origin needs a value"},
        {{"--verbose"}, "unknown option: --verbose"},
        {{"--threads", "0"}, "--threads takes 1 to 256"},
        {{"--directory", "10.0.0.9:6379", "--advertise", "a"}, "--directory takes redis://"},
        {{"--directory", "redis://10.0.0.9:6379"}, "--directory needs --advertise"},
    };
    for (const Case& c : cases) {
        // A new string for each case keeps an earlier message from satisfying a later check.
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, error)) << c.args[0];
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
