// homeward --play online as processes: programs quick-match through a room service and print
// the same result; a member that leaves, a service that dies, and a window that walks the menus
// into the room of a headless program.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>  // Required for: WIFEXITED, WEXITSTATUS
#include <unistd.h>

#include "server/embedded_server.h"
#include "support/program_harness.h"
#include "support/record_files.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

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
    for (const char* key : {"\"order\"", "\"reason\"", "\"turns\"", "\"boardHash\""}) {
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
    explicit ServerProcess(const std::vector<std::string>& extra = {}) {
        // Close-on-exec: the programs started later must not hold the service's log open.
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string path = std::string(HOMEWARD_TEST_BINARY_DIR) + "/homeward-server";
        std::vector<std::string> args = {path, "--port", "0", "--bind", "127.0.0.1"};
        args.insert(args.end(), extra.begin(), extra.end());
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
        // The rest of its log is read as it comes, so that a full pipe never stops the service.
        if (log_) {
            drain_ = std::thread([this] {
                char rest[512];
                while (std::fgets(rest, sizeof rest, log_)) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    heard_ += rest;
                }
            });
        }
    }
    ~ServerProcess() {
        Stop(SIGTERM);
        if (drain_.joinable()) drain_.join();  // the service's end closes the pipe
        if (log_) fclose(log_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // Whether the service's log has said that so far.
    bool Heard(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        return heard_.find(text) != std::string::npos;
    }
    // Ends the service with that signal and waits for it.
    void Stop(int signal) {
        if (pid_ <= 0) return;
        kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    FILE* log_ = nullptr;
    std::thread drain_;
    int port_ = 0;
    std::mutex mutex_;
    std::string heard_;
};

// Waits, in wall time, until the condition holds; false if it did not by the deadline.
bool WaitFor(const std::function<bool()>& condition, Clock::time_point deadline) {
    while (!condition()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// One homeward program beside others: its standard output is read on a thread of its own, its
// log goes to a file, and the test learns when it ended. A program still running when the test
// gives up on it is killed.
class Running {
  public:
    // options: split at the spaces; env: NAME=VALUE settings added to the test's environment.
    explicit Running(const std::string& options, const std::vector<std::string>& env = {},
                     const std::string& logFile = "/dev/null") {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string path = std::string(HOMEWARD_TEST_BINARY_DIR) + "/homeward";
        std::vector<std::string> args = {path};
        for (size_t at = 0; at < options.size();) {
            const size_t end = std::min(options.find(' ', at), options.size());
            if (end > at) args.push_back(options.substr(at, end - at));
            at = end + 1;
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> environment(env);
        for (char** e = environ; *e; ++e) environment.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (pid_ <= 0) {
            close(fds[0]);
            return;
        }
        reader_ = std::thread([this, fd = fds[0]] {
            char buf[512];
            for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
                std::lock_guard<std::mutex> lock(mutex_);
                out_.append(buf, static_cast<size_t>(n));
            }
            close(fd);
            int status = 0;
            waitpid(pid_, &status, 0);
            std::lock_guard<std::mutex> lock(mutex_);
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            ended_ = Clock::now();
            done_ = true;
            changed_.notify_all();
        });
    }
    ~Running() {
        Signal(SIGKILL);
        if (reader_.joinable()) reader_.join();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    // Waits until the program has ended; false (and the program is killed) if it had not by the
    // deadline.
    bool EndsBy(Clock::time_point deadline) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (changed_.wait_until(lock, deadline, [this] { return done_; })) return true;
        lock.unlock();
        Signal(SIGKILL);
        return false;
    }
    void Signal(int signal) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (pid_ > 0 && !done_) kill(pid_, signal);
    }
    bool started() const { return pid_ > 0; }
    // What it printed so far; its exit status and the moment it ended, once it has.
    std::string out() {
        std::lock_guard<std::mutex> lock(mutex_);
        return out_;
    }
    int status() {
        std::lock_guard<std::mutex> lock(mutex_);
        return status_;
    }
    Clock::time_point ended() {
        std::lock_guard<std::mutex> lock(mutex_);
        return ended_;
    }

  private:
    pid_t pid_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string out_;
    int status_ = -1;
    bool done_ = false;
    Clock::time_point ended_;
};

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
    EXPECT_NE(outA.find("\"event\":\"match_end\",\"mode\":\"online\",\"variant\":null,"
                        "\"players\":2"),
              std::string::npos)
        << outA;
    EXPECT_EQ(Shared(outA), Shared(outB));
}

// The text of a file, for a failure's message.
std::string TextOf(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "r")) {
        char buf[512];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

// Four programs against homeward-server (a fifth process); the one numbered idle never acts.
// Their standard outputs and exit statuses; when one of them did not end well, each one's log is
// added to its output, so that a failure shows what the programs saw.
std::vector<std::pair<std::string, int>> PlayFour(int idle = -1) {
    ServerProcess service;
    if (service.port() <= 0) return {};
    const std::string common =
        "--play online --players 4 --autoplay --speed 30 --max-seconds 150 --server 127.0.0.1:" +
        std::to_string(service.port());
    const std::string logs = std::string(HOMEWARD_TEST_BINARY_DIR) + "/test-home/four-";
    std::filesystem::create_directories(std::string(HOMEWARD_TEST_BINARY_DIR) + "/test-home");
    std::vector<FILE*> programs;
    for (int i = 0; i < 4; ++i) {
        const std::string log = logs + std::to_string(i) + ".log";
        const std::string command = std::string(HOMEWARD_TEST_BINARY_DIR) +
                                    "/homeward --headless " + common + " --name p" +
                                    std::to_string(i) + " --seed " + std::to_string(i + 1) +
                                    (i == idle ? " --afk" : "") + " 2>" + log;
        programs.push_back(popen(command.c_str(), "r"));
    }
    std::vector<std::pair<std::string, int>> results;
    for (FILE* f : programs) results.push_back(Finish(f));
    bool failed = false;
    for (int i = 0; i < 4; ++i) failed |= i != idle && results[static_cast<size_t>(i)].second != 0;
    for (int i = 0; failed && i < 4; ++i)
        results[static_cast<size_t>(i)].first +=
            "-- its log:\n" + TextOf(logs + std::to_string(i) + ".log");
    return results;
}

// All four print the same result.
TEST(OnlineProgramTest, FourProgramsWithTheServerPrintTheSameResult) {
#ifdef HOMEWARD_SANITIZED
    // Four instrumented programs at 30 times real time, beside the rest of the suite, fall behind
    // their own clocks and time each other out. The same code runs under the sanitizers in the
    // in-process matches of several devices.
    GTEST_SKIP() << "bound by processor time under the sanitizers";
#endif
    const auto results = PlayFour();
    ASSERT_EQ(results.size(), 4u) << "homeward-server did not start";
    for (const auto& [out, status] : results) EXPECT_EQ(status, 0) << out;
    EXPECT_NE(results[0].first.find("\"event\":\"match_end\",\"mode\":\"online\","
                                    "\"variant\":null,\"players\":4"),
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
    const int port = test::FreeLoopbackPort();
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

// Three programs; the first leaves through the pause panel 20 game seconds into the match. It
// says so and ends, and the two others play the match out and agree on it: nobody is left
// waiting for the one who went.
TEST(OnlineProgramTest, AMemberLeavesAndTheOthersFinishTheMatch) {
#ifdef HOMEWARD_SANITIZED
    GTEST_SKIP() << "bound by processor time under the sanitizers";
#endif
    ServerProcess service;
    ASSERT_GT(service.port(), 0) << "homeward-server did not start";
    const std::string common =
        "--headless --play online --players 3 --autoplay --speed 30 --max-seconds 150 --server " +
        service.address();
    Running leaver(common + " --name leaver --seed 1 --leave-after 20");
    Running a(common + " --name a --seed 2");
    Running b(common + " --name b --seed 3");
    ASSERT_TRUE(leaver.EndsBy(Clock::now() + seconds(160))) << leaver.out();
    EXPECT_EQ(leaver.status(), 4);
    EXPECT_EQ(leaver.out(), "{\"event\":\"match_left\",\"reason\":\"left the match scene\"}\n");
    const Clock::time_point by = leaver.ended() + seconds(30);
    for (Running* p : {&a, &b}) {
        SCOPED_TRACE(p == &a ? "a" : "b");
        EXPECT_TRUE(p->EndsBy(by)) << "still playing 30 s after the leave";
        EXPECT_EQ(p->status(), 0) << p->out();
        EXPECT_NE(p->out().find("{\"event\":\"match_end\",\"mode\":\"online\""), std::string::npos)
            << p->out();
    }
    EXPECT_EQ(Shared(a.out()), Shared(b.out()));
}

TEST(OnlineProgramTest, TwoProgramsMeetOnARoomHostBehindTheLobbyFront) {
#ifdef HOMEWARD_SANITIZED
    GTEST_SKIP() << "bound by processor time under the sanitizers";
#endif
    ServerProcess service({"--threads", "2"});
    ASSERT_GT(service.port(), 0) << "homeward-server did not start";
    const std::string common =
        "--headless --play online --players 2 --autoplay --speed 30 --max-seconds 100 --server " +
        service.address();
    Running a(common + " --name a --seed 1");
    Running b(common + " --name b --seed 2");
    for (Running* p : {&a, &b}) {
        SCOPED_TRACE(p == &a ? "a" : "b");
        ASSERT_TRUE(p->EndsBy(Clock::now() + seconds(110))) << p->out();
        EXPECT_EQ(p->status(), 0) << p->out();
        EXPECT_NE(p->out().find("\"event\":\"match_end\",\"mode\":\"online\""), std::string::npos)
            << p->out();
    }
    EXPECT_EQ(Shared(a.out()), Shared(b.out()));
    EXPECT_NE(Shared(a.out()).find("boardHash"), std::string::npos);
    EXPECT_TRUE(service.Heard("lobby front: peer")) << "the front sent them on";
    EXPECT_TRUE(service.Heard("is sent to room host"));
}

// A redis-server of the test's own on a free port, nothing kept on disk; port 0 when it is not
// installed or did not start.
class RedisProcess {
  public:
    RedisProcess() {
        if (std::system("command -v redis-server >/dev/null 2>&1") != 0) return;
        for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
            const int port = 20000 + static_cast<int>((getpid() * 7 + attempt * 131) % 20000);
            std::string p = std::to_string(port);
            std::vector<std::string> args = {
                "redis-server", "--port", p,           "--bind",   "127.0.0.1", "--save", "",
                "--appendonly", "no",     "--logfile", "/dev/null"};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            if (posix_spawnp(&pid_, "redis-server", nullptr, nullptr, argv.data(), environ) != 0) {
                pid_ = -1;
                return;
            }
            // redis-server that cannot bind its port exits at once; one that can stays.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (waitpid(pid_, nullptr, WNOHANG) == 0) {
                port_ = port;
            } else {
                pid_ = -1;
            }
        }
    }
    ~RedisProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;
    int port() const { return port_; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

TEST(OnlineProgramTest, TwoProgramsOnTwoMachinesOfAFleetMeetInOneRoom) {
#ifdef HOMEWARD_SANITIZED
    GTEST_SKIP() << "bound by processor time under the sanitizers";
#endif
    RedisProcess redis;
    if (redis.port() == 0) GTEST_SKIP() << "redis-server is not installed or did not start";
    const std::vector<std::string> fleet = {
        "--threads",   "2",
        "--directory", "redis://127.0.0.1:" + std::to_string(redis.port()),
        "--advertise", "127.0.0.1"};
    ServerProcess one(fleet);
    ServerProcess two(fleet);
    ASSERT_GT(one.port(), 0) << "homeward-server did not start";
    ASSERT_GT(two.port(), 0) << "homeward-server did not start";
    const std::string common =
        "--headless --play online --players 2 --autoplay --speed 30 --max-seconds 100 --server ";
    Running a(common + one.address() + " --name a --seed 1");
    // The room a makes reaches the other machine's lobby within a copy of the directory.
    std::this_thread::sleep_for(seconds(2));
    Running b(common + two.address() + " --name b --seed 2");
    for (Running* p : {&a, &b}) {
        SCOPED_TRACE(p == &a ? "a" : "b");
        ASSERT_TRUE(p->EndsBy(Clock::now() + seconds(110))) << p->out();
        EXPECT_EQ(p->status(), 0) << p->out();
    }
    EXPECT_EQ(Shared(a.out()), Shared(b.out()));
    EXPECT_NE(Shared(a.out()).find("boardHash"), std::string::npos);
    EXPECT_TRUE(two.Heard("of machine '")) << "the second machine sent b to the first";
}

// Whether the record holds a move yet.
bool HasMoved(const std::string& record) {
    for (const std::string& line : test::ReadLines(record)) {
        if (line.find("\"e\":\"move\"") != std::string::npos) return true;
    }
    return false;
}

// The service dies mid-match without a word: both programs say the connection is lost and end.
TEST(OnlineProgramTest, ProgramsEndWhenTheServiceIsKilledMidMatch) {
    ServerProcess service;
    ASSERT_GT(service.port(), 0) << "homeward-server did not start";
    const std::string common =
        "--headless --play online --players 2 --autoplay --speed 20 --max-seconds 120 --server " +
        service.address();
    const std::string recordA = test::TempFile("killed-service-a.jsonl");
    const std::string recordB = test::TempFile("killed-service-b.jsonl");
    Running a(common + " --name a --seed 1 --record " + recordA);
    Running b(common + " --name b --seed 2 --record " + recordB);
    ASSERT_TRUE(
        WaitFor([&] { return HasMoved(recordA) && HasMoved(recordB); }, Clock::now() + seconds(60)))
        << "the match never began: " << a.out() << b.out();
    service.Stop(SIGKILL);
    const Clock::time_point by = Clock::now() + seconds(15);
    for (Running* p : {&a, &b}) {
        SCOPED_TRACE(p == &a ? "a" : "b");
        EXPECT_TRUE(p->EndsBy(by)) << "still running 15 s after the service died";
        EXPECT_EQ(p->out(), "{\"event\":\"match_left\",\"reason\":\"connection lost\"}\n");
        EXPECT_EQ(p->status(), 4);
    }
}

// The rolls and moves of a record, in order.
std::vector<std::string> Plays(const std::string& record) {
    std::vector<std::string> plays;
    for (const std::string& line : test::ReadLines(record)) {
        if (line.find("\"e\":\"roll\"") != std::string::npos ||
            line.find("\"e\":\"move\"") != std::string::npos) {
            plays.push_back(line);
        }
    }
    return plays;
}

// A window that walks the menus into a quick match and a headless program meet in one room, the
// window as the host that taps START or as the member that follows the headless host. Both keep
// to the real clock, where a whole match takes minutes: once both have played the same first
// rolls and moves they are closed as a person closes the window.
void WindowAndHeadlessMeet(bool windowFirst) {
    constexpr size_t PLAYS = 10;
    ServerProcess service;
    ASSERT_GT(service.port(), 0) << "homeward-server did not start";
    const std::string windowRecord = test::TempFile("window.jsonl");
    const std::string headlessRecord = test::TempFile("headless.jsonl");
    const std::string windowLog = test::TempFile("window.log");
    const std::string common =
        " --play online --autoplay --players 2 --max-seconds 150 --server " + service.address();
    const auto startWindow = [&](std::optional<Running>& p) {
        p.emplace("--via-menus --seed 1 --record " + windowRecord + common,
                  std::vector<std::string>{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
                  windowLog);
    };
    const auto startHeadless = [&](std::optional<Running>& p) {
        p.emplace("--headless --seed 2 --record " + headlessRecord + common);
    };
    std::optional<Running> window, headless;
    windowFirst ? startWindow(window) : startHeadless(headless);
    // The first one is alone in its room, and so its host, before the other starts.
    ASSERT_TRUE(WaitFor([&] { return service.Heard("created room 'quick-2-0'"); },
                        Clock::now() + seconds(60)))
        << "no room was made";
    windowFirst ? startHeadless(headless) : startWindow(window);

    ASSERT_TRUE(WaitFor(
        [&] {
            return Plays(windowRecord).size() >= PLAYS && Plays(headlessRecord).size() >= PLAYS;
        },
        Clock::now() + seconds(120)))
        << "the match was not played on both sides; the window's log is " << windowLog;
    std::vector<std::string> fromWindow = Plays(windowRecord);
    std::vector<std::string> fromHeadless = Plays(headlessRecord);
    fromWindow.resize(PLAYS);
    fromHeadless.resize(PLAYS);
    EXPECT_EQ(fromWindow, fromHeadless);
    const std::vector<std::string> setup = test::ReadLines(windowRecord);
    ASSERT_FALSE(setup.empty());
    EXPECT_NE(setup[0].find("\"mode\":\"online\""), std::string::npos) << setup[0];
    EXPECT_NE(setup[0].find("\"players\":2"), std::string::npos) << setup[0];

    window->Signal(SIGTERM);
    headless->Signal(SIGTERM);
    const Clock::time_point by = Clock::now() + seconds(15);
    EXPECT_TRUE(window->EndsBy(by));
    EXPECT_EQ(window->status(), 143);
    EXPECT_TRUE(headless->EndsBy(by));
    EXPECT_EQ(headless->status(), 143) << headless->out();
}

TEST(OnlineProgramTest, AWindowThroughTheMenusHostsAHeadlessProgram) {
    WindowAndHeadlessMeet(true);
}

TEST(OnlineProgramTest, AWindowThroughTheMenusJoinsAHeadlessProgram) {
    WindowAndHeadlessMeet(false);
}

}  // namespace
