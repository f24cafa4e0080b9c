// homeward-server as a program: its command line and a clean stop on SIGTERM.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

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

// Returns the child's pid, or -1 when it could not be started, which the callers' checks for a pid
// above 0 catch.
pid_t Spawn(std::vector<std::string> args) {
    // The program path has to go in before the pointers are taken, because an insertion afterwards
    // could move the strings and leave argv dangling.
    args.insert(args.begin(), SERVER);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null entry.
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, SERVER.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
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

    // Knock until the program listens.
    std::unique_ptr<nettest::RawPeer> peer;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end && !(peer && peer->Got<wire::Welcome>())) {
        // A peer whose attempt ended in a disconnect is replaced by a new one, so knocking goes on
        // until the program has its socket open.
        if (!peer || peer->disconnected) {
            peer = std::make_unique<nettest::RawPeer>(port);
            peer->connected = false;
        }
        peer->Service();
        if (peer->connected && peer->received.empty()) {
            peer->Send(wire::Hello{wire::PROTOCOL_VERSION, "probe"});
            // The flag doubles as "hello still to send" here. Left true, it would send another
            // Hello on each pass until the Welcome arrives.
            peer->connected = false;  // hello sent once
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(peer && peer->Got<wire::Welcome>());

    kill(pid, SIGTERM);
    end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end && !peer->disconnected) {
        // The closing message and the disconnect show up only through Service, so the peer must be
        // serviced while the program stops.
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
