// homeward-server as a program: its command line and a clean stop on SIGTERM.

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/log.h"
#include "server/raw_peer.h"
#include "server/server_host.h"

extern char** environ;

namespace wire = platform::net::wire;

namespace {

// The directory comes from a build definition, so the program started is the one found in that
// build's output.
const std::string SERVER = std::string(HOMEWARD_TEST_BINARY_DIR) + "/homeward-server";

// Starts homeward-server; its stderr goes to stderrFile when one is given.
pid_t Spawn(std::vector<std::string> args, const std::string& stderrFile = "") {
    args.insert(args.begin(), SERVER);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stderrFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    pid_t pid = 0;
    const int r = posix_spawn(&pid, SERVER.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return r == 0 ? pid : -1;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Pumps peer until done says so or seconds have passed.
template <class F>
bool Within(nettest::RawPeer& peer, double seconds, F done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        peer.Service();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A peer welcomed by the program on port, knocking until it listens.
std::unique_ptr<nettest::RawPeer> Welcomed(uint16_t port) {
    std::unique_ptr<nettest::RawPeer> peer;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end && !(peer && peer->Got<wire::Welcome>())) {
        if (!peer || peer->disconnected) {
            peer = std::make_unique<nettest::RawPeer>(port);
            peer->connected = false;
        }
        peer->Service();
        if (peer->connected && peer->received.empty()) {
            peer->Send(wire::Hello{wire::PROTOCOL_VERSION, "probe"});
            peer->connected = false;  // hello sent once
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return peer;
}

// Blocks until the child ends and reaps it. A child killed by a signal gives -1, so dying from
// SIGTERM cannot pass for a normal exit with 0.
int ExitCode(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

uint16_t FreePort() {
    platform::Log log;
    server::ServerOptions o;
    // Port 0 lets the system pick an unused port, which is read back after the start. A failed
    // start gives 0 instead, and the caller asserts against that.
    o.port = 0;
    server::ServerHost probe(o, log);
    std::string error;
    return probe.Start(error) ? probe.port() : 0;
}

}  // namespace

TEST(ServerMainTest, ServesUntilSigtermAndThenClosesItsPeersCleanly) {
    uint16_t port = FreePort();
    ASSERT_NE(port, 0);
    pid_t pid = Spawn({"--port", std::to_string(port), "--log-level", "error"});
    ASSERT_GT(pid, 0);

    std::unique_ptr<nettest::RawPeer> peer = Welcomed(port);
    ASSERT_TRUE(peer && peer->Got<wire::Welcome>());

    // Nobody in a room: the drain is over at once.
    kill(pid, SIGTERM);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end && !peer->disconnected) {
        peer->Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(peer->disconnected);
    EXPECT_EQ(peer->ClosingReason(), "the server is shutting down");
    EXPECT_EQ(ExitCode(pid), 0);
}

TEST(ServerMainTest, ABadOptionExitsWithUsage) {
    pid_t pid = Spawn({"--port", "lots"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(ExitCode(pid), 2);
}

// SIGTERM with a match going on: the program logs its figures, says it is closing, refuses new
// rooms, serves the room until it empties and then exits on its own. One host, so that the raw
// peers make their room there without the front's redirect.
TEST(ServerMainTest, SigtermDrainsTheRoomsWhileTheStatsLineGoesOn) {
    uint16_t port = FreePort();
    ASSERT_NE(port, 0);
    const std::string log = ::testing::TempDir() + "homeward-server-drain.log";
    pid_t pid = Spawn({"--port", std::to_string(port), "--stats-every", "1", "--drain-seconds",
                       "60", "--threads", "1"},
                      log);
    ASSERT_GT(pid, 0);
    std::unique_ptr<nettest::RawPeer> a = Welcomed(port);
    std::unique_ptr<nettest::RawPeer> b = Welcomed(port);
    ASSERT_TRUE(a && a->Got<wire::Welcome>() && b && b->Got<wire::Welcome>());
    a->Send(wire::CreateRoom{"match", {4, true, true}});
    ASSERT_TRUE(Within(*a, 5, [&] { return a->Got<wire::JoinedRoom>(); }));
    ASSERT_TRUE(Within(*a, 5, [&] {
        return ReadFile(log).find("stats: host 0: rooms 1, members 1, ") != std::string::npos;
    })) << ReadFile(log);

    kill(pid, SIGTERM);
    ASSERT_TRUE(Within(*a, 5, [&] { return a->Got<wire::ServiceNotice>(); }));
    b->Send(wire::CreateRoom{"another", {4, true, true}});
    ASSERT_TRUE(Within(*b, 5, [&] { return b->Got<wire::OperationFailed>(); }));
    for (const auto& m : b->received) {
        if (const auto* f = std::get_if<wire::OperationFailed>(&m)) {
            EXPECT_EQ(f->code, wire::ErrorCode::ServiceClosing);
        }
    }
    // Still served: a second later the program is there and the stats line says it drains.
    EXPECT_TRUE(Within(*a, 5, [&] {
        return ReadFile(log).find(", draining") != std::string::npos;
    })) << ReadFile(log);
    EXPECT_FALSE(a->disconnected);

    a->Send(wire::LeaveRoom{});
    EXPECT_TRUE(Within(*a, 5, [&] {
        b->Service();
        return a->disconnected && b->disconnected;
    }));
    EXPECT_EQ(ExitCode(pid), 0);
    EXPECT_NE(ReadFile(log).find("drained: no rooms are left"), std::string::npos);
}
