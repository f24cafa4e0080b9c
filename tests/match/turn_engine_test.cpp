// The turn engine and the automatic choice on a real match scene, with tokens placed by hand.
#include <algorithm>

#include <gtest/gtest.h>

#include "match/match_fixture.h"
#include "match/node.h"
#include "match/spawn_node.h"
#include "match/square_names.h"
#include "match/token_component.h"

namespace {

// Plays single turns on a real match scene by placing tokens, forcing a die value and then reading
// positions, turn owner and recorded lines. SetUp lets the match reach an idle moment before a
// test takes over. From there the usual order is Put for the tokens, Roll to begin the turn, a tap
// where several tokens can move, and Settle to run frames until the move is done. Positions count
// along each colour's own path, from -1 in the yard through 0 on leaving it to 56 at the goal. The
// last test builds its own harness instead, because it needs the match before its intro is
// dismissed.
class TurnEngine : public ::testing::Test {
  protected:
    // The last value is the seed, fixed at 5. The mode is a parameter so that a derived fixture
    // can run the same helpers in another kind of match.
    explicit TurnEngine(GameMode mode = GameMode::vsai) : m({mode, 4, 2, false, false, false, 5}) {}

    void SetUp() override {
        scope = std::make_unique<platform::Device::Scope>(m.h.device());
        m.h.Step();  // set-up runs in the first frame
        g = &m.gm();
        // Wait until the first roll has been evaluated and nothing moves, then take over.
        ASSERT_TRUE(m.h.StepUntil([this] { return !g->dice->isRolling && !g->moveInProgress; }));
    }

    Player& Seat(PlayerType t) { return *g->GetPlayerFromPlayerType(t); }
    // The same number means different squares for different colours. The lookup is not checked for
    // null, so the position must exist on that colour's path.
    Node* Square(PlayerType colour, int pos) {
        return m.h->Find(squares::SquareNameAt(colour, pos))->GetComponent<Node>();
    }
    // Puts a token at a position of its path (-1: its yard).
    void Put(Token& t, int pos) {
        // The token must leave its old square's list first, or that square would still count it as
        // standing there after the move by hand.
        if (Node* n = t.GetParentNodeComponent()) n->RemovePlayer(&t);
        if (pos < 0) {
            t.Despawn();
            return;
        }
        Node* square = Square(t.tokenType, pos);
        // The status has to agree with the square: a token put on the goal counts as home, and one
        // taken back from the goal becomes movable again.
        t.tokenStatus =
            pos == squares::GOAL_POSITION ? TokenStatus::WON : TokenStatus::FREE_TO_MOVE;
        square->AddPlayer(&t);
        // Adding the token to the square's list is followed by setting its place and size
        // directly, so no animation has to run before the turn starts.
        t.tokenTransform->transform.SetPosition(square->GetPosition());
        t.tokenTransform->transform.localScale = t.originalScale;
    }
    // Makes colour the seat to play with a die value, as if its roll had just ended.
    void Roll(PlayerType colour, int value) {
        g->currentPlayer = g->GetPlayerFromPlayerType(colour);
        // The player pointer and the index describe the same seat and are set together, the index
        // being the seat's distance from the start of the list.
        g->SetCurrentPlayerIndex(
            static_cast<int>(std::find(g->players.begin(), g->players.end(), g->currentPlayer) -
                             g->players.begin()));
        g->dice->value = value;
        g->waitingForRoll = false;
        // Evaluates the value at once, so a pass or an automatic move may already have begun when
        // Roll returns.
        g->BeginTurn();
    }
    // Runs frames until no move or roll is under way.
    void Settle(float dt = test::Harness::STEP) {
        // Waits on the move flag alone. The two extra frames afterwards let whatever follows the
        // move run before a test looks at the result.
        ASSERT_TRUE(m.h.StepUntil([this] { return !g->moveInProgress; }, 20000, dt));
        m.h.Step(2, dt);
    }
    PlayerType Local() const { return g->mePlayer; }
    // The first seat in list order that is not the local one. With no such seat it falls back to
    // the local player.
    PlayerType Computer() const {
        for (const auto& p : g->players) {
            if (p->playerType != g->mePlayer) return p->playerType;
        }
        return g->mePlayer;
    }
    int Pos(const Token& t) const { return MatchRecord::PathPosition(t); }

    MatchHarness m;
    // Declared after the harness so that it is destroyed first, while the device it was made from
    // still exists.
    std::unique_ptr<platform::Device::Scope> scope;
    GameManager* g = nullptr;
};

class PassAndPlay : public TurnEngine {
  protected:
    PassAndPlay() : TurnEngine(GameMode::local) {}
};

}  // namespace

TEST_F(TurnEngine, NothingToMovePassesTheTurnAtOnce) {
    const PlayerType me = Local();
    // With all tokens in the yard a 5 brings none out, so the turn passes inside this call and no
    // frames need to run.
    Roll(me, 5);
    EXPECT_NE(g->currentPlayer->playerType, me);
    EXPECT_TRUE(g->waitingForRoll);
    EXPECT_EQ(m.lines.back(), std::string("{\"e\":\"pass\",\"seat\":\"") + ToString(me) + "\"}");
}

TEST_F(TurnEngine, SingleMovableTokenMovesWithoutATap) {
    for (PlayerType seat : {Local(), Computer()}) {
        Token& t = Seat(seat).tokens[2];
        Put(t, 10);
        // A 3 releases nothing from the yard, which leaves the token on 10 as the only choice: 10
        // + 3 = 13.
        Roll(seat, 3);
        Settle();
        EXPECT_EQ(Pos(t), 13) << ToString(seat);
        Put(t, -1);
    }
}

TEST_F(TurnEngine, SixWithEveryTokenInTheYardMarksAllAndOnlyLocalTokensDance) {
    const PlayerType me = Local();
    Roll(me, 6);
    for (Token& t : Seat(me).tokens) {
        EXPECT_TRUE(t.originalSpawnNodeComponent->interactable);
        EXPECT_TRUE(t.tokenComponent->arrowMarker->activeSelf());
        EXPECT_TRUE(t.tokenComponent->tokenAnimator->GetBool("Dance"));
    }
    EXPECT_FALSE(g->moveInProgress) << "four choices: the engine waits for a tap";
    ASSERT_TRUE(m.h.Tap(Seat(me).tokens[3].tokenTransform->name));
    Settle();
    // Leaving the yard uses up the whole six: the token stands on 0, not on 6.
    EXPECT_EQ(Pos(Seat(me).tokens[3]), 0);
    EXPECT_EQ(g->currentPlayer->playerType, me) << "a six rolls again";
    for (Token& t : Seat(me).tokens) {
        EXPECT_FALSE(t.tokenComponent->tokenAnimator->GetBool("Dance"));
        EXPECT_FALSE(t.originalSpawnNodeComponent->interactable);
    }

    // A computer seat's tokens are marked but do not dance; it picks token 1 at once.
    const PlayerType ai = Computer();
    Roll(ai, 6);
    for (Token& t : Seat(ai).tokens)
        EXPECT_FALSE(t.tokenComponent->tokenAnimator->GetBool("Dance"));
    // No tap comes before this, so the move of tokens[0] below is the engine's own choice.
    Settle();
    EXPECT_EQ(Pos(Seat(ai).tokens[0]), 0);
}

TEST_F(TurnEngine, MoveThatWouldRunPastTheGoalIsNotOffered) {
    const PlayerType me = Local();
    Token& t = Seat(me).tokens[0];
    // The goal is 56, so 54 + 1 = 55 and 54 + 2 = 56 are both allowed, while the 3 further down
    // would need 57.
    for (int v : {1, 2}) {
        Put(t, 54);
        Roll(me, v);
        Settle();
        EXPECT_EQ(Pos(t), 54 + v);
    }
    Put(t, 54);
    Roll(me, 3);
    EXPECT_NE(g->currentPlayer->playerType, me) << "the only token cannot move: the turn passes";
    EXPECT_EQ(Pos(t), 54);
}

TEST_F(TurnEngine, LandingRulesForCaptures) {
    const PlayerType me = Local(), other = Computer();
    struct Case {
        const char* what;
        int landing;  // on the mover's path
        int enemies;  // tokens of the other colour already there
        int friends;  // tokens of the mover's colour already there
        // Whether the landing sends the enemies home, which also decides whether the mover keeps
        // the turn.
        bool captures;
    };
    // T8 is the star eight steps after RED's start; the positions below are taken along the
    // mover's own path, so the safe square is its position 8.
    const Case cases[] = {{"ordinary square, two enemies", 20, 2, 0, true},
                          {"safe star square", 8, 1, 0, false},
                          {"own colour only", 20, 0, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Token& t : Seat(me).tokens) Put(t, -1);
        for (Token& t : Seat(other).tokens) Put(t, -1);
        Node* landing = Square(me, c.landing);
        // The enemy counts the shared square from its own start, so its position there is looked
        // up by the square's name.
        const int enemyPos = squares::PositionOf(other, landing->gameObject().name);
        for (int k = 0; k < c.enemies; ++k) Put(Seat(other).tokens[k], enemyPos);
        for (int k = 0; k < c.friends; ++k) Put(Seat(me).tokens[1 + k], c.landing);
        Token& mover = Seat(me).tokens[0];
        // Four steps short of the target, for example 16 for a landing on 20 or 4 for the star on
        // 8, to match the roll of 4.
        Put(mover, c.landing - 4);
        m.h.Step(30);
        Roll(me, 4);
        // Friends on the landing square can move by 4 too, so the engine waits for a choice.
        // Without them the mover is the only candidate and goes by itself. A tap that missed shows
        // up in the position check below.
        if (c.friends > 0) m.h.Tap(mover.tokenTransform->name);
        Settle();
        ASSERT_EQ(Pos(mover), c.landing);
        int left = 0;
        // Adds 1 for each enemy still on the board. A captured one is locked in its yard and drops
        // out of the count.
        for (Token& t : Seat(other).tokens) left += t.tokenStatus == TokenStatus::FREE_TO_MOVE;
        EXPECT_EQ(left, c.captures ? 0 : c.enemies);
        // The mover, its friends and the enemies that were spared: 1 for the capture, 1 + 1 = 2 on
        // the star and 1 + 2 = 3 among its own colour.
        EXPECT_EQ(landing->players.size(),
                  static_cast<size_t>(1 + c.friends + (c.captures ? 0 : c.enemies)));
        // The roll is a 4, so the six's extra turn cannot explain the mover keeping its turn.
        EXPECT_EQ(g->currentPlayer->playerType == me, c.captures) << "a capture rolls again";
    }
}

TEST_F(TurnEngine, CaptureHappensAtEveryFrameRate) {
    const PlayerType me = Local(), other = Computer();
    // The frame lasts about 33, 17 and 7 ms in turn, so the token covers a different distance per
    // frame on its way from 12 to 17.
    for (float fps : {30.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        for (Token& t : Seat(me).tokens) Put(t, -1);
        for (Token& t : Seat(other).tokens) Put(t, -1);
        Node* landing = Square(me, 17);
        Put(Seat(other).tokens[0], squares::PositionOf(other, landing->gameObject().name));
        Token& mover = Seat(me).tokens[0];
        Put(mover, 12);
        m.h.Step(10, 1 / fps);
        Roll(me, 5);
        Settle(1 / fps);
        EXPECT_EQ(Pos(mover), 17);
        // The status is already back to the yard when the move ends, though the return on screen
        // needs the extra time stepped below.
        EXPECT_EQ(Seat(other).tokens[0].tokenStatus, TokenStatus::LOCKED_IN_SPAWN);
        // The victim is back on its yard slot after the return, drawn again but for its base.
        m.h.StepSeconds(1.2f, 1 / fps);
        EXPECT_EQ(Seat(other).tokens[0].tokenTransform->transform.localScale,
                  Seat(other).tokens[0].originalScale);
        EXPECT_TRUE(Seat(other)
                        .tokens[0]
                        .tokenTransform->transform.Find("Model/Body")
                        ->gameObject()
                        .activeSelf());
    }
}

TEST_F(TurnEngine, PassingOverAnOccupiedSquareHopsOverIt) {
    const PlayerType me = Local(), other = Computer();
    // Square 22 lies halfway between the start on 20 and the landing on 24, so the enemy there is
    // passed and not landed on.
    Node* between = Square(me, 22);
    Put(Seat(other).tokens[0], squares::PositionOf(other, between->gameObject().name));
    Token& mover = Seat(me).tokens[0];
    Put(mover, 20);
    Roll(me, 4);
    float highest = 0;
    // Steps frame by frame instead of using Settle, because the height must be sampled while the
    // token is in the air.
    while (g->moveInProgress) {
        highest = std::max(highest, mover.tokenTransform->transform.position().y);
        m.h.Step();
    }
    EXPECT_GT(highest, between->GetPosition().y + 0.5f * between->offset.y)
        << "it went over the top";
    EXPECT_EQ(Seat(other).tokens[0].tokenStatus, TokenStatus::FREE_TO_MOVE)
        << "passing captures nothing";
}

TEST_F(TurnEngine, TokenHomeRollsAgainUnlessItCompletesTheSeat) {
    const PlayerType me = Local();
    Player& seat = Seat(me);
    Put(seat.tokens[0], 53);
    // 53 + 3 = 56 is an exact arrival. The roll is no six and nothing is captured, so the second
    // turn comes from reaching home alone.
    Roll(me, 3);
    Settle();
    EXPECT_EQ(seat.tokens[0].tokenStatus, TokenStatus::WON);
    EXPECT_EQ(g->currentPlayer->playerType, me);

    // Put marks these two as home, which leaves the last token as the seat's only one still to
    // move: 52 + 4 = 56.
    for (int k = 1; k < 3; ++k) Put(seat.tokens[k], 56);
    Put(seat.tokens[3], 52);
    Roll(me, 4);
    Settle();
    EXPECT_TRUE(seat.HasWon());
    EXPECT_NE(g->currentPlayer->playerType, me) << "the completing token passes the turn";
    EXPECT_EQ(g->winningTypeList, std::vector<PlayerType>{me});
}

TEST_F(TurnEngine, SecondMoveWhileOneRunsIsRefused) {
    const PlayerType me = Local();
    Token& a = Seat(me).tokens[0];
    Token& b = Seat(me).tokens[1];
    Put(a, 10);
    Put(b, 30);
    Roll(me, 2);
    // Both tokens could move by 2, so the turn is waiting for a choice. This call raises the move
    // flag before it returns, which is why the next one is turned away with no frame between them.
    g->PlayWithChosenToken(&a);
    g->PlayWithChosenToken(&b);
    EXPECT_TRUE(m.h.LogContains("A move is already running"));
    Settle();
    EXPECT_EQ(Pos(a), 12);
    EXPECT_EQ(Pos(b), 30);
}

// A played-back match takes every choice from its record: taps on a marked square, yard slot or
// token choose nothing, and the same taps choose once the replay is over.
TEST_F(TurnEngine, DuringAReplayTapsOnTheBoardChooseNothing) {
    const PlayerType me = Local();
    Player& seat = Seat(me);
    Put(seat.tokens[0], 5);
    Put(seat.tokens[1], 10);
    // A six makes all three kinds of tap below valid choices: the two tokens on the board and one
    // still in the yard.
    Roll(me, 6);
    ASSERT_EQ(g->phase(), TurnPhase::Choosing);
    // A static flag, so it outlives this fixture and would affect later tests. The checks up to
    // its reset are EXPECTs, which do not leave the test early.
    GameManager::replaying = true;
    Square(me, 5)->OnTap();
    seat.tokens[2].originalSpawnNodeComponent->OnTap();
    seat.tokens[1].tokenComponent->OnTap();
    EXPECT_FALSE(g->moveInProgress);
    EXPECT_EQ(g->phase(), TurnPhase::Choosing);
    EXPECT_EQ(Pos(seat.tokens[0]), 5);
    EXPECT_EQ(seat.tokens[2].tokenStatus, TokenStatus::LOCKED_IN_SPAWN);

    GameManager::replaying = false;
    // The very tap that was ignored above now starts the move, 5 + 6 = 11.
    Square(me, 5)->OnTap();
    EXPECT_EQ(g->phase(), TurnPhase::Moving);
    Settle();
    EXPECT_EQ(Pos(seat.tokens[0]), 11);
    EXPECT_EQ(g->phase(), TurnPhase::WaitingForRoll) << "a six rolls again";
}

TEST_F(TurnEngine, AutomaticChoiceFollowsTheScores) {
    const PlayerType ai = Computer(), me = Local();
    Player& seat = Seat(ai);
    // A six with a token in the yard and one on the board: the yard token comes out.
    Put(seat.tokens[0], 5);
    Roll(ai, 6);
    Settle();
    // The yard tokens start at tokens[1], and the first of them is taken over moving tokens[0] on
    // to 11.
    EXPECT_EQ(Pos(seat.tokens[1]), 0);
    EXPECT_EQ(Pos(seat.tokens[0]), 5);

    // Two tokens that may both move: the first in token order, even if the other could capture.
    for (Token& t : seat.tokens) Put(t, -1);
    Put(seat.tokens[0], 20);
    Put(seat.tokens[1], 30);
    Node* target = Square(ai, 33);
    // Stands where tokens[1] would land, 30 + 3 = 33, and so offers a capture that the choice must
    // pass over.
    Put(Seat(me).tokens[0], squares::PositionOf(me, target->gameObject().name));
    Roll(ai, 3);
    Settle();
    EXPECT_EQ(Pos(seat.tokens[0]), 23);
    EXPECT_EQ(Pos(seat.tokens[1]), 30);
    // Scores stay on the tokens after the move. The chosen token holds 25, and tokens[2], which
    // cannot leave the yard on a 3, holds 0.
    EXPECT_EQ(seat.tokens[0].tokenscore, 25);
    EXPECT_EQ(seat.tokens[2].tokenscore, 0);
}

TEST_F(PassAndPlay, AnySeatTapsItsOwnTokensOnItsTurn) {
    for (const auto& p : g->players) {
        Token& a = p->tokens[0];
        Token& b = p->tokens[1];
        Put(a, 3);
        Put(b, 7);
        Roll(p->playerType, 2);
        // Two tokens can move, so even in this mode the engine has to wait. The second is tapped
        // to show that the tap decides, not token order.
        ASSERT_FALSE(g->moveInProgress);
        ASSERT_TRUE(m.h.Tap(b.tokenTransform->name));
        Settle();
        EXPECT_EQ(Pos(b), 9) << ToString(p->playerType);
        // Clears the board for the next seat, whose path shares squares with this one.
        Put(a, -1);
        Put(b, -1);
    }
}

TEST_F(TurnEngine, MatchEndingUnderAMoveStopsIt) {
    const PlayerType me = Local();
    Token& t = Seat(me).tokens[0];
    Put(t, 10);
    Roll(me, 5);
    // Three frames are enough to start the move but not to finish its five steps, so the match
    // ends with the token on its way.
    m.h.Step(3);
    ASSERT_TRUE(g->moveInProgress);
    g->EndGame();
    const size_t linesAtEnd = m.lines.size();
    // The move flag must still drop after the end of the match, or this wait would fail.
    Settle();
    EXPECT_EQ(m.lines.size(), linesAtEnd) << "nothing is recorded after the end";
    EXPECT_NE(t.GetParentNodeComponent(), nullptr) << "the token rests on a square";
    const int pos = Pos(t);
    // The token may stop on any square after its start and up to its full target, 10 + 5 = 15.
    EXPECT_GT(pos, 10);
    EXPECT_LE(pos, 15);
}

TEST(VariantIntroTest, NobodyRollsBeforeTheIntroIsDismissed) {
    // Seeds until a computer seat opens a turn-limited match.
    for (uint64_t seed = 1; seed < 40; ++seed) {
        MatchHarness m({GameMode::vsai, 2, 2, false, true, false, seed});
        platform::Device::Scope scope(m.h.device());
        m.h.Step();
        GameManager& g = m.gm();
        // The seed decides who opens, and a match opened by the local player says nothing about
        // the computer waiting.
        if (g.currentPlayer->playerType == g.mePlayer) continue;
        m.h.StepSeconds(5);
        EXPECT_FALSE(g.dice->isRolling);
        // The dice flag shows only this moment. The record would also reveal a roll that had begun
        // and ended during the 5 s.
        EXPECT_EQ(std::count_if(
                      m.lines.begin(), m.lines.end(),
                      [](const std::string& l) { return l.find("\"roll\"") != std::string::npos; }),
                  0);
        ASSERT_TRUE(m.h.Tap("StartVariantButton"));
        m.h.Step(2);
        EXPECT_TRUE(g.dice->isRolling) << "the computer opens once the intro is gone";
        // One suitable seed is enough. Reaching the end of the loop means that none was found,
        // which counts as a failure and not as a silent pass.
        return;
    }
    FAIL() << "no seed where the computer opens";
}
