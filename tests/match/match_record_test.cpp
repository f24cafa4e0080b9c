// The record of a match names its variant and why it ended; each match of a program gets its own
// record; the match's reports reach the device's listeners.
#include "match/match_record.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "match/match_fixture.h"

namespace {

using Json = nlohmann::ordered_json;
using enum PlayerType;

// Returns the first line whose e is the event, or a null Json if there is none. A null Json
// contains no key, so asserting a key also proves that the line was found.
Json Line(const std::vector<std::string>& lines, const std::string& event) {
    for (const std::string& l : lines) {
        Json j = Json::parse(l);
        if (j["e"] == event) return j;
    }
    return Json();
}

// Counts what a listener hears.
struct Counting : MatchListener {
    int started = 0, moves = 0, captures = 0, finishes = 0, ends = 0;
    MatchStart start;
    // Starts at a reason the test does not expect, so the check for finished passes only if
    // OnMatchEnded has set it.
    MatchEndReason reason = MatchEndReason::players_left;
    void OnMatchStarted(const MatchStart& s) override {
        ++started;
        start = s;
    }
    void OnMoveEnded(PlayerType, const std::vector<PlayerType>& captured) override {
        ++moves;
        // Counts tokens, not moves: a move that takes two tokens adds one to moves and two here.
        captures += static_cast<int>(captured.size());
    }
    void OnSeatFinished(PlayerType, int) override { ++finishes; }
    void OnMatchEnded(const std::vector<PlayerType>&, MatchEndReason r) override {
        ++ends;
        reason = r;
    }
};

}  // namespace

TEST(MatchRecordTest, TheSetupLineNamesTheVariantAndTheRecordKeepsWhyTheMatchEnded) {
    const struct {
        bool timed, turns;
        // For a plain match this is JSON null: the setup line still has the key, with a null
        // value.
        Json variant;
        MatchEndReason reason;
    } cases[] = {
        {false, false, nullptr, MatchEndReason::finished},
        {true, false, "timed", MatchEndReason::time},
        {false, true, "turns", MatchEndReason::turns},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant.dump());
        MatchHarness m({GameMode::vsai, 4, 2, c.timed, c.turns, false, 3});
        platform::Device::Scope scope(m.h.device());
        m.h.Step();
        GameManager& g = m.gm();
        g.StartVariantGame();
        // Short variants, so that they run out before anybody is home.
        g.firstVariantTimer = 20;
        // Both limits are set in all three cases, so the plain match also shows that they do not
        // end a match without a variant: it has to play on until finished.
        g.numberOfTurnsSecondVariant = 2;
        ASSERT_TRUE(m.PlayToEnd());
        const Json setup = Line(m.lines, "setup");
        ASSERT_TRUE(setup.contains("variant"));
        EXPECT_EQ(setup["variant"], c.variant);
        // Json is ordered_json here, which keeps keys in the order they were written, so a key's
        // place in the line can be checked.
        EXPECT_EQ(setup.begin().key(), "e");
        EXPECT_EQ(std::next(setup.begin(), 2).key(), "variant") << "after the mode";
        EXPECT_EQ(m.record->variant(), VariantOf(c.timed, c.turns));
        EXPECT_EQ(m.record->reason(), c.reason);
        EXPECT_FALSE(Line(m.lines, "end").contains("reason")) << "the end line is as before";
    }
}

TEST(MatchRecordTest, EachMatchOfAProgramStartsAFreshRecord) {
    test::Harness h;
    platform::Device::Scope scope(h.device());
    std::vector<std::string> lines;
    MatchRecord::current =
        std::make_shared<MatchRecord>([&](const std::string& l) { lines.push_back(l); }, 5);
    MatchRecord& r = *MatchRecord::current.Get();
    MatchRecord::Setup(GameMode::vsai, MatchVariant::timed, {RED, YELLOW}, RED, RED);
    MatchRecord::Roll(RED, 4);
    MatchRecord::End({RED, YELLOW}, MatchEndReason::time);
    // A repeated end must change neither the reason nor the order kept from the first.
    MatchRecord::End({YELLOW, RED}, MatchEndReason::finished);
    EXPECT_EQ(r.reason(), MatchEndReason::time) << "the first end counts";
    EXPECT_EQ(r.order(), (std::vector<PlayerType>{RED, YELLOW}));

    // r still refers to the same object: Setup resets the record in place, so the roll and the end
    // from above are gone and the next End is accepted.
    MatchRecord::Setup(GameMode::local, MatchVariant::none, {RED, GREEN, YELLOW}, RED, GREEN);
    EXPECT_EQ(r.rolls(), 0);
    EXPECT_FALSE(r.ended());
    EXPECT_EQ(r.variant(), MatchVariant::none);
    MatchRecord::End({GREEN, RED, YELLOW}, MatchEndReason::finished);
    EXPECT_TRUE(r.ended());
    EXPECT_EQ(r.reason(), MatchEndReason::finished);
    int ends = 0;
    for (const std::string& l : lines) ends += Json::parse(l)["e"] == "end";
    // End was called three times for two matches, so the repeated call must have written no line.
    EXPECT_EQ(ends, 2);
    // The recorder's callback refers to the local lines, which are destroyed before the harness,
    // so it is detached first.
    MatchRecord::current = nullptr;
}

TEST(MatchRecordTest, ListenersHearEveryReportOfAMatchAsTheRecordHasIt) {
    MatchHarness m({GameMode::vsai, 3, 2, false, false, false, 2});
    Counting heard;
    {
        // Listeners belong to the device, so adding one needs its scope. No frame has been stepped
        // yet, and the listener therefore hears the match from its start.
        platform::Device::Scope scope(m.h.device());
        MatchEvents::Add(&heard);
    }
    ASSERT_TRUE(m.PlayToEnd());
    int moves = 0, captures = 0, finishes = 0;
    for (const std::string& l : m.lines) {
        const Json j = Json::parse(l);
        moves += j["e"] == "move";
        finishes += j["e"] == "finish";
        if (j["e"] == "move") captures += static_cast<int>(j["captured"].size());
    }
    EXPECT_EQ(heard.started, 1);
    EXPECT_EQ(heard.start.seats.size(), 3u);
    EXPECT_EQ(heard.start.mode, GameMode::vsai);
    EXPECT_EQ(heard.moves, moves);
    EXPECT_EQ(heard.captures, captures);
    // Without a capture the comparison above would hold as 0 == 0 and show nothing.
    EXPECT_GT(captures, 0);
    EXPECT_EQ(heard.finishes, finishes);
    EXPECT_EQ(heard.ends, 1);
    EXPECT_EQ(heard.reason, MatchEndReason::finished);

    // Without a recorder the listeners still hear the match.
    platform::Device::Scope scope(m.h.device());
    MatchRecord::current = nullptr;
    MatchRecord::Finish(RED, 1);
    EXPECT_EQ(heard.finishes, finishes + 1);
    // The listener was added by address and is destroyed before the harness, so it has to be taken
    // out while both still exist.
    MatchEvents::Remove(&heard);
}
