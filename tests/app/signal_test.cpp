// Ctrl-C and a service manager's SIGTERM end homeward the way closing its window does.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/program_harness.h"

// POSIX leaves this declaration to the program. Start reads it to hand the child this process's
// own environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// A file that can't be opened yields an empty string, so the test can poll the record before the
// child has created it.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts homeward with its output in a file; the pid, or -1.
pid_t Start(const std::vector<std::string>& env, const std::vector<std::string>& args,
            const std::string& out) {
    // posix_spawn does no PATH search, so the program is named by its full path.
    std::vector<std::string> argv = {std::string(HOMEWARD_TEST_BINARY_DIR) + "/homeward"};
    argv.insert(argv.end(), args.begin(), args.end());
    // The pointers refer into argv's strings, so argv must be complete before they are taken: a
    // later insertion could move the strings. The closing null marks the end of the list.
    std::vector<char*> cargs;
    for (std::string& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    // The caller's entries go ahead of the inherited ones, so a lookup that scans from the front
    // finds the test's value when a name occurs twice.
    std::vector<std::string> envStrings = env;
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    std::vector<char*> cenv;
    for (std::string& e : envStrings) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is kept, in a file emptied first, because the test compares it as a
    // whole. Diagnostics on standard error are dropped and can't disturb that comparison.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn returns an error number and leaves pid unspecified on failure, hence the reset
    // to -1.
    if (posix_spawn(&pid, cargs[0], &actions, nullptr, cargs.data(), cenv.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

TEST(SignalTest, ASignalDuringAMatchIsAQuitWithTheShellsExitStatus) {
    struct Case {
        const char* name;
        int signal;
        bool window;  // on SDL's dummy drivers, else headless
    };
    for (const Case& c :
         {Case{"SIGTERM headless", SIGTERM, false}, Case{"SIGINT headless", SIGINT, false},
          Case{"SIGTERM window", SIGTERM, true}}) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder folder("signal");
        const std::string out = (fs::path(folder.path()) / "out.txt").string();
        const std::string record = (fs::path(folder.path()) / "record.jsonl").string();
        const std::string data = (fs::path(folder.path()) / "data").string();
        std::vector<std::string> args = {"--play",   "vsai", "--autoplay",    "--seed", "2",
                                         "--record", record, "--max-seconds", "60"};
        if (!c.window) args.insert(args.end(), {"--headless", "--speed", "4"});
        std::vector<std::string> env = {"XDG_DATA_HOME=" + data,
                                        "XDG_CONFIG_HOME=" + folder.path() + "/config"};
        if (c.window) env.insert(env.end(), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
        const pid_t pid = Start(env, args, out);
        ASSERT_GT(pid, 0);
        // Under way: the die has been rolled at least once.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The record is read afresh every 20 ms until a roll appears or 30 seconds pass. The
        // assertion after the loop tells the two outcomes apart.
        while (ReadAll(record).find("\"e\":\"roll\"") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_NE(ReadAll(record).find("\"e\":\"roll\""), std::string::npos)
            << "the record is written as the match goes";
        ::kill(pid, c.signal);
        int status = 0;
        // Waiting also guarantees that the child has finished writing before its output and record
        // are read.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal instead of quitting";
        // Shells report a signal as 128 plus its number: SIGINT (2) gives 130 and SIGTERM (15)
        // gives 143.
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
        const std::string printed = ReadAll(out);
        if (c.window) {
            EXPECT_EQ(printed, "");
        } else {
            EXPECT_EQ(printed, "{\"event\":\"match_left\",\"reason\":\"signal\"}\n");
        }
        // The record was flushed line by line: nothing is cut off.
        std::istringstream lines(ReadAll(record));
        // A line cut short in the middle of an object is not valid JSON, so a truncated last line
        // fails here.
        for (std::string line; std::getline(lines, line);) {
            EXPECT_TRUE(nlohmann::json::accept(line)) << line;
        }
    }
}
