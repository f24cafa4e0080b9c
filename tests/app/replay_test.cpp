// Matches played back from their records: the replay ends on the board the match ended on, and a
// record that is malformed or breaks the rules is refused at its line.
#include "app/replay.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "app/program.h"
#include "platform/ui/text.h"
#include "support/program_harness.h"
#include "support/record_files.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Bounds every wait for a program to end, so that a match or replay that hangs fails its test
// instead of looping for ever.
constexpr int MAX_FRAMES = 400000;

using test::ReadLines;
using test::TempFile;
using test::WriteLines;

// Runs the program to its end and returns its status and the match_end line it printed.
std::pair<std::optional<int>, Json> RunToEnd(const Options& options) {
    // Capturing starts before the harness is built and stops after its block has destroyed it, so
    // output from start-up and shutdown is caught too.
    testing::internal::CaptureStdout();
    std::optional<int> status;
    {
        test::ProgramHarness h(options);
        h.StepUntil([&h] { return h.exited().has_value(); }, MAX_FRAMES);
        // Copied out here because the harness is gone after this block. It stays empty if
        // MAX_FRAMES ran out first, and then no comparison with a status number holds.
        status = h.exited();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    Json result;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // With exceptions turned off, a line that is not JSON gives a discarded value and is
        // skipped, so other output may stand between the events. If several match_end lines came,
        // the last would win; with none the result stays null, which the callers catch by asking
        // for boardHash.
        Json j = Json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.is_object() && j.value("event", "") == "match_end") result = j;
    }
    return {status, result};
}

// A robot match of that kind, recorded to path; its result line.
Json RecordMatch(const std::string& play, int players, uint64_t seed, const std::string& path) {
    Options o = test::ProgramHarness::Headless(play);
    o.autoplay = true;
    o.players = players;
    o.seed = seed;
    o.record = path;
    auto [status, result] = RunToEnd(o);
    EXPECT_EQ(status, 0) << play;
    return result;
}

// Sets no mode, player count or seed: the replay has only the record to take them from, which is
// what makes comparing its result line with the played one worthwhile.
Options ReplayOf(const std::string& path) {
    Options o;
    o.headless = true;
    o.replay = path;
    return o;
}

struct Kind {
    std::string play;
    int players;
    uint64_t seed;
};

TEST(ReplayTest, ARecordedRobotMatchOfEveryKindReplaysToThePrintedBoard) {
    for (const Kind& k :
         std::vector<Kind>{{"vsai", 4, 3}, {"timed", 4, 5}, {"turns", 2, 6}, {"local", 4, 7}}) {
        SCOPED_TRACE(k.play + " " + std::to_string(k.players) + " seed " + std::to_string(k.seed));
        const std::string path =
            TempFile("replay-" + k.play + "-" + std::to_string(k.seed) + ".jsonl");
        // Play and replay go through the same RunToEnd, one after the other, so both result lines
        // are read in the same way. The record file is the only thing handed from the first run to
        // the second.
        const Json played = RecordMatch(k.play, k.players, k.seed, path);
        ASSERT_TRUE(played.contains("boardHash")) << played.dump();

        auto [status, replayed] = RunToEnd(ReplayOf(path));
        EXPECT_EQ(status, 0);
        ASSERT_TRUE(replayed.contains("boardHash")) << replayed.dump();
        EXPECT_EQ(replayed["boardHash"], played["boardHash"]);
        for (const char* key :
             {"mode", "variant", "players", "order", "reason", "localSeat", "turns"}) {
            EXPECT_EQ(replayed[key], played[key]) << key;
        }
    }
}

// One recorded match that the corrupted records are made from.
class CorruptedRecordTest : public testing::Test {
  protected:
    // Runs once for the whole suite, since playing a match is the slow part. The tests share these
    // lines and must change copies only.
    static void SetUpTestSuite() {
        path_ = TempFile("replay-source.jsonl");
        played_ = RecordMatch("vsai", 3, 11, path_);
        lines_ = ReadLines(path_);
    }
    static inline std::string path_;
    static inline std::vector<std::string> lines_;
    static inline Json played_;

    // The index of the first line of that event for which the test holds.
    static size_t Find(const std::string& e, const std::function<bool(const Json&)>& test = {}) {
        for (size_t i = 0; i < lines_.size(); ++i) {
            const Json j = Json::parse(lines_[i]);
            if (j["e"] == e && (!test || test(j))) return i;
        }
        // The 0 returned after the failure is only there to give callers an index; the test is
        // already marked as failed.
        ADD_FAILURE() << "no such " << e << " line";
        return 0;
    }
};

struct Corruption {
    std::string what;
    // Changes the record; returns the line number (from 1) it should be refused at.
    std::function<int(std::vector<std::string>&)> change;
    std::string reason;  // or reasons, one of which the message gives: "a|b"

    // Splits the reason at each '|' and is content with one part found in the message: "cannot
    // move with a|the rules give" accepts either wording.
    bool Gives(const std::string& message) const {
        std::istringstream alternatives(reason);
        for (std::string r; std::getline(alternatives, r, '|');) {
            if (message.find(r) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(CorruptedRecordTest, IsRefusedAtItsLineWithItsReason) {
    ASSERT_GT(lines_.size(), 20u);
    const auto edit = [](std::vector<std::string>& lines, size_t i,
                         const std::function<void(Json&)>& f) {
        Json j = Json::parse(lines[i]);
        f(j);
        lines[i] = j.dump();
        return static_cast<int>(i + 1);
    };
    const size_t firstRoll = Find("roll");
    // A six that brought a token out of its yard, and the move it made.
    const size_t six = Find("move", [](const Json& j) { return j["from"] == -1; }) - 1;
    // A move by less than six, while another token of the same seat is still in its yard: the
    // yard token cannot be the one moved.
    size_t stuck = 0;
    int stuckToken = 0;
    {
        // Replays the positions from the record alone: seat and token number lead to the last
        // square reached. A token with no entry has not moved yet and so is in its yard, as is one
        // set back to -1.
        std::map<std::pair<std::string, int>, int> pos;
        int lastRoll = 0;
        // Index 0 can mean "not found yet" because the first line is the setup line and never a
        // move.
        for (size_t i = 0; i < lines_.size() && !stuck; ++i) {
            const Json j = Json::parse(lines_[i]);
            if (j["e"] == "roll") lastRoll = j["value"];
            if (j["e"] != "move") continue;
            const std::string seat = j["seat"];
            if (lastRoll != 6 && j["from"] != -1) {
                // The token that moves has left the yard, so its own entry is not -1 and it cannot
                // be picked. If RED moves token 1 by a 3 while token 2 has no entry, stuckToken
                // becomes 2.
                for (int t = 1; t <= 4; ++t) {
                    if (!pos.contains({seat, t}) || pos[{seat, t}] == -1) {
                        stuck = i;
                        stuckToken = t;
                        break;
                    }
                }
            }
            // Updated after the search above, which needs the board as it stood before this move.
            // Captured tokens go back to -1, so they count as yard tokens from the next line on.
            pos[{seat, j["token"].get<int>()}] = j["to"];
            for (const Json& c : j["captured"]) pos[{c["seat"], c["token"].get<int>()}] = -1;
        }
        ASSERT_NE(stuck, 0u);
    }
    std::string absent;
    // The source match has three players, so one of the four colours has no seat; the first one
    // not listed is taken.
    for (const char* colour : {"RED", "GREEN", "YELLOW", "BLUE"}) {
        const Json seats = Json::parse(lines_[0])["seats"];
        if (absent.empty() && std::find(seats.begin(), seats.end(), colour) == seats.end()) {
            absent = colour;
        }
    }
    const size_t firstMove = Find("move");

    // Each row changes one thing and returns the line where the replay must notice it, which is
    // not always the line changed.
    const std::vector<Corruption> table = {
        {"a line that is no JSON",
         [&](auto& l) {
             // Half of the line leaves its object unclosed, so it no longer parses.
             l[firstRoll] = l[firstRoll].substr(0, l[firstRoll].size() / 2);
             return static_cast<int>(firstRoll + 1);
         },
         "not a JSON object"},
        {"a roll out of 1..6",
         [&](auto& l) { return edit(l, firstRoll, [](Json& j) { j["value"] = 7; }); },
         "a roll of 7 (a die shows 1..6)"},
        {"a seat not in the match",
         [&](auto& l) { return edit(l, firstRoll, [&](Json& j) { j["seat"] = absent; }); },
         "a seat not in the match"},
        {"an event nobody knows",
         [&](auto& l) { return edit(l, firstRoll, [](Json& j) { j["e"] = "teleport"; }); },
         "no event named \"teleport\""},
        {"a token out of the yard without a six",
         [&](auto& l) {
             edit(l, six, [](Json& j) { j["value"] = 5; });
             return static_cast<int>(six + 2);  // the move after it: the rules give a pass
         },
         "where the rules give"},
        {"a yard token moved by less than six",
         [&](auto& l) { return edit(l, stuck, [&](Json& j) { j["token"] = stuckToken; }); },
         "cannot move with a|the rules give"},
        {"a move that lands elsewhere",
         [&](auto& l) { return edit(l, firstMove, [](Json& j) { j["square"] = "T40"; }); },
         "the rules give"},
        {"a roll for the wrong seat",
         [&](auto& l) {
             // Swaps in the other of the first two seats. Both belong to the match, so the refusal
             // must be about whose turn it is and not about an unknown seat.
             const std::string seat = Json::parse(l[firstRoll])["seat"];
             const Json setup = Json::parse(l[0]);
             return edit(l, firstRoll, [&](Json& j) {
                 j["seat"] = setup["seats"][0] == seat ? setup["seats"][1] : setup["seats"][0];
             });
         },
         "'s turn"},
        {"a record that stops before the match ends",
         [&](auto& l) {
             l.resize(l.size() / 2);
             return static_cast<int>(l.size());
         },
         "before the match does"},
        {"a record that goes on after the end",
         [&](auto& l) {
             // The added line is a copy of a good roll, so only its place after the end is wrong.
             l.push_back(l[firstRoll]);
             return static_cast<int>(l.size());
         },
         "the record goes on"},
        {"no setup line first",
         [&](auto& l) {
             l.erase(l.begin());
             return 1;
         },
         "begins with its setup line"},
    };
    for (const Corruption& c : table) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each row, so that corruptions do not add up.
        std::vector<std::string> lines = lines_;
        const int line = c.change(lines);
        const std::string path = TempFile("replay-corrupt.jsonl");
        WriteLines(path, lines);
        const std::string at = "line " + std::to_string(line) + ": ";

        int status = 0;
        std::string error;
        test::ScratchFolder folder("replay");
        std::unique_ptr<Program> p =
            Program::Create(ReplayOf(path), {folder.path(), folder.path()}, status, error);
        // A record can be refused in two places: while the program is created, which gives no
        // program but a status and an error, or while it plays, which ends with status 1 and a
        // failure in the replay. Either is accepted, with the same line and reason.
        if (!p) {
            EXPECT_EQ(status, 1);
            EXPECT_NE(error.find(at), std::string::npos) << error;
            EXPECT_TRUE(c.Gives(error)) << error;
            continue;
        }
        std::optional<int> exited;
        for (int i = 0; i < MAX_FRAMES && !exited; ++i) exited = p->Frame();
        EXPECT_EQ(exited, 1);
        ASSERT_TRUE(p->replay()->failed());
        EXPECT_NE(p->replay()->failure().find(at), std::string::npos) << p->replay()->failure();
        EXPECT_TRUE(c.Gives(p->replay()->failure())) << p->replay()->failure();
    }
}

TEST_F(CorruptedRecordTest, AFileThatCannotBeReadEndsWithStatus2) {
    // Status 2 keeps an unreadable file apart from a record that was read and refused, which gives
    // 1 in the test above.
    int status = 0;
    std::string error;
    test::ScratchFolder folder("replay");
    EXPECT_FALSE(Program::Create(ReplayOf(TempFile("no-such-record.jsonl")),
                                 {folder.path(), folder.path()}, status, error));
    EXPECT_EQ(status, 2);
    EXPECT_NE(error.find("cannot read the record"), std::string::npos) << error;
}

TEST_F(CorruptedRecordTest, APictureIsTakenWithTheBoardAfterTheMoveAskedFor) {
    const std::string picture = TempFile("replay-at-move.png");
    // Clears what an earlier run may have left, so that the file found at the end was written by
    // this one.
    fs::remove(picture);
    Options o = ReplayOf(path_);
    o.headless = false;
    o.screenshot = picture;
    o.atMove = 12;
    test::ProgramHarness h(o);
    h.StepUntil([&h] { return h.exited().has_value(); }, MAX_FRAMES);
    EXPECT_EQ(h.exited(), 0);
    EXPECT_EQ(h.program().replay()->moves(), 12);
    EXPECT_TRUE(fs::exists(picture));
}

TEST_F(CorruptedRecordTest, AWatchedReplayPausesStepsAndChangesSpeedByItsKeys) {
    testing::internal::CaptureStdout();
    std::optional<int> status;
    {
        test::ProgramHarness h(ReplayOf(path_));
        // The replay belongs to the program inside the harness, so this reference must not be used
        // after the block.
        Replay& r = *h.program().replay();
        r.SetPace(Replay::Pace::Watch);
        EXPECT_TRUE(h.StepUntil([&r] { return r.moves() > 0; }, 20000));

        EXPECT_TRUE(r.OnKey(platform::Key::Space));
        h.Step(400);  // what was under way ends
        // Read only after the 400 frames, because a move begun before the pause may still finish
        // and be counted.
        const int held = r.moves();
        h.Step(600);
        EXPECT_EQ(r.moves(), held) << "a paused replay goes on";
        const auto banner = [&h] {
            // Looked up afresh on each call. Without the object it returns a text of its own, so a
            // comparison fails readably instead of following a null pointer.
            platform::Device::Scope scope(h.device());
            const platform::GameObject* o = h.device().Find("ReplayStatus");
            return o ? o->GetComponent<platform::Text>()->text : std::string("(no banner)");
        };
        // The two escaped bytes are the UTF-8 form of the middle dot.
        EXPECT_EQ(banner(), "REPLAY  \xC2\xB7  move " + std::to_string(held) + " of " +
                                std::to_string(r.recordedMoves()) + "  \xC2\xB7  paused");
        // One line at a time, until the next move has been played.
        for (int i = 0; i < 8 && r.moves() == held; ++i) {
            // One press may play a line that is no move, such as a roll, so up to eight are
            // allowed; the loop stops as soon as the count changes, which keeps it at one more
            // than held.
            EXPECT_TRUE(r.OnKey(platform::Key::Right));
            h.Step(240);
        }
        EXPECT_EQ(r.moves(), held + 1);

        EXPECT_TRUE(r.OnKey(platform::Key::Space));
        for (int i = 0; i < 8; ++i) r.OnKey(platform::Key::Plus);
        EXPECT_EQ(r.speed(), 16.0f);
        // False means that the replay leaves this key alone.
        EXPECT_FALSE(r.OnKey(platform::Key::Num1));
        h.Step(600);
        EXPECT_GT(r.moves(), held + 1) << "the replay goes on at speed";
        // The escape is the UTF-8 multiplication sign. The literal is split because the digits 1
        // and 6 would otherwise be read as part of the hex escape.
        EXPECT_NE(banner().find("\xC3\x97"
                                "16"),
                  std::string::npos)
            << banner();
        // The rest as fast as it goes: the board ends as the match did.
        r.SetPace(Replay::Pace::Fast);
        h.StepUntil([&h] { return h.exited().has_value(); }, MAX_FRAMES);
        status = h.exited();
        EXPECT_EQ(r.moves(), r.recordedMoves());
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    // Searched for in the raw output, so pausing, stepping and changing speed must not have
    // altered the final board.
    EXPECT_NE(out.find(played_["boardHash"].get<std::string>()), std::string::npos) << out;
}

}  // namespace
