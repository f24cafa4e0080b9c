// The homeward program run headless, as a player or a script would run it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>

namespace {

struct RunResult {
    int status;
    std::string out;
};

// Runs the program through the shell and collects its standard output. Error output is dropped, so
// that what remains can be parsed as JSON. The status is the exit code, or -1 when the pipe could
// not be opened or the program did not exit normally.
RunResult Homeward(const std::string& args) {
    const std::string cmd = std::string(HOMEWARD_TEST_BINARY_DIR) + "/homeward " + args + " 2>/dev/null";
    RunResult r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace

TEST(HeadlessTest, MatchAgainstTheComputerPrintsItsResultAndWritesItsRecord) {
    const std::string record = (std::filesystem::path(testing::TempDir()) / "headless-record.jsonl").string();
    // A record left by an earlier run must not pass for this run's.
    std::filesystem::remove(record);
    RunResult r = Homeward("--headless --play vsai --players 3 --seed 4 --autoplay --record " + record);
    ASSERT_EQ(r.status, 0) << r.out;
    // The parser throws on trailing text, so this also proves that the output holds a single JSON
    // value.
    nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["event"], "match_end");
    EXPECT_EQ(j["mode"], "vsai");
    EXPECT_EQ(j["players"], 3);
    EXPECT_EQ(j["order"].size(), 3u);
    EXPECT_GT(j["turns"].get<int>(), 0);
    EXPECT_EQ(j["boardHash"].get<std::string>().size(), 16u);

    std::ifstream in(record);
    std::string line, first, last;
    int lines = 0;
    while (std::getline(in, line)) {
        // Keeps the first and the last line; in a file of one line they would be the same.
        if (lines++ == 0) first = line;
        last = line;
    }
    EXPECT_EQ(nlohmann::json::parse(first)["e"], "setup");
    EXPECT_EQ(nlohmann::json::parse(last)["e"], "end");
    // The record and the printed result have to agree on the finishing order.
    EXPECT_EQ(nlohmann::json::parse(last)["order"], j["order"]);

    // This run writes no record, so equal output also shows that recording does not change the
    // match.
    RunResult again = Homeward("--headless --play vsai --players 3 --seed 4 --autoplay");
    EXPECT_EQ(again.out, r.out) << "the same seed plays the same match";
}

TEST(HeadlessTest, TimedMatchEndsWhenItsTimeRunsOut) {
    RunResult r = Homeward("--headless --play timed --players 4 --seed 9 --autoplay");
    ASSERT_EQ(r.status, 0) << r.out;
    nlohmann::json j = nlohmann::json::parse(r.out);
    // A match ended by the clock still gives all four seats a place in the order.
    EXPECT_EQ(j["order"].size(), 4u);
    EXPECT_LE(j["gameSeconds"].get<double>(), 300.2);
}

TEST(HeadlessTest, MistakesAndLimitsGiveTheirExitCodes) {
    // Status 2 stands for arguments the program refuses: an unknown mode, too many players, a seed
    // that is not a number.
    EXPECT_EQ(Homeward("--headless --play chess").status, 2);
    EXPECT_EQ(Homeward("--headless --players 9 --play vsai").status, 2);
    EXPECT_EQ(Homeward("--headless --seed x --play vsai").status, 2);
    // Status 3 means that the time limit came before the end of the match.
    EXPECT_EQ(Homeward("--headless --play vsai --autoplay --max-seconds 0.05").status, 3);
    EXPECT_EQ(Homeward("--help").status, 0);
}
