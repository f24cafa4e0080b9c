// The parts of an online match that one device decides by itself, on a real match scene
// outside any room: what it shows when a seat leaves, and how it reads a second report of one
// departure. The room's side is in tests/online/online_match_test.cpp.
#include <gtest/gtest.h>

#include "match/match_fixture.h"
#include "match/node.h"
#include "match/square_names.h"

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

// A seat that leaves during another seat's turn: the notice shows and the two others play on,
// the current seat keeping its turn even where the leaver sat before it in the order.
TEST_F(GameManagerOnlineTest, ADepartureOutsideTheCurrentTurnShowsTheNoticeAndTheMatchGoesOn) {
    GameManager& g = gm();
    // A roll that moves nothing passes the turn: the seat after the first plays.
    g.SetDiceValue(3);
    const std::shared_ptr<Player> playing = g.currentPlayer;
    ASSERT_EQ(g.CurrentPlayerIndex(), 1);
    const PlayerType before = g.players[0]->playerType;
    const PlayerType after = g.players[2]->playerType;

    g.OnManLeft(before);
    EXPECT_TRUE(g.playerLeft->activeSelf());
    ASSERT_EQ(g.players.size(), 2u);
    EXPECT_EQ(g.currentPlayer, playing) << "the current seat keeps its turn";
    EXPECT_EQ(g.players[g.CurrentPlayerIndex()], playing);
    EXPECT_EQ(g.phase(), TurnPhase::WaitingForRoll);
    m.h.StepSeconds(3.5f);
    EXPECT_FALSE(InMenu()) << "two seats play on";

    g.SetDiceValue(3);
    EXPECT_EQ(g.currentPlayer->playerType, after) << "then the seat after it";
}

// The last seat but one leaves: the match is over, and three seconds later this device is in
// the menu.
TEST_F(GameManagerOnlineTest, WithOneSeatLeftTheMatchEndsForIt) {
    GameManager& g = gm();
    g.OnManLeft(YELLOW);
    g.OnManLeft(GREEN);
    m.h.StepSeconds(2.9f);
    EXPECT_FALSE(InMenu());
    m.h.StepSeconds(0.2f);
    EXPECT_TRUE(InMenu()) << "three seconds later, straight to the menu";
}

// The current seat leaves with its choice open: the squares it had marked are no choice for
// the seat that plays on, even where that seat's own tokens stand.
TEST_F(GameManagerOnlineTest, ASeatLeavingWithItsChoiceOpenLeavesNoChoiceBehind) {
    GameManager& g = gm();
    auto square = [&](int pos) {
        return m.h->Find(squares::SquareNameAt(RED, pos))->GetComponent<Node>();
    };
    auto put = [](Token& t, Node* n) {
        t.tokenStatus = TokenStatus::FREE_TO_MOVE;
        n->AddPlayer(&t);
    };
    Node* shared = square(8);
    put(g.GetPlayerFromPlayerType(RED)->tokens[0], shared);
    put(g.GetPlayerFromPlayerType(RED)->tokens[1], square(20));
    put(g.GetPlayerFromPlayerType(GREEN)->tokens[0], shared);
    g.SetDiceValue(3);  // outside a room the value arrives here at once
    ASSERT_EQ(g.phase(), TurnPhase::Choosing);

    g.OnManLeft(RED);
    EXPECT_EQ(g.currentPlayer->playerType, GREEN);
    EXPECT_FALSE(shared->interactable);
    EXPECT_EQ(g.phase(), TurnPhase::WaitingForRoll);
    EXPECT_EQ(g.PhaseOfFlags(), TurnPhase::WaitingForRoll);
}

}  // namespace
