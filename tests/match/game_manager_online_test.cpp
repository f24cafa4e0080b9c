// The parts of an online match that one device decides by itself, on a real match scene
// outside any room: what it shows when a seat leaves, how it reads a second report of one
// departure, and how it takes the host's board. The room's side is in
// tests/online/online_match_test.cpp.
#include <algorithm>
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "match/board_positions.h"
#include "match/match_fixture.h"
#include "match/node.h"
#include "match/square_names.h"
#include "rules/board_digest.h"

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

// A move that ends plays the inputs that waited for it, and the first of them can start the
// next move at once, before the ending move's routine has returned. That move still holds back
// what comes after it: a device behind the room must not take the next value as late.
TEST_F(GameManagerOnlineTest, AMoveStartedAsTheLastOneEndsHoldsBackTheInputsAfterIt) {
    GameManager& g = gm();
    const auto hostInput = [&](int value, int roll) {
        GameManager::RoomInput in;
        in.kind = GameManager::RoomInputKind::AutoValue;
        in.sender = 1;
        in.fromHost = true;
        in.arg = value;
        in.roll = roll;
        g.TakeRoomInput(in);
    };
    ASSERT_EQ(g.players[0]->playerType, RED);
    ASSERT_EQ(g.players[1]->playerType, GREEN);
    // GREEN has a token on its start square.
    Token& green = g.players[1]->tokens[0];
    green.tokenStatus = TokenStatus::FREE_TO_MOVE;
    m.h->Find(squares::SquareNameAt(GREEN, 0))->GetComponent<Node>()->AddPlayer(&green);
    hostInput(6, 0);  // a token out of RED's yard, and another roll
    ASSERT_TRUE(m.h.StepUntil(
        [&] { return g.rollsPlayed() == 1 && g.phase() == TurnPhase::WaitingForRoll; }));
    hostInput(3, 1);  // three squares on; the turn passes to GREEN
    ASSERT_TRUE(m.h.StepUntil([&] { return g.moveInProgress; }));
    hostInput(2, 2);  // GREEN's token two on, started as RED's move ends
    hostInput(5, 3);  // the next seat's roll: it must wait for GREEN's move
    bool heldBack = true;
    ASSERT_TRUE(m.h.StepUntil([&] {
        if (g.rollsPlayed() == 3 && g.phase() == TurnPhase::Moving)
            heldBack = heldBack && g.moveInProgress && g.currentPlayer->playerType == GREEN;
        return g.rollsPlayed() == 4 && g.phase() == TurnPhase::WaitingForRoll;
    }));
    EXPECT_TRUE(heldBack);
    EXPECT_FALSE(m.h.LogContains("has its value already"));
    EXPECT_EQ(SeatPositions(*g.players[0])[0], 3);
    EXPECT_EQ(SeatPositions(*g.players[1])[0], 2);
    EXPECT_EQ(g.PhaseOfFlags(), g.phase());
}

// The host's board arrives while a move runs: it is taken once the move has ended. Every
// token stands on the host's square, listed by that square alone, and the inputs after the
// host's count (one of them played here already) are played on that board.
TEST_F(GameManagerOnlineTest, TheHostsBoardIsTakenAtRestAndTheInputsAfterItsCountArePlayedOnIt) {
    GameManager& g = gm();
    const auto hostInput = [&](int value, int roll) {
        GameManager::RoomInput in;
        in.kind = GameManager::RoomInputKind::AutoValue;
        in.sender = 1;
        in.fromHost = true;
        in.arg = value;
        in.roll = roll;
        g.TakeRoomInput(in);
    };
    auto square = [&](PlayerType colour, int pos) {
        return m.h->Find(squares::SquareNameAt(colour, pos))->GetComponent<Node>();
    };
    ASSERT_EQ(g.players[0]->playerType, RED);
    hostInput(6, 0);  // a token out of RED's yard
    hostInput(4, 1);  // and four squares on
    // Each value is played once the die has tumbled to it.
    ASSERT_TRUE(m.h.StepUntil([&] { return g.moveInProgress && g.InputsPlayed() == 2; }));

    rules::BoardSnapshot host;
    host.inputs = 1;
    host.rollsPlayed = 1;
    host.currentIndex = 1;
    host.digest = 0x1234;
    for (const auto& seat : g.players) host.seats.push_back({seat->playerType, {-1, -1, -1, -1}});
    host.seats[0].positions = {rules::GOAL, 53, 10, rules::YARD};
    host.seats[1].positions = {5, rules::YARD, rules::YARD, rules::YARD};
    platform::net::CallInfo info;
    info.sender.actorNumber = 1;
    info.senderWasMaster = true;
    g.TakeBoardSnapshot(info, rules::EncodeBoard(host));
    EXPECT_FALSE(m.h.LogContains("Took the host's board")) << "taken under a running move";

    ASSERT_TRUE(m.h.StepUntil([&] { return m.h.LogContains("Took the host's board at roll 1"); }));
    // The second input again, now for the host's current seat: its only token out moves on.
    ASSERT_TRUE(m.h.StepUntil([&] { return !g.moveInProgress && g.InputsPlayed() == 2; }));
    EXPECT_EQ(g.rollsPlayed(), 2);
    const std::array<int, TOKENS_PER_PLAYER> red = {rules::GOAL, 53, 10, rules::YARD};
    const std::array<int, TOKENS_PER_PLAYER> green = {9, rules::YARD, rules::YARD, rules::YARD};
    EXPECT_EQ(SeatPositions(*g.players[0]), red);
    EXPECT_EQ(SeatPositions(*g.players[1]), green);
    EXPECT_EQ(SeatPositions(*g.players[2]), host.seats[2].positions);
    EXPECT_EQ(g.CurrentPlayerIndex(), 2) << "a four that moved GREEN's token passes the turn";
    const Player& r = *g.players[0];
    EXPECT_EQ(r.tokens[0].tokenStatus, TokenStatus::WON);
    EXPECT_EQ(r.tokens[1].tokenStatus, TokenStatus::FREE_TO_MOVE);
    EXPECT_EQ(r.tokens[3].tokenStatus, TokenStatus::LOCKED_IN_SPAWN);
    for (const auto& seat : g.players) {
        for (const Token& t : seat->tokens) {
            if (const Node* n = t.GetParentNodeComponent()) {
                EXPECT_EQ(std::count(n->players.begin(), n->players.end(), &t), 1)
                    << ToString(t.tokenType) << " " << t.TokenID;
            }
        }
    }
    EXPECT_TRUE(square(RED, 4)->IsEmpty()) << "the square of the move played before";
    std::vector<rules::SeatBoard> now;
    for (const auto& seat : g.players) now.push_back({seat->playerType, SeatPositions(*seat)});
    EXPECT_EQ(g.boardDigest(), rules::FoldDigest(0x1234, now, 2, 2))
        << "the host's digest, folded on with the move played after it";
}

}  // namespace
