// The prompts of the match: the hints come one at a time, the six hint answers the local seat's
// own six, and a roll from the ROLL button answers the hints that ask for a roll.
#include "match/match_prompts.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "match/match_fixture.h"
#include "support/harness.h"

namespace {

bool Up(const platform::GameObject* o) {
    return o && o->activeSelf();
}

}  // namespace

TEST(HintSlotTest, DrawsTheFirstPromptThatIsUpAndTheOthersWhenItGoes) {
    test::Harness h;
    HintSlot* slot = nullptr;
    platform::GameObject* prompts[3] = {};
    platform::GameObject* looks[3] = {};
    h.BuildScene("Prompts", [&](platform::Device& d) {
        slot = d.CreateObject("Slot")->AddComponent<HintSlot>();
        for (int i = 0; i < 3; ++i) {
            prompts[i] = d.CreateObject("Prompt" + std::to_string(i), &slot->transform());
            looks[i] = d.CreateObject("Look" + std::to_string(i), &prompts[i]->transform);
            slot->prompts.push_back({prompts[i], looks[i], nullptr, nullptr, nullptr});
        }
    });
    auto drawn = [&] {
        h.Step();
        std::string s;
        for (int i = 0; i < 3; ++i) s += looks[i]->activeInHierarchy() ? "x" : "-";
        return s;
    };
    EXPECT_EQ(drawn(), "x--");
    prompts[0]->SetActive(false);
    EXPECT_EQ(drawn(), "-x-");
    EXPECT_EQ(slot->shown(), prompts[1]);
    prompts[2]->SetActive(false);
    prompts[1]->SetActive(false);
    EXPECT_EQ(drawn(), "---");
    EXPECT_EQ(slot->shown(), nullptr);
    prompts[2]->SetActive(true);
    EXPECT_EQ(drawn(), "--x");
    prompts[0]->SetActive(true);
    EXPECT_EQ(drawn(), "x--") << "the first comes first again";
    EXPECT_TRUE(prompts[2]->activeSelf()) << "the game's own state of a waiting prompt stays";

    // A prompt that does not fit the moment is passed over.
    bool fits = false;
    slot->prompts[0].fits = [&fits] { return fits; };
    EXPECT_EQ(drawn(), "--x");
    fits = true;
    EXPECT_EQ(drawn(), "x--");
}

// Checked after every frame of a match: the six hint is up only on the local seat's turn, after
// its die has stopped on a six, and it does come up.
TEST(SixHintTest, ComesOnlyAfterTheLocalSeatsOwnSix) {
    for (uint64_t seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        MatchSetup setup;
        setup.seed = seed;
        MatchHarness m(setup);
        platform::Device::Scope scope(m.h.device());
        GameManager& g = m.gm();
        int shown = 0, wrong = 0;
        // The hint shows once a match: watched until it has come and gone.
        for (int i = 0; i < 400000 && !g.gameOver && !(shown > 0 && !Up(g.tutorialHint2)); ++i) {
            m.robot->Tick();
            m.h.Step();
            if (!Up(g.tutorialHint2)) continue;
            ++shown;
            const bool own = g.currentPlayer && g.currentPlayer->playerType == g.mePlayer &&
                             !g.dice->isRolling && g.dice->value == 6;
            if (!own && wrong++ < 3) {
                ADD_FAILURE() << "the six hint is up with " << ToString(g.currentPlayer->playerType)
                              << " to play, the die " << (g.dice->isRolling ? "rolling" : "still")
                              << " on " << g.dice->value;
            }
        }
        EXPECT_GT(shown, 0) << "the local seat rolled a six at some time";
    }
}

TEST(RollButtonTest, ARollFromTheButtonAnswersTheHintsThatAskForOne) {
    MatchSetup setup;
    setup.seed = 4;
    MatchHarness m(setup);
    platform::Device::Scope scope(m.h.device());
    GameManager& g = m.gm();
    ASSERT_TRUE(m.h.StepUntil(
        [&] {
            return g.currentPlayer && g.currentPlayer->playerType == g.mePlayer &&
                   g.waitingForRoll && !g.dice->isRolling &&
                   g.Rolldice[static_cast<int>(g.mePlayer)]->isInteractive;
        },
        20000));
    ASSERT_TRUE(Up(g.tutorialHint1)) << "the local seat's first turn";
    EXPECT_TRUE(Up(g.tutorialHint3));
    ASSERT_TRUE(m.h.Tap("RollDiceButton"));
    EXPECT_TRUE(g.dice->isRolling);
    EXPECT_FALSE(Up(g.tutorialHint1));
    EXPECT_FALSE(Up(g.tutorialHint3));
    EXPECT_FALSE(Up(g.RollDice)) << "the glow that invites the first press goes";
}
