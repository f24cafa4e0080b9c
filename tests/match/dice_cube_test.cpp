// The die: the ten-face roll, its callback for sixes, and the face display.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "match/board_fixture.h"
#include "match/match_fixture.h"

namespace {

constexpr float ROLL_STEP = 0.2f;  // one face per step
constexpr const char* ROLL_CLIP = "dice-roll";

class DiceRoll : public ::testing::TestWithParam<GameMode> {
  protected:
    void SetUp() override {
        m = std::make_unique<MatchHarness>(MatchSetup{GetParam(), 4, 2, false, false, false, 7});
        scope = std::make_unique<platform::Device::Scope>(m->h.device());
        m->h.Step();
        g = &m->gm();
        dice = g->dice;
    }

    // Indices of the faces that are visible.
    std::vector<int> Visible() const {
        std::vector<int> shown;
        for (int k = 0; k < 6; ++k) {
            if (dice->faces[k]->activeSelf()) shown.push_back(k);
        }
        return shown;
    }
    std::vector<std::string> RollLines() const {
        std::vector<std::string> rolls;
        for (const std::string& l : m->lines) {
            if (l.find("\"e\":\"roll\"") != std::string::npos) rolls.push_back(l);
        }
        return rolls;
    }
    int Sounds() { return m->h->nullAudio()->CountPlayed(ROLL_CLIP); }

    std::unique_ptr<MatchHarness> m;
    std::unique_ptr<platform::Device::Scope> scope;
    GameManager* g = nullptr;
    DiceCube* dice = nullptr;
};

std::string ModeName(const testing::TestParamInfo<GameMode>& info) {
    return info.param == GameMode::vsai ? "AgainstTheComputer" : "PassAndPlay";
}

}  // namespace

TEST_P(DiceRoll, TenFacesOverTwoSecondsThenTheTurnIsEvaluated) {
    ASSERT_TRUE(m->h.StepUntil([&] {
        return g->waitingForRoll && !dice->isRolling && !g->moveInProgress &&
               g->currentPlayer->playerType == g->mePlayer;
    }));
    RollDiceButton* control = g->Rolldice[static_cast<int>(g->mePlayer)];
    const size_t rollsBefore = RollLines().size();
    const int soundsBefore = Sounds();
    control->RolllDiceRPC();
    for (int step = 0; step <= 10; ++step) {
        SCOPED_TRACE(testing::Message() << "after step " << step);
        if (step > 0) {
            dice->diceAnim->ResetTrigger("Tumble");
            m->h.Step(1, ROLL_STEP);
        }
        ASSERT_GE(dice->value, 1);
        ASSERT_LE(dice->value, 6);
        EXPECT_EQ(Visible(), std::vector<int>{dice->value - 1}) << "exactly the face of the value";
        if (step < 10) {
            EXPECT_TRUE(dice->isRolling);
            EXPECT_FALSE(g->waitingForRoll);
            EXPECT_TRUE(dice->diceAnim->IsTriggerSet("Tumble"));
            EXPECT_EQ(Sounds(), soundsBefore + step + 1);
            EXPECT_EQ(RollLines().size(), rollsBefore) << "the turn waits for the last face";
        } else {
            EXPECT_FALSE(dice->isRolling);
            EXPECT_FALSE(dice->diceAnim->IsTriggerSet("Tumble")) << "no eleventh face";
            EXPECT_EQ(Sounds(), soundsBefore + 10);
            const std::vector<std::string> rolls = RollLines();
            ASSERT_EQ(rolls.size(), rollsBefore + 1) << "the turn engine took the roll";
            EXPECT_NE(rolls.back().find("\"value\":" + std::to_string(dice->value)),
                      std::string::npos)
                << rolls.back();
        }
    }
}

// The face display is also the handler of a call from the room, so a face number from outside
// that names no face is refused with a warning and changes nothing.
TEST_P(DiceRoll, SetValueShowsOneFaceAndRefusesOthers) {
    for (int k = 0; k < 6; ++k) {
        dice->SetValue(k);
        EXPECT_EQ(Visible(), std::vector<int>{k});
    }
    for (int bad : {-1, 6, 1000}) {
        m->h.log().Clear();
        dice->SetValue(bad);
        EXPECT_EQ(Visible(), std::vector<int>{5}) << bad;
        EXPECT_TRUE(m->h.log().Contains(platform::LogLevel::Warning, std::to_string(bad))) << bad;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, DiceRoll, testing::Values(GameMode::vsai, GameMode::local),
                         ModeName);

namespace {

// The die of a bare board whose match never starts, rolled directly.
class BareDie : public BoardFixture {
  protected:
    // Rolls once; returns the faces shown, one per step.
    std::vector<int> Roll(int fixValue, std::function<void()> callback) {
        DiceCube* dice = gm->dice;
        dice->StartCoroutine(dice->Roll(fixValue, std::move(callback)));
        std::vector<int> faces{dice->value};
        for (int i = 0; i < 100; ++i) {
            h.Step(1, ROLL_STEP);
            if (!dice->isRolling) return faces;
            faces.push_back(dice->value);
        }
        ADD_FAILURE() << "the roll did not end";
        return faces;
    }
};

}  // namespace

// A free roll calls back once for every six among its faces, the last one or any other; a fixed
// roll shows its value on every face and never calls back.
TEST_F(BareDie, FreeRollCallsBackOnEverySixFixedRollShowsItsValue) {
    int sixesBeforeTheLast = 0, severalSixes = 0;
    for (int fixValue : {-1, 6, 2}) {
        SCOPED_TRACE(fixValue);
        for (int roll = 0; roll < (fixValue == -1 ? 300 : 3); ++roll) {
            int calls = 0;
            const std::vector<int> faces = Roll(fixValue, [&calls] { ++calls; });
            ASSERT_EQ(faces.size(), 10u);
            const int sixes = static_cast<int>(std::count(faces.begin(), faces.end(), 6));
            if (fixValue == -1) {
                EXPECT_EQ(calls, sixes) << "roll " << roll;
                sixesBeforeTheLast += std::count(faces.begin(), faces.end() - 1, 6) > 0;
                severalSixes += sixes > 1;
                for (int f : faces) ASSERT_TRUE(f >= 1 && f <= 6) << f;
            } else {
                EXPECT_EQ(calls, 0);
                EXPECT_EQ(faces, std::vector<int>(10, fixValue));
            }
        }
    }
    EXPECT_GT(sixesBeforeTheLast, 100);
    EXPECT_GT(severalSixes, 50);
}
