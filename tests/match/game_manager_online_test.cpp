// The parts of an online match that one device decides by itself, on a real match scene
// outside any room: what it shows when a seat leaves, and how it reads a second report of one
// departure. The room's side is in tests/online/online_match_test.cpp.
#include <gtest/gtest.h>

#include "match/match_fixture.h"

namespace {

using enum PlayerType;

// A three-seat online match as member 1 (RED) with RED to play, set up by hand as the host's
// calls would set it up.
class GameManagerOnlineTest : public testing::Test {
  protected:
    GameManagerOnlineTest() : m(MatchSetup{GameMode::online, 3}), scope(m.h.device()) {
        m.h->scenes.Register("MainMenu", [](platform::Device&) {});
        m.h.Step();
        for (RollDiceButton* b : gm().Rolldice) b->SetEnabled(false);
        gm().SetPlayer(1);
        gm().ChangeValues(0);
        gm().SetupGame();
    }
    GameManager& gm() { return m.gm(); }
    bool InMenu() { return m.h->scenes.GetActiveScene().name == "MainMenu"; }

    MatchHarness m;
    platform::Device::Scope scope;
};

TEST_F(GameManagerOnlineTest, TheNoticeOfADepartureHidesFiveSecondsLaterAndTheTurnMovesOn) {
    GameManager& g = gm();
    ASSERT_EQ(g.currentPlayer->playerType, RED);
    EXPECT_FALSE(g.playerLeft->activeSelf());
    g.OnManLeft(RED);
    EXPECT_TRUE(g.playerLeft->activeSelf());
    EXPECT_EQ(g.players.size(), 2u);
    EXPECT_EQ(g.currentPlayer->playerType, GREEN) << "the seat after the leaver plays";
    m.h.StepSeconds(4.9f);
    EXPECT_TRUE(g.playerLeft->activeSelf());
    m.h.StepSeconds(0.2f);
    EXPECT_FALSE(g.playerLeft->activeSelf());
    EXPECT_FALSE(InMenu()) << "two seats play on";

    // A second report of the same departure changes nothing and shows no notice.
    g.OnManLeft(RED);
    EXPECT_TRUE(m.h.LogContains("OnManLeft: RED has already left"));
    EXPECT_FALSE(g.playerLeft->activeSelf());
    EXPECT_EQ(g.players.size(), 2u);
    EXPECT_EQ(g.currentPlayer->playerType, GREEN);
}

TEST_F(GameManagerOnlineTest, ADepartureOutsideTheCurrentTurnShowsTheNoticeAndEndsTheMatch) {
    GameManager& g = gm();
    g.OnManLeft(YELLOW);
    EXPECT_TRUE(g.playerLeft->activeSelf());
    m.h.StepSeconds(2.9f);
    EXPECT_FALSE(InMenu());
    m.h.StepSeconds(0.2f);
    EXPECT_TRUE(InMenu()) << "three seconds later, straight to the menu";
}

}  // namespace
