// The roll controls: the biased choice of the die's value, and who may roll when.
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "match/board_fixture.h"
#include "match/match_fixture.h"
#include "platform/random.h"
#include "platform/ui/image.h"

namespace {

constexpr float ROLL_STEP = 0.2f;  // one face per step

bool InGuaranteeRange(int g) {
    return g >= RollDiceButton::lowerGuaranteedDiceRollValue &&
           g <= RollDiceButton::upperGuaranteedDiceRollValue;
}

// A bare board with RED and GREEN seats and RED's roll control. The match itself is not started,
// so the control never rolls by itself: each test rolls it and reads the die.
class RollBias : public BoardFixture {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        scope = std::make_unique<platform::Device::Scope>(h.device());
        GameManager::gameMode = GameMode::vsai;
        red = AddSeat(PlayerType::RED);
        green = AddSeat(PlayerType::GREEN);
        control = h->CreateObject("RollDice-RED")->AddComponent<RollDiceButton>();
        control->playerType = PlayerType::RED;
        control->diceCube = gm->dice;
        h.Step();  // the control's Start draws its allowance
    }

    // Puts RED's tokens and GREEN's tokens on track squares (RED's path positions).
    void Board(const std::vector<int>& redSquares, const std::vector<int>& greenSquares) {
        for (size_t k = 0; k < redSquares.size(); ++k)
            Place(red->tokens[k], graph.track[redSquares[k]]);
        for (size_t k = 0; k < greenSquares.size(); ++k) {
            Place(green->tokens[k], graph.track[greenSquares[k]]);
        }
    }

    // Rolls RED's control once and returns the faces shown, one per step, the last one the
    // result.
    std::vector<int> Roll() {
        control->RolllDiceRPC();
        std::vector<int> faces{gm->dice->value};
        for (int i = 0; i < 100; ++i) {
            h.Step(1, ROLL_STEP);
            if (!gm->dice->isRolling) return faces;
            faces.push_back(gm->dice->value);
        }
        ADD_FAILURE() << "the roll did not end";
        return faces;
    }

    std::unique_ptr<platform::Device::Scope> scope;
    std::shared_ptr<Player> red, green;
    RollDiceButton* control = nullptr;
};

}  // namespace

// G is drawn when a control starts, when a chance six resets it and when a forced six does.
TEST_F(RollBias, AllowanceIsDrawnFromFourToEightInclusive) {
    Board({10}, {});
    gm->dice->iterations = 1;
    std::vector<RollDiceButton*> started;
    for (int i = 0; i < 300; ++i) {
        started.push_back(
            h->CreateObject("RollDice-" + std::to_string(i))->AddComponent<RollDiceButton>());
    }
    h.Step();
    const std::vector<std::pair<const char*, std::function<int()>>> draws = {
        {"start", [&, i = size_t{0}]() mutable { return started[i++]->guaranteedDiceRollValue; }},
        {"reset",
         [&] {
             control->ResetRiggedRandomValues();
             return control->guaranteedDiceRollValue;
         }},
        {"forced six",
         [&] {
             control->currentDiceRolls = control->guaranteedDiceRollValue = 4;
             Roll();
             return control->guaranteedDiceRollValue;
         }},
    };
    for (const auto& [what, draw] : draws) {
        SCOPED_TRACE(what);
        std::array<int, 9> seen{};
        for (int i = 0; i < 300; ++i) {
            const int g = draw();
            ASSERT_TRUE(InGuaranteeRange(g)) << g;
            ++seen[g];
        }
        for (int g = 4; g <= 8; ++g)
            EXPECT_GT(seen[g], 30) << "G = " << g << " is drawn too rarely";
    }
}

// Without an enemy in reach every roll counts. A roll that shows a six on any face, by chance,
// resets the count and draws a fresh allowance; otherwise the count goes up by one, and the roll
// after G counted rolls is forced to a six. With one face per roll forced sixes are common; with
// the ten faces of the scene chance sixes on a face other than the last are.
TEST_F(RollBias, WithoutEnemyInReachASixComesAtTheLatestOnRollGPlusOne) {
    // A GREEN token seven squares ahead is out of reach, one behind does not count.
    Board({10}, {17, 9});
    for (int iterations : {1, 10}) {
        SCOPED_TRACE(iterations);
        gm->dice->iterations = iterations;
        control->ResetRiggedRandomValues();
        int allowance = control->guaranteedDiceRollValue;
        int sinceSix = 0, forced = 0, chanceResetsBeforeLastFace = 0;
        for (int roll = 0; roll < 1500; ++roll) {
            const int c = control->currentDiceRolls, g = control->guaranteedDiceRollValue;
            const bool forcedDue = c + 1 > g;
            // An out-of-range stand-in for G that takes the same branch: a G in range afterwards
            // can only be a fresh draw.
            control->guaranteedDiceRollValue = forcedDue ? -1 : 50;
            const std::vector<int> faces = Roll();
            ASSERT_EQ(faces.size(), static_cast<size_t>(iterations));
            const bool sixShown = std::count(faces.begin(), faces.end(), 6) > 0;
            const bool allSix = std::count(faces.begin(), faces.end(), 6) == iterations;
            if (forcedDue) {
                ++forced;
                EXPECT_TRUE(allSix) << "forced to six";
            } else if (iterations > 1) {
                EXPECT_FALSE(allSix) << "a free roll, roll " << roll;
            }
            if (sixShown) {
                EXPECT_EQ(control->currentDiceRolls, 0);
                EXPECT_TRUE(InGuaranteeRange(control->guaranteedDiceRollValue));
                if (faces.back() != 6) ++chanceResetsBeforeLastFace;
                sinceSix = 0;
                allowance = control->guaranteedDiceRollValue;
            } else {
                EXPECT_EQ(control->currentDiceRolls, c + 1);
                EXPECT_EQ(control->guaranteedDiceRollValue, 50);
                control->guaranteedDiceRollValue = g;
                ++sinceSix;
                ASSERT_LE(sinceSix, allowance) << "roll " << roll << " should have been a six";
            }
        }
        if (iterations == 1) {
            EXPECT_GT(forced, 20);
        } else {
            EXPECT_GT(chanceResetsBeforeLastFace, 100);
        }
    }
}

TEST_F(RollBias, WithGFourFourFreeRollsThenTheFifthIsForcedToSix) {
    Board({10}, {});
    // One face per roll, so that four free rolls without a six are a matter of a few attempts.
    gm->dice->iterations = 1;
    bool fourFree = false;
    for (int attempt = 0; attempt < 200 && !fourFree; ++attempt) {
        control->currentDiceRolls = 0;
        control->guaranteedDiceRollValue = 4;
        int k = 0;
        while (k < 4 && Roll().back() != 6) EXPECT_EQ(control->currentDiceRolls, ++k);
        fourFree = k == 4;
    }
    ASSERT_TRUE(fourFree);
    // Ten faces for the fifth: a forced roll shows six on every one, chance does not.
    gm->dice->iterations = 10;
    EXPECT_EQ(Roll(), std::vector<int>(10, 6));
    EXPECT_EQ(control->currentDiceRolls, 0);
    EXPECT_TRUE(InGuaranteeRange(control->guaranteedDiceRollValue));
}

// With an enemy in reach at distance d the die shows d with probability 0.33 and otherwise one of
// the five other faces, each with probability 0.67 / 5 = 0.134. Over N = 3000 rolls the share of
// d has a binomial sd of sqrt(0.33 * 0.67 / 3000) = 0.0086 and each other face one of 0.0062; the
// tolerances are 4 sd (0.035 and 0.025), while the mistake of drawing the other value from all
// six faces would give d a share of 0.44. The seed is fixed, so the test does not flicker.
TEST_F(RollBias, WithEnemyInReachTheDieShowsTheDistanceAThirdOfTheTime) {
    struct Case {
        const char* what;
        std::vector<int> redSquares, greenSquares;
        int d;
    };
    const Case cases[] = {
        {"enemy one square ahead", {10}, {11}, 1},
        {"enemy at the edge of reach", {10}, {16}, 6},
        {"the first token in token order that sees one decides", {20, 30}, {24, 31}, 4},
        {"an enemy on a safe square counts the same", {5}, {8}, 3},
    };
    constexpr int N = 3000;
    // The value is chosen before the first face and a fixed roll shows it on every face, so one
    // face per roll is enough here and keeps the 12000 rolls quick.
    gm->dice->iterations = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto* seat : {red.get(), green.get()}) {
            for (Token& t : seat->tokens) {
                if (Node* n = t.GetParentNodeComponent()) n->RemovePlayer(&t);
                t.Despawn();
            }
        }
        Board(c.redSquares, c.greenSquares);
        ASSERT_EQ(red->GetStepsFromNextEnemy(), c.d);
        // At C = G a counted roll would be forced to six and reset the count.
        control->currentDiceRolls = control->guaranteedDiceRollValue = 4;
        std::array<int, 7> count{};
        for (int i = 0; i < N; ++i) {
            // The first draw of the roll decides between d and the others.
            platform::Random probe = h->random;
            const bool showsD = probe.value() <= RollDiceButton::percentageToKillEnemy;
            const std::vector<int> faces = Roll();
            ++count[faces.back()];
            ASSERT_EQ(faces.back() == c.d, showsD) << "roll " << i;
            ASSERT_EQ(control->currentDiceRolls, 4) << "roll " << i;
            ASSERT_EQ(control->guaranteedDiceRollValue, 4) << "roll " << i;
        }
        for (int v = 1; v <= 6; ++v) {
            const double share = count[v] / static_cast<double>(N);
            if (v == c.d) {
                EXPECT_NEAR(share, 0.33, 0.035) << "face " << v;
            } else {
                EXPECT_NEAR(share, 0.67 / 5, 0.025) << "face " << v;
            }
        }
    }
}

namespace {

// A real match scene of four seats, played by the robot where a test needs turns to pass.
class RollControl : public ::testing::TestWithParam<GameMode> {
  protected:
    void SetUp() override {
        m = std::make_unique<MatchHarness>(MatchSetup{GetParam(), 4, 2, false, false, false, 3});
        scope = std::make_unique<platform::Device::Scope>(m->h.device());
        m->h.Step();  // set-up runs in the first frame
        g = &m->gm();
    }

    RollDiceButton* Control(PlayerType t) { return g->Rolldice[static_cast<int>(t)]; }
    RollDiceButton* Current() { return Control(g->currentPlayer->playerType); }
    bool Computer(PlayerType t) const { return GetParam() == GameMode::vsai && t != g->mePlayer; }
    // The current seat waits for its roll and its control has seen that.
    bool WaitsForRoll() {
        return g->waitingForRoll && !g->dice->isRolling && !g->moveInProgress &&
               Current()->isInteractive;
    }
    // Lets the robot play until the condition holds between two frames.
    bool PlayUntil(const std::function<bool()>& condition, int maxFrames = 20000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            m->robot->Tick();
            m->h.Step();
        }
        return condition();
    }
    int Rolls() const {
        return static_cast<int>(std::count_if(
            m->lines.begin(), m->lines.end(),
            [](const std::string& l) { return l.find("\"e\":\"roll\"") != std::string::npos; }));
    }
    // How many log lines read exactly text.
    int LogLines(const std::string& text) {
        const auto& e = m->h.log().Entries();
        return static_cast<int>(std::count_if(
            e.begin(), e.end(), [&](const platform::LogEntry& l) { return l.text == text; }));
    }

    std::unique_ptr<MatchHarness> m;
    std::unique_ptr<platform::Device::Scope> scope;
    GameManager* g = nullptr;
};

std::string ModeName(const testing::TestParamInfo<GameMode>& info) {
    return info.param == GameMode::vsai ? "AgainstTheComputer" : "PassAndPlay";
}

}  // namespace

// Checked after every frame of a stretch of match: the collider and the animation follow the
// control's state, a computer seat's control never reports interactive, hint 3 shows exactly
// while the local control may roll, and the tap-to-start text is gone once it may not.
TEST_P(RollControl, ControlStateAndHintsFollowWhoMayRoll) {
    const PlayerType me = g->mePlayer;
    int localInteractive = 0, otherInteractive = 0, failures = 0;
    const bool played = PlayUntil([&] {
        for (PlayerType t : ALL_COLOURS) {
            RollDiceButton* c = Control(t);
            const bool interactive = c->isInteractive;
            if (t == me) localInteractive += interactive;
            if (t != me) otherInteractive += interactive;
            const bool ok = c->diceRollCollider->enabled == interactive &&
                            c->animator->GetBool("isInteractive") == interactive &&
                            !(interactive && Computer(t));
            if (!ok && failures++ < 5) {
                ADD_FAILURE() << ToString(t) << " interactive " << interactive << ", collider "
                              << c->diceRollCollider->enabled;
            }
        }
        const bool local = Control(me)->isInteractive;
        const bool hintOk =
            g->tutorialHint3->activeSelf() == local && (local || !g->TaptoStart->activeSelf());
        if (!hintOk && failures++ < 5) {
            ADD_FAILURE() << "local interactive " << local << ", hint 3 "
                          << g->tutorialHint3->activeSelf() << ", tap-to-start "
                          << g->TaptoStart->activeSelf();
        }
        return Rolls() >= 40;
    });
    ASSERT_TRUE(played);
    EXPECT_EQ(failures, 0);
    EXPECT_GT(localInteractive, 0);
    if (GetParam() == GameMode::local) {
        EXPECT_GT(otherInteractive, 0) << "in pass-and-play every seat rolls by tap";
    } else {
        EXPECT_EQ(otherInteractive, 0);
    }
}

// A tap reaches the control's own handler whatever its collider says; only the control of the
// seat that may roll acts on it (outside pass-and-play only the local seat's).
TEST_P(RollControl, OnlyTheControlThatMayRollActsOnATap) {
    const PlayerType me = g->mePlayer;
    // Against the computer the local seat; in pass-and-play a seat that is not the local one.
    ASSERT_TRUE(PlayUntil([&] {
        return WaitsForRoll() &&
               (g->currentPlayer->playerType == me) == (GetParam() == GameMode::vsai);
    }));
    const PlayerType current = g->currentPlayer->playerType;
    const int rolls = Rolls();
    for (PlayerType t : ALL_COLOURS) {
        if (t == current) continue;
        ASSERT_TRUE(m->h.Tap(Control(t)->gameObject().name));
        EXPECT_FALSE(g->dice->isRolling) << "tap on " << ToString(t);
        EXPECT_TRUE(g->waitingForRoll);
    }
    ASSERT_TRUE(m->h.Tap(Current()->gameObject().name));
    EXPECT_TRUE(g->dice->isRolling);
    m->h.StepSeconds(2.1f);
    EXPECT_EQ(Rolls(), rolls + 1);
    const auto last = std::find_if(m->lines.rbegin(), m->lines.rend(), [](const std::string& l) {
        return l.find("\"e\":\"roll\"") != std::string::npos;
    });
    ASSERT_NE(last, m->lines.rend());
    EXPECT_NE(last->find(std::string("\"seat\":\"") + ToString(current) + "\""), std::string::npos)
        << *last;
}

// Taps are handled before the controls look at the match again, so a second tap in the same frame
// (the die and the roll button together, or a quick double tap on a slow frame) must find the
// roll already under way.
TEST_P(RollControl, TwoTapsInOneFrameRollOnce) {
    ASSERT_TRUE(
        PlayUntil([&] { return WaitsForRoll() && g->currentPlayer->playerType == g->mePlayer; }));
    const PlayerType me = g->mePlayer;
    const int rolls = Rolls(), counted = Current()->currentDiceRolls;
    m->h->input.PushTapOn(Current()->gameObject());
    m->h->input.PushTapOn(*g->RollDice);
    m->h->input.PushTapOn(Current()->gameObject());
    m->h.Step();
    EXPECT_TRUE(g->dice->isRolling);
    m->h.StepSeconds(2.1f);
    EXPECT_EQ(Rolls(), rolls + 1);
    const int c = Control(me)->currentDiceRolls;
    EXPECT_TRUE(c == 0 || c == counted + 1) << "one roll counted, " << counted << " -> " << c;
}

TEST_P(RollControl, RollButtonLogsAndShowsOrHidesTheRollDiceObject) {
    const bool passAndPlay = GetParam() == GameMode::local;
    ASSERT_TRUE(
        PlayUntil([&] { return WaitsForRoll() && g->currentPlayer->playerType == g->mePlayer; }));
    const std::string line = passAndPlay ? "roll" : "roll Ai";
    const int before = LogLines(line);
    g->RollDice->SetActive(!passAndPlay);
    g->DiceRoll();
    EXPECT_TRUE(g->dice->isRolling);
    EXPECT_EQ(LogLines(line), before + 1);
    EXPECT_EQ(LogLines(passAndPlay ? "roll Ai" : "roll"), 0);
    EXPECT_EQ(g->RollDice->activeSelf(), passAndPlay);
    // While the die rolls nobody is interactive, and the button does nothing.
    m->h.Step();
    g->DiceRoll();
    EXPECT_EQ(LogLines(line), before + 1);
}

TEST_P(RollControl, NobodyRollsOnceTheMatchHasEnded) {
    ASSERT_TRUE(
        PlayUntil([&] { return WaitsForRoll() && g->currentPlayer->playerType == g->mePlayer; }));
    g->gameOver = true;
    m->h.Step();
    const int rolls = Rolls();
    EXPECT_FALSE(Current()->isInteractive);
    EXPECT_FALSE(Current()->diceRollCollider->enabled);
    ASSERT_TRUE(m->h.Tap(Current()->gameObject().name));
    g->DiceRoll();
    EXPECT_FALSE(g->dice->isRolling);
    // Nor does a computer seat (or the next seat of pass-and-play) whose turn it would be.
    g->currentPlayer = g->GetNextPlayer();
    m->h.Step(60);
    EXPECT_FALSE(g->dice->isRolling);
    EXPECT_TRUE(g->waitingForRoll);
    EXPECT_EQ(Rolls(), rolls);
    for (PlayerType t : ALL_COLOURS) EXPECT_FALSE(Control(t)->isInteractive) << ToString(t);
}

INSTANTIATE_TEST_SUITE_P(Modes, RollControl, testing::Values(GameMode::vsai, GameMode::local),
                         ModeName);

namespace {

// Online play on a bare board, as a room member sees it: RED is this device's seat and GREEN
// another member's. Each member rolls only for its own seat.
class OnlineRollControl : public BoardFixture {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        scope = std::make_unique<platform::Device::Scope>(h.device());
        GameManager::gameMode = GameMode::online;
        for (PlayerType t : {PlayerType::RED, PlayerType::GREEN}) {
            AddSeat(t);
            platform::GameObject* o = h->CreateObject(std::string("RollDice-") + ToString(t));
            auto* c = o->AddComponent<RollDiceButton>();
            c->playerType = t;
            c->diceCube = gm->dice;
            c->diceRollCollider = o->AddComponent<platform::BoxCollider>();
            c->animator = o->AddComponent<platform::Animator>();
            gm->Rolldice[static_cast<int>(t)] = c;
        }
        gm->TaptoStart = h->CreateObject("TapToStart");
        gm->tutorialHint1 = h->CreateObject("TutorialHint1");
        gm->tutorialHint3 = h->CreateObject("TutorialHint3");
        gm->playerTime = h->CreateObject("PlayerTime")->AddComponent<platform::Image>();
        gm->mePlayer = PlayerType::RED;
        gm->isStarted = true;
        Turn(PlayerType::GREEN);
        h.Step();
    }

    void Turn(PlayerType t) {
        gm->currentPlayer = gm->GetPlayerFromPlayerType(t);
        gm->waitingForRoll = true;
    }
    RollDiceButton* Control(PlayerType t) { return gm->Rolldice[static_cast<int>(t)]; }

    std::unique_ptr<platform::Device::Scope> scope;
};

}  // namespace

TEST_F(OnlineRollControl, OnlyTheLocalSeatRollsAndTheTapToStartStays) {
    // Another member's turn: its control shows it, but this device does not roll for it.
    RollDiceButton* other = Control(PlayerType::GREEN);
    EXPECT_TRUE(other->isInteractive);
    EXPECT_TRUE(other->diceRollCollider->enabled);
    EXPECT_FALSE(gm->tutorialHint3->activeSelf());
    EXPECT_TRUE(gm->TaptoStart->activeSelf()) << "online the tap-to-start text is left alone";
    ASSERT_TRUE(h.Tap(other->gameObject().name));
    gm->DiceRoll();
    EXPECT_FALSE(gm->dice->isRolling);
    EXPECT_TRUE(gm->waitingForRoll);
    EXPECT_FALSE(h.log().Contains("roll"));

    // This device's turn: a tap fills the turn clock, hides hints 1 and 3, and rolls.
    Turn(PlayerType::RED);
    gm->tutorialHint1->SetActive(true);
    gm->playerTime->SetFillAmount(0.25f);
    h.Step();
    RollDiceButton* mine = Control(PlayerType::RED);
    ASSERT_TRUE(mine->isInteractive);
    EXPECT_FALSE(other->isInteractive);
    EXPECT_TRUE(gm->tutorialHint3->activeSelf());
    ASSERT_TRUE(h.Tap(mine->gameObject().name));
    EXPECT_TRUE(gm->dice->isRolling);
    EXPECT_EQ(gm->playerTime->fillAmount(), 1);
    EXPECT_FALSE(gm->tutorialHint1->activeSelf());
    EXPECT_FALSE(gm->tutorialHint3->activeSelf());
    EXPECT_TRUE(gm->TaptoStart->activeSelf());
}
