// The hint bubbles of the match in the shipped program: one at a time, each beside what it asks
// to tap (the die pad, the glowing tokens) and on the screen, clear of the local yard and of the
// controls; each goes when its action is taken, whichever way; the six hint answers the local
// seat's own six only.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/desktop_shortcuts.h"
#include "app/tap_player.h"
#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "match/roll_dice_button.h"
#include "match/token_component.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/ui/rect_transform.h"
#include "support/program_harness.h"

namespace {

using platform::Rect;
using platform::Vector2;

constexpr const char* HINTS[] = {"TutorialHint1", "TutorialHint2", "TutorialHint3", "TapToStart"};

GameManager* Match() {
    return GameManager::instance.Get().Get();
}

bool Up(const platform::GameObject* o) {
    return o && o->activeSelf();
}

// The hints whose bubble shows now, by name.
std::vector<std::string> Drawn(platform::Device& d) {
    std::vector<std::string> out;
    for (const char* name : HINTS) {
        if (d.Find(std::string(name) + "Look")) out.push_back(name);
    }
    return out;
}

Rect ScreenRectOf(platform::GameObject& o) {
    return platform::RectTransform::Of(o).ScreenRect();
}

bool Overlap(const Rect& a, const Rect& b, float slack = 1) {
    return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > slack &&
           std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > slack;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - 1 && inner.y >= outer.y - 1 &&
           inner.x + inner.width <= outer.x + outer.width + 1 &&
           inner.y + inner.height <= outer.y + outer.height + 1;
}

Vector2 Projected(platform::Vector3 world) {
    const platform::Vector3 s = platform::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
}

// The seat the hints speak to: in pass-and-play whoever's turn it is.
PlayerType HintedSeat(const GameManager& gm) {
    if (GameManager::gameMode.Get() == GameMode::local && gm.currentPlayer)
        return gm.currentPlayer->playerType;
    return gm.mePlayer;
}

// What the seat's yard covers on the screen: its four slots and the tap boxes of the tokens
// standing in it.
Rect YardOnScreen(const GameManager& gm, PlayerType seat) {
    std::vector<Vector2> points;
    for (const platform::GameObject* slot : gm.spawnNodesByColour[static_cast<int>(seat)])
        points.push_back(Projected(slot->transform.position()));
    for (const Token& t : gm.GetPlayerFromPlayerType(seat)->tokens) {
        if (t.tokenStatus != TokenStatus::LOCKED_IN_SPAWN) continue;
        const auto* box = t.tokenTransform->GetComponent<platform::BoxCollider>();
        for (float k : {-0.5f, 0.5f}) {
            points.push_back(Projected(t.tokenTransform->transform.TransformPoint(
                box->center + platform::Vector3{0, k * box->size.y, 0})));
        }
    }
    Rect r{points.front().x, points.front().y, 0, 0};
    for (Vector2 p : points) {
        const float x1 = std::max(r.x + r.width, p.x), y1 = std::max(r.y + r.height, p.y);
        r.x = std::min(r.x, p.x);
        r.y = std::min(r.y, p.y);
        r.width = x1 - r.x;
        r.height = y1 - r.y;
    }
    return r;
}

// The point of a bubble's tail: the end of the tail farthest from the middle of its body.
Vector2 TailTip(platform::Device& d, const std::string& hint) {
    const Rect body = ScreenRectOf(*d.Find(hint + "Look"));
    const Rect tail = ScreenRectOf(*d.Find(hint + "Tail"));
    const Vector2 mid{tail.x + tail.width / 2, tail.y + tail.height / 2};
    if (tail.y + tail.height > body.y + body.height) return {mid.x, tail.y + tail.height};
    if (tail.y < body.y) return {mid.x, tail.y};
    if (tail.x + tail.width > body.x + body.width) return {tail.x + tail.width, mid.y};
    return {tail.x, mid.y};
}

float Distance(Vector2 a, Vector2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Looks at the bubble on the screen after a frame; the first few faults are reported.
class BubbleCheck {
  public:
    explicit BubbleCheck(test::ProgramHarness& h) : h_(h) {}

    void operator()() {
        platform::Device& d = h_.device();
        GameManager* gm = Match();
        if (!gm || !gm->isStarted || gm->watchingAdRightNow) return;
        const std::vector<std::string> drawn = Drawn(d);
        if (drawn.size() > 1) Fault("two bubbles at once: " + drawn[0] + " and " + drawn[1]);
        if (drawn.empty()) return;
        const std::string& hint = drawn.front();
        ++seen_[hint];
        const Rect body = ScreenRectOf(*d.Find(hint + "Look"));
        const PlayerType seat = HintedSeat(*gm);
        if (!Inside(body, ScreenRectOf(*d.Find("MatchSafeArea"))))
            Fault(hint + " runs out of the safe area");
        if (Overlap(body, YardOnScreen(*gm, seat))) Fault(hint + " covers the local yard");
        for (const char* control : {"RollDiceButton", "PauseButton", "ChatButton", "StickerButton",
                                    "SeatBars", "TurnBanner", "TurnClock"}) {
            platform::GameObject* o = d.Find(control);
            if (o && Overlap(body, ScreenRectOf(*o))) Fault(hint + " covers " + control);
        }
        // The tail ends at what the hint asks to tap.
        const Vector2 tip = TailTip(d, hint);
        const float near = 24 * ScreenRectOf(*d.Find("MatchSafeArea")).height / 1280;
        float off = 1e9f;
        if (hint == "TutorialHint2") {
            if (!gm->currentPlayer || gm->currentPlayer->playerType != gm->mePlayer ||
                gm->dice->value != 6) {
                Fault("the six hint without a six of the local seat");
            }
            for (const Token& t : gm->GetPlayerFromPlayerType(seat)->tokens) {
                if (t.tokenComponent->glowMarker->activeInHierarchy())
                    off = std::min(
                        off, Distance(tip, Projected(t.tokenTransform->transform.position())));
            }
        } else {
            const RollDiceButton* control = gm->Rolldice[static_cast<int>(seat)];
            off = Distance(tip, Projected(control->transform().Find("Pad")->position()));
        }
        if (off > 2 * near) Fault(hint + "'s tail ends " + std::to_string(off) + " px from it");
    }

    int Seen(const std::string& hint) const {
        auto it = seen_.find(hint);
        return it == seen_.end() ? 0 : it->second;
    }

  private:
    void Fault(const std::string& what) {
        if (faults_++ < 5) ADD_FAILURE() << what;
    }

    test::ProgramHarness& h_;
    std::map<std::string, int> seen_;
    int faults_ = 0;
};

struct Screen {
    const char* play;
    int players;
    uint64_t seed;
    int width, height;
};

}  // namespace

class HintBubbles : public ::testing::TestWithParam<Screen> {};

TEST_P(HintBubbles, OneAtATimeBesideItsTargetOnTheScreenAndClearOfTheYardAndControls) {
    const Screen& s = GetParam();
    Options o = test::ProgramHarness::Headless(s.play);
    o.players = s.players;
    o.seed = s.seed;
    o.autoplay = std::string(s.play) == "local";
    test::ProgramHarness h(o);
    h.device().application.SetScreenSize(s.width, s.height);
    BubbleCheck check(h);
    if (o.autoplay) {
        for (int i = 0; i < 8000 && !(Match() && Match()->gameOver); ++i) {
            h.Step();
            platform::Device::Scope scope(h.device());
            check();
        }
    } else {
        TapPlayer player(h);
        player.PlayToEnd(60000, [&] { check(); });
    }
    EXPECT_GT(check.Seen("TutorialHint1"), 0) << "the first-turn hint showed";
    EXPECT_GT(check.Seen("TutorialHint2"), 0) << "the six hint showed";
}

INSTANTIATE_TEST_SUITE_P(Screens, HintBubbles,
                         ::testing::Values(Screen{"vsai", 4, 3, 720, 1280},
                                           Screen{"vsai", 2, 5, 1080, 1920},
                                           Screen{"local", 4, 2, 1080, 1920}),
                         [](const auto& info) {
                             return std::string(info.param.play) + "_" +
                                    std::to_string(info.param.height);
                         });

namespace {

// The ways a player answers the hint that shows, and the hint they answer.
struct Way {
    const char* name;
    bool six;  // the six hint (else the first-turn hint)
    std::function<bool(test::ProgramHarness&, GameManager&)> act;
};

bool Key(test::ProgramHarness& h, platform::Key key) {
    const bool taken = HandleDesktopShortcut(h.device(), key);
    h.Step();
    return taken;
}

}  // namespace

class HintAnswered : public ::testing::TestWithParam<Way> {};

TEST_P(HintAnswered, TheBubbleGoesWhenItsActionIsTaken) {
    Options o = test::ProgramHarness::Headless("vsai");
    o.players = 2;
    o.seed = 3;
    test::ProgramHarness h(o);
    platform::Device::Scope scope(h.device());
    const Way& way = GetParam();
    const std::string hint = way.six ? "TutorialHint2" : "TutorialHint1";
    const auto showing = [&] {
        const std::vector<std::string> drawn = Drawn(h.device());
        return !drawn.empty() && drawn.front() == hint;
    };
    // The ROLL button plays the local seat until the six hint comes up.
    ASSERT_TRUE(h.StepUntil(
        [&] {
            if (showing()) return true;
            const RollDiceButton* mine = Match()->Rolldice[static_cast<int>(Match()->mePlayer)];
            if (way.six && mine->RollsOnButton()) h.Tap("RollDiceButton");
            return false;
        },
        40000))
        << hint << " never showed";
    GameManager& gm = *Match();
    const auto inYard = [&] {
        int n = 0;
        for (const Token& t : gm.GetPlayerFromPlayerType(gm.mePlayer)->tokens)
            n += t.tokenStatus == TokenStatus::LOCKED_IN_SPAWN;
        return n;
    };
    const int yardBefore = inYard();
    ASSERT_TRUE(way.act(h, gm)) << "the action was taken";
    h.Step();
    const std::vector<std::string> after = Drawn(h.device());
    EXPECT_EQ(std::count(after.begin(), after.end(), hint), 0) << "its bubble went";
    if (way.six) {
        EXPECT_FALSE(Up(gm.tutorialHint2));
        EXPECT_EQ(inYard(), yardBefore - 1) << "the action brought a token out";
    } else {
        EXPECT_TRUE(after.empty()) << "no die hint while the die rolls";
        EXPECT_FALSE(Up(gm.tutorialHint1));
        EXPECT_FALSE(Up(gm.tutorialHint3));
        EXPECT_TRUE(gm.dice->isRolling) << "the action rolled";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HintAnswered,
    ::testing::Values(
        Way{"RollButton", false,
            [](test::ProgramHarness& h, GameManager&) { return h.Tap("RollDiceButton"); }},
        Way{"DiePad", false,
            [](test::ProgramHarness& h, GameManager& gm) {
                return h.Tap(std::string("RollDice-") + ToString(gm.mePlayer));
            }},
        Way{"SpaceKey", false,
            [](test::ProgramHarness& h, GameManager&) { return Key(h, platform::Key::Space); }},
        Way{"NumberKey", true,
            [](test::ProgramHarness& h, GameManager&) { return Key(h, platform::Key::Num1); }},
        Way{"TokenTap", true,
            [](test::ProgramHarness& h, GameManager& gm) {
                for (const Token& t : gm.GetPlayerFromPlayerType(gm.mePlayer)->tokens) {
                    if (t.tokenComponent->glowMarker->activeInHierarchy())
                        return h.Tap(t.tokenTransform->name);
                }
                return false;
            }}),
    [](const auto& info) { return std::string(info.param.name); });

// Online, nobody acts: when a seat's time runs out the host rolls for it, and on that seat's own
// program the hints asking for the roll go as well. No program shows a die hint while its seat
// may not roll.
TEST(HintAnsweredOnline, AnAutomaticRollAfterATimeOutAnswersTheHints) {
    test::LocalRoomService service;
    ASSERT_EQ(service.error(), "");
    Options o = test::ProgramHarness::Headless("online");
    o.players = 2;
    o.afk = true;
    o.server = service.address();
    o.name = "Ada";
    test::ProgramHarness a(o);
    o.name = "Bea";
    o.seed = 2;
    test::ProgramHarness b(o);
    // Meeting in the room takes wall time, however many frames pass meanwhile: the frames
    // counted are those of the match.
    const auto started = [](test::ProgramHarness& h) {
        platform::Device::Scope scope(h.device());
        return Match() && Match()->isStarted;
    };
    ASSERT_TRUE(test::StepBothUntil(
        a, b, [&] { return started(a) && started(b); }, 60000))
        << "both programs began the match";
    std::map<test::ProgramHarness*, int> shown, answered, wrong;
    for (int i = 0; i < 6000; ++i) {
        a.Step();
        b.Step();
        for (test::ProgramHarness* h : {&a, &b}) {
            platform::Device::Scope scope(h->device());
            GameManager* gm = Match();
            if (!gm || !gm->isStarted || !gm->currentPlayer) continue;
            const bool drawn = !Drawn(h->device()).empty();
            const bool mine = gm->currentPlayer->playerType == gm->mePlayer;
            if (drawn && (!mine || gm->moveInProgress)) ++wrong[h];
            if (drawn) shown[h] = 1;
            // Its own turn was played for it: the first-turn hint is gone for good.
            if (shown[h] && !mine && !Up(gm->tutorialHint1)) answered[h] = 1;
        }
        if (answered[&a] && answered[&b]) break;
    }
    for (test::ProgramHarness* h : {&a, &b}) {
        SCOPED_TRACE(h == &a ? "the first program" : "the second program");
        EXPECT_EQ(shown[h], 1) << "a hint showed on its turn";
        EXPECT_EQ(answered[h], 1) << "its automatic roll answered the first-turn hint";
        EXPECT_EQ(wrong[h], 0) << "frames with a die hint while its seat could not roll";
    }
}
