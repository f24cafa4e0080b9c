// How the match feels in the program as a player watches it: tokens hop square by square over
// their shadows without moving an inch of what the rules decide, the die settles after its
// tumble, a kit button squeezes and clicks once, and the pause panel fades in over a stopped
// match and takes taps from its first frame.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets/piece_art.h"
#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "match/match_record.h"
#include "match/node.h"
#include "match/square_names.h"
#include "match/token.h"
#include "match/token_hop.h"
#include "platform/audio.h"
#include "platform/ui/ui_group.h"
#include "scenes/ui_kit.h"
#include "services/audio_manager.h"
#include "support/program_harness.h"
#include "ui/pause_menu_ui.h"

namespace {

Options RobotMatch() {
    Options o = test::ProgramHarness::Headless("vsai");
    o.players = 4;
    o.seed = 3;
    o.autoplay = true;
    return o;
}

GameManager* Gm(test::ProgramHarness& h) {
    platform::Device::Scope scope(h.device());
    return GameManager::instance.Get().Get();
}

std::vector<Token*> AllTokens(GameManager& gm) {
    std::vector<Token*> out;
    for (auto& seat : gm.players) {
        for (Token& t : seat->tokens) out.push_back(&t);
    }
    return out;
}

// The square nearest a point of the board, by its name.
std::string SquareAt(platform::Device& d, platform::Vector3 p) {
    std::string best;
    float nearest = 1e9f;
    for (Node* n : d.FindObjectsOfType<Node>()) {
        const platform::Vector3 s = n->transform().position();
        const float dist = std::hypot(s.x - p.x, s.z - p.z);
        if (dist < nearest) {
            nearest = dist;
            best = n->gameObject().name;
        }
    }
    return nearest < 0.5f ? best : "";
}

int ClicksPlayed(test::ProgramHarness& h) {
    auto* audio = dynamic_cast<platform::NullAudioBackend*>(&h.device().audio());
    return audio ? audio->CountPlayed("button-click") : -1;
}

}  // namespace

// A move of several steps on the board lands its hops on every square of its path in order, the
// shadow stays under the model on the board all the way, and the model comes to rest on the token
// that the rules put on the last square.
TEST(MatchFeelTest, AHopLandsOnEverySquareOfThePathAndEndsOnTheTokenTheRulesPlaced) {
    test::ProgramHarness h(RobotMatch());
    ASSERT_TRUE(h.StepUntil([&] { return Gm(h) && Gm(h)->isStarted; }, 2000));
    GameManager& gm = *Gm(h);

    Token* mover = nullptr;
    int from = -1, steps = 0, landedBefore = 0;
    std::vector<int> landedOn;
    auto hopOf = [](Token* t) { return t->tokenTransform->GetComponent<TokenHop>(); };
    const bool watched = h.StepUntil(
        [&] {
            platform::Device::Scope scope(h.device());
            for (Token* t : AllTokens(gm)) {
                TokenHop* hop = hopOf(t);
                EXPECT_NE(hop, nullptr);
                if (!hop) return true;
                // The shadow lies on the board under the model's foot, whatever the model does.
                const platform::Vector3 foot = hop->FootPosition();
                const platform::Vector3 shade = hop->shadow->position();
                EXPECT_NEAR(shade.x, foot.x, 1e-3f);
                EXPECT_NEAR(shade.z, foot.z, 1e-3f);
                EXPECT_NEAR(shade.y, hop->groundY, 0.05f);
                // The first step of a move from a square of the board (its square is still the
                // one it leaves until it lands).
                if (!mover && gm.moveInProgress && hop->hopping() && gm.dice->value >= 3 &&
                    t->tokenStatus == TokenStatus::FREE_TO_MOVE && t->parentNode &&
                    SquareAt(h.device(), hop->from()) == t->parentNode->name) {
                    mover = t;
                    steps = gm.dice->value;
                    landedBefore = hop->landings();
                    from = squares::PositionOf(t->tokenType, SquareAt(h.device(), hop->from()));
                }
            }
            if (!mover) return false;
            TokenHop* hop = hopOf(mover);
            if (hop->landings() > landedBefore + static_cast<int>(landedOn.size())) {
                landedOn.push_back(squares::PositionOf(mover->tokenType,
                                                       SquareAt(h.device(), hop->lastLanding())));
            }
            return !gm.moveInProgress && !hop->hopping() && hop->settled();
        },
        20000);
    ASSERT_TRUE(watched) << "no move of three or more steps on the board was seen";
    ASSERT_GE(from, 0);
    std::vector<int> path;
    for (int i = 1; i <= steps; ++i) path.push_back(from + i);
    EXPECT_EQ(landedOn, path);

    // At rest the model stands on the token's own object, which stands on its square.
    platform::Device::Scope scope(h.device());
    TokenHop* hop = hopOf(mover);
    const platform::Vector3 root = mover->tokenTransform->transform.position();
    const platform::Vector3 foot = hop->FootPosition();
    EXPECT_NEAR(foot.x, root.x, 1e-4f);
    EXPECT_NEAR(foot.z, root.z, 1e-4f);
    EXPECT_EQ(squares::PositionOf(mover->tokenType, MatchRecord::SquareOf(*mover)), from + steps);
    EXPECT_EQ(SquareAt(h.device(), root), MatchRecord::SquareOf(*mover));
}

// The hops are only looks: the same seeded match with every hop switched off is the same match,
// square for square and to the last bit of every token's place.
TEST(MatchFeelTest, TheSeededMatchIsTheSameWithOrWithoutHops) {
    constexpr int FRAMES = 5000;
    auto play = [&](bool hops) {
        test::ProgramHarness h(RobotMatch());
        EXPECT_TRUE(h.StepUntil([&] { return Gm(h) && Gm(h)->isStarted; }, 2000));
        GameManager& gm = *Gm(h);
        if (!hops) {
            for (Token* t : AllTokens(gm))
                t->tokenTransform->GetComponent<TokenHop>()->SetEnabled(false);
        }
        h.Step(FRAMES);
        std::string state = MatchRecord::BoardHash(gm.players);
        for (Token* t : AllTokens(gm)) {
            const platform::Vector3 p = t->tokenTransform->transform.position();
            state +=
                " " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
        }
        return state;
    };
    EXPECT_EQ(play(true), play(false));
}

// After a roll the die rocks to a stop on the face it rolled, upright in its place.
TEST(MatchFeelTest, TheDieSettlesUprightOnTheRolledFace) {
    test::ProgramHarness h(RobotMatch());
    ASSERT_TRUE(h.StepUntil([&] { return Gm(h) && Gm(h)->dice; }, 2000));
    DiceCube& die = *Gm(h)->dice;
    auto* tumble = die.gameObject().GetComponent<assets::DieTumble>();
    ASSERT_NE(tumble, nullptr);
    const platform::Vector3 rest = die.transform().localPosition;
    ASSERT_TRUE(h.StepUntil([&] { return die.isRolling; }, 4000));
    // A roll the next seat does not follow at once, so that the die is left alone to settle.
    int rolled = 0;
    for (int roll = 0; roll < 20 && !rolled; ++roll) {
        ASSERT_TRUE(h.StepUntil([&] { return !die.isRolling; }, 400));
        const int value = die.value;
        if (h.StepUntil([&] { return die.isRolling || tumble->still(); }, 100) && !die.isRolling) {
            rolled = value;
        } else {
            ASSERT_TRUE(h.StepUntil([&] { return die.isRolling; }, 4000));
        }
    }
    ASSERT_NE(rolled, 0) << "the die was never left alone after a roll";
    EXPECT_NEAR(std::abs(die.transform().localRotation.w), 1.0f, 1e-5f);
    EXPECT_EQ(die.transform().localPosition, rest);
    EXPECT_EQ(die.value, rolled);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(die.faces[k]->activeSelf(), k + 1 == rolled) << k;
}

// Over a stopped match the pause button squeezes and clicks once, the panel fades in on real
// time and its buttons answer at once; with the sound switched off the press is silent.
TEST(MatchFeelTest, PauseButtonClicksOnceAndThePanelFadesInTappable) {
    test::ProgramHarness h(RobotMatch());
    ASSERT_TRUE(h.StepUntil([&] { return Gm(h) && Gm(h)->isStarted; }, 2000));
    platform::Device& d = h.device();
    auto* face = d.Find("PauseButton")->GetComponent<ui_kit::ButtonFace>();
    ASSERT_NE(face, nullptr);

    const int before = ClicksPlayed(h);
    ASSERT_TRUE(h.Tap("PauseButton"));
    EXPECT_EQ(ClicksPlayed(h), before + 1);
    EXPECT_LT(face->transform().localScale.x, 1.0f);
    EXPECT_EQ(d.time.timeScale, 0.0f);  // the match stands still behind the panel

    platform::GameObject* panel = d.Find("PausePanel");
    ASSERT_NE(panel, nullptr);
    auto* show = panel->GetComponent<ui_kit::PanelFade>();
    ASSERT_NE(show, nullptr);
    EXPECT_LT(panel->GetComponent<platform::UiGroup>()->alpha, 1.0f);
    h.Step(static_cast<int>(0.25f / test::ProgramHarness::STEP));
    EXPECT_EQ(show->progress(), 1.0f);
    EXPECT_EQ(platform::GroupLookOf(*d.Find("ResumeButton")).alpha, 1.0f);
    EXPECT_EQ(platform::GroupLookOf(*d.Find("ResumeButton")).offset.y, 0.0f);
    EXPECT_EQ(face->transform().localScale.x, 1.0f);
    EXPECT_EQ(face->transform().localScale.y, 1.0f);
    EXPECT_EQ(ClicksPlayed(h), before + 1);

    // Opened again, the panel closes with a tap on its first frame.
    ASSERT_TRUE(h.Tap("ResumeButton"));
    ASSERT_TRUE(h.Tap("PauseButton"));
    ASSERT_LT(show->progress(), 1.0f);
    ASSERT_TRUE(h.Tap("ResumeButton"));
    EXPECT_FALSE(d.Find("PausePanel"));
    EXPECT_EQ(ClicksPlayed(h), before + 4);

    {
        platform::Device::Scope scope(d);
        AudioManager::instance()->MuteSound();
    }
    ASSERT_TRUE(h.Tap("PauseButton"));
    EXPECT_EQ(ClicksPlayed(h), before + 4);
}
