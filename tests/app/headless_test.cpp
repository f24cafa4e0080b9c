// The homeward program run headless, as a player or a script would run it.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

namespace {

// status is the program's own exit code, or -1 when the pipe could not be opened or the program
// did not exit normally; out holds stdout alone.
struct RunResult {
    int status;
    std::string out;
};

// Runs the program through the shell and collects its output until the pipe closes. The arguments
// go in unquoted, so the shell splits them at spaces, and a record path containing one would
// arrive as two arguments. Dropping stderr keeps log lines out of the text the tests parse as
// JSON.
RunResult Homeward(const std::string& args) {
    const std::string cmd =
        std::string(HOMEWARD_TEST_BINARY_DIR) + "/homeward " + args + " 2>/dev/null";
    RunResult r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    // pclose waits for the child and returns a wait status, not the exit code, so it must be
    // unpacked before comparing it with 2 or 3.
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace

TEST(HeadlessTest, MatchAgainstTheComputerPrintsItsResultAndWritesItsRecord) {
    const std::string record =
        (std::filesystem::path(testing::TempDir()) / "headless-record.jsonl").string();
    // A record left by an earlier run could otherwise pass the checks below.
    std::filesystem::remove(record);
    RunResult r =
        Homeward("--headless --play vsai --players 3 --seed 4 --autoplay --record " + record);
    ASSERT_EQ(r.status, 0) << r.out;
    // The parse accepts exactly one JSON value with whitespace around it, so a second printed line
    // would throw here.
    nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["event"], "match_end");
    EXPECT_EQ(j["mode"], "vsai");
    EXPECT_TRUE(j["variant"].is_null());
    EXPECT_EQ(j["reason"], "finished");
    EXPECT_EQ(j["players"], 3);
    EXPECT_EQ(j["order"].size(), 3u);
    EXPECT_GT(j["turns"].get<int>(), 0);
    EXPECT_EQ(j["boardHash"].get<std::string>().size(), 16u);

    std::ifstream in(record);
    std::string line, first, last;
    int lines = 0;
    while (std::getline(in, line)) {
        // The count is still 0 only on the first pass; last is overwritten each time, so a record
        // of one line would be both first and last.
        if (lines++ == 0) first = line;
        last = line;
    }
    EXPECT_EQ(nlohmann::json::parse(first)["e"], "setup");
    EXPECT_TRUE(nlohmann::json::parse(first)["variant"].is_null());
    EXPECT_EQ(nlohmann::json::parse(last)["e"], "end");
    EXPECT_EQ(nlohmann::json::parse(last)["order"], j["order"]);

    // This run writes no record, so the byte comparison also shows that recording leaves the
    // printed result alone.
    RunResult again = Homeward("--headless --play vsai --players 3 --seed 4 --autoplay");
    EXPECT_EQ(again.out, r.out) << "the same seed plays the same match";
}

TEST(HeadlessTest, TimedMatchEndsWhenItsTimeRunsOut) {
    RunResult r = Homeward("--headless --play timed --players 4 --seed 9 --autoplay");
    ASSERT_EQ(r.status, 0) << r.out;
    nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["order"].size(), 4u);
    EXPECT_EQ(j["variant"], "timed");
    EXPECT_EQ(j["reason"], "time");
    EXPECT_LE(j["gameSeconds"].get<double>(), 300.2);
}

TEST(HeadlessTest, MistakesAndLimitsGiveTheirExitCodes) {
    EXPECT_EQ(Homeward("--headless --play chess").status, 2);
    EXPECT_EQ(Homeward("--headless --players 9 --play vsai").status, 2);
    EXPECT_EQ(Homeward("--headless --seed x --play vsai").status, 2);
    // The arguments are valid here: the run stops at its time limit before the match is over,
    // which gives 3 rather than 2.
    EXPECT_EQ(Homeward("--headless --play vsai --autoplay --max-seconds 0.05").status, 3);
    EXPECT_EQ(Homeward("--help").status, 0);
}

// Seeded matches play out exactly as they always have: the same rolls, moves, captures and
// finishes in their records, and the same board at the end. A change to the rules, the robot or
// the automatic play that alters any of them shows here; when the change is meant, take the new
// values from a run of the program.
TEST(HeadlessTest, SeededMatchesPlayAsPinned) {
    struct Case {
        const char* args;
        const char* boardHash;
        const char* recordDigest;
        int recordLines;
    };
    const Case cases[] = {
        {"--play vsai --players 4 --seed 3", "27e513a3e83c6838", "a2042d7704a2f824", 1195},
        {"--play vsai --players 2 --seed 5", "1d4fdeaac86f7f27", "7763844dd68d2e09", 345},
        {"--play local --players 3 --seed 11", "b6f13d6fa88549c6", "0a9003dc75aeebae", 1232},
    };
    // FNV-1a over each record line's play (not its presentation, such as square names).
    auto digest = [](const std::string& path, int& lines) {
        // The start value feeds every digest, so changing it, the key list or the separator
        // invalidates all the pinned recordDigest values.
        uint64_t h = 1469598103934665603ull;
        std::ifstream in(path);
        std::string line;
        lines = 0;
        while (std::getline(in, line)) {
            if (line.empty()) continue;
            const nlohmann::json j = nlohmann::json::parse(line);
            // A json object keeps its keys sorted, so neither the order of the list below nor the
            // order in the record affects the hashed text.
            nlohmann::json play = nlohmann::json::object();
            for (const char* key : {"e", "seat", "value", "token", "from", "to", "captured",
                                    "place", "order", "seats", "first", "localSeat"}) {
                // A missing key is left out, while one present as null is hashed as null; j is
                // const, so it may only be indexed by keys it has.
                if (j.contains(key)) play[key] = j[key];
            }
            for (unsigned char c : play.dump()) {
                h ^= c;
                h *= 1099511628211ull;
            }
            // The byte 0xff never occurs in UTF-8, so it marks the line's end: the same text split
            // differently across lines gives another digest.
            h ^= 0xff;
            h *= 1099511628211ull;
            ++lines;
        }
        // Sixteen hex digits and the terminator. Zero padding keeps the width fixed, as in the
        // third case's digest, which begins with 0a.
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        return std::string(buf);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string record =
            (std::filesystem::path(testing::TempDir()) / "pinned-record.jsonl").string();
        // All cases share one path, so each must start without the record of the case before.
        std::filesystem::remove(record);
        const RunResult r =
            Homeward(std::string("--headless --autoplay ") + c.args + " --record " + record);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(nlohmann::json::parse(r.out)["boardHash"].get<std::string>(), c.boardHash);
        int lines = 0;
        // The call also sets lines, counting non-empty record lines, so it must come before the
        // check of recordLines.
        EXPECT_EQ(digest(record, lines), c.recordDigest);
        EXPECT_EQ(lines, c.recordLines);
    }
}
