// homeward --play online as processes: two programs quick-match through a room service and
// print the same result.
#include <cstdio>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <sys/wait.h>  // Required for: WIFEXITED, WEXITSTATUS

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

}  // namespace
