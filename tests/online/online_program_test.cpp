// homeward --play online as processes: two programs quick-match through a room service and
// print the same result.
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>  // Required for: WIFEXITED, WEXITSTATUS
#include <unistd.h>

#include "server/embedded_server.h"

namespace {

// Starts the program with those options; its standard output is read by Finish.
FILE* Launch(const std::string& options) {
    const std::string command =
        std::string(HOMEWARD_TEST_BINARY_DIR) + "/homeward --headless " + options + " 2>/dev/null";
    return popen(command.c_str(), "r");
}

// The program's standard output and its exit status.
std::pair<std::string, int> Finish(FILE* f) {
    std::string out;
    char buf[512];
    while (f && std::fgets(buf, sizeof buf, f)) out += buf;
    const int status = f ? pclose(f) : -1;
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// What the devices of one match share in their result lines: the order, the turns and the board.
std::string Shared(const std::string& line) {
    std::string out;
    for (const char* key : {"\"order\"", "\"turns\"", "\"boardHash\""}) {
        const size_t at = line.find(key);
        if (at == std::string::npos) return "(no " + std::string(key) + ")";
        const size_t from = key[1] == 'o' ? line.find(']', at) : at;  // the order holds commas
        out += line.substr(at, line.find_first_of(",}", from) - at) + ";";
    }
    return out;
}

// homeward-server as a process on a free port, stopped at the end of the test.
class ServerProcess {
  public:
    ServerProcess() {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string path = std::string(HOMEWARD_TEST_BINARY_DIR) + "/homeward-server";
        std::vector<std::string> args = {path, "--port", "0", "--bind", "127.0.0.1"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        // The service names its port in its first line: "... listening on 127.0.0.1:PORT ...".
        log_ = fdopen(fds[0], "r");
        char line[512];
        while (log_ && std::fgets(line, sizeof line, log_)) {
            const std::string l = line;
            const size_t at = l.find("listening on 127.0.0.1:");
            if (at != std::string::npos) {
                port_ = std::atoi(l.c_str() + at + 23);
                break;
            }
        }
        // The rest of its log is read and dropped, so that a full pipe never stops the service.
        if (log_) {
            drain_ = std::thread([f = log_] {
                char rest[512];
                while (std::fgets(rest, sizeof rest, f)) {
                }
            });
        }
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (drain_.joinable()) drain_.join();  // the service's end closes the pipe
        if (log_) fclose(log_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    int port() const { return port_; }

  private:
    pid_t pid_ = -1;
    FILE* log_ = nullptr;
    std::thread drain_;
    int port_ = 0;
};

// A port on loopback that nobody serves (bound and let go at once).
int FreePort() {
    server::EmbeddedServer probe;
    server::ServerOptions options;
    options.port = 0;
    std::string error;
    if (!probe.Start(options, error)) return 0;
    const int port = probe.port();
    probe.Stop();
    return port;
}

TEST(OnlineProgramTest, TwoProgramsQuickMatchAndPrintTheSameResult) {
    server::EmbeddedServer service;
    server::ServerOptions options;
    options.port = 0;
    std::string error;
    ASSERT_TRUE(service.Start(options, error)) << error;
    const std::string common =
        "--play online --players 2 --autoplay --speed 30 --max-seconds 100 "
        "--server 127.0.0.1:" +
        std::to_string(service.port());
    FILE* a = Launch(common + " --name a --seed 1");
    FILE* b = Launch(common + " --name b --seed 2");
    const auto [outA, statusA] = Finish(a);
    const auto [outB, statusB] = Finish(b);
    EXPECT_EQ(statusA, 0) << outA;
    EXPECT_EQ(statusB, 0) << outB;
    EXPECT_NE(outA.find("\"event\":\"match_end\",\"mode\":\"online\",\"players\":2"),
              std::string::npos)
        << outA;
    EXPECT_EQ(Shared(outA), Shared(outB));
}

// Four programs against homeward-server (a fifth process); the one numbered idle never acts.
// Their standard outputs and exit statuses.
std::vector<std::pair<std::string, int>> PlayFour(int idle = -1) {
    ServerProcess service;
    if (service.port() <= 0) return {};
    const std::string common =
        "--play online --players 4 --autoplay --speed 40 --max-seconds 110 --server 127.0.0.1:" +
        std::to_string(service.port());
    std::vector<FILE*> programs;
    for (int i = 0; i < 4; ++i) {
        programs.push_back(Launch(common + " --name p" + std::to_string(i) + " --seed " +
                                  std::to_string(i + 1) + (i == idle ? " --afk" : "")));
    }
    std::vector<std::pair<std::string, int>> results;
    for (FILE* f : programs) results.push_back(Finish(f));
    return results;
}

// All four print the same result.
TEST(OnlineProgramTest, FourProgramsWithTheServerPrintTheSameResult) {
#ifdef HOMEWARD_SANITIZED
    // Four instrumented programs at 40 times real time, beside the rest of the suite, fall behind
    // their own clocks and time each other out. The same code runs under the sanitizers in the
    // in-process matches of several devices.
    GTEST_SKIP() << "bound by processor time under the sanitizers";
#endif
    const auto results = PlayFour();
    ASSERT_EQ(results.size(), 4u) << "homeward-server did not start";
    for (const auto& [out, status] : results) EXPECT_EQ(status, 0) << out;
    EXPECT_NE(results[0].first.find("\"event\":\"match_end\",\"mode\":\"online\",\"players\":4"),
              std::string::npos)
        << results[0].first;
    for (int i = 1; i < 4; ++i) EXPECT_EQ(Shared(results[i].first), Shared(results[0].first)) << i;
}

// One of four never acts: the host plays it three times out of time and removes it; the other
// three finish their match and agree on it.
TEST(OnlineProgramTest, ThreeProgramsFinishWithoutAnIdleFourth) {
#ifdef HOMEWARD_SANITIZED
    GTEST_SKIP() << "bound by processor time under the sanitizers";
#endif
    const auto results = PlayFour(3);
    ASSERT_EQ(results.size(), 4u) << "homeward-server did not start";
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(results[i].first.find("\"event\":\"match_end\""), std::string::npos)
            << i << results[i].first;
        EXPECT_EQ(Shared(results[i].first), Shared(results[0].first)) << i;
    }
}

// No service anywhere: the first program starts one inside itself on the configured address,
// and the second meets it there.
TEST(OnlineProgramTest, TwoProgramsMeetThroughTheEmbeddedService) {
    const int port = FreePort();
    ASSERT_GT(port, 0);
    const std::string common =
        "--play online --players 2 --autoplay --speed 30 --max-seconds 100 --server 127.0.0.1:" +
        std::to_string(port);
    FILE* a = Launch(common + " --name a --seed 1");
    FILE* b = Launch(common + " --name b --seed 2");
    const auto [outA, statusA] = Finish(a);
    const auto [outB, statusB] = Finish(b);
    EXPECT_EQ(statusA, 0) << outA;
    EXPECT_EQ(statusB, 0) << outB;
    EXPECT_NE(outA.find("\"players\":2"), std::string::npos) << outA;
    EXPECT_EQ(Shared(outA), Shared(outB));
}

}  // namespace
