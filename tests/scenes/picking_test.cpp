// Taps through the projection: a tap at the screen position of a square, yard slot or token
// reaches that object, however the board has been turned for the local seat.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ground.h"
#include "match/match_fixture.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "scenes/board_builder.h"

namespace {

using platform::GameObject;
using platform::Vector3;

// Notes the taps its object receives.
class TapProbe : public platform::Behaviour {
  public:
    explicit TapProbe(std::vector<std::string>* log) : log_(log) {}
    void OnTap() override { log_->push_back(gameObject().name); }

  private:
    std::vector<std::string>* log_;
};

// Every square and yard slot of the board, and every token.
std::vector<std::string> Squares() {
    std::vector<std::string> out;
    for (int i = 0; i < board::TRACK_SQUARES; ++i) out.push_back(board::TrackName(i));
    for (PlayerType c : ALL_COLOURS) {
        for (int s = 1; s <= board::HOME_SQUARES; ++s) out.push_back(board::HomeName(c, s));
        out.push_back(board::GoalName(c));
    }
    return out;
}

std::vector<std::string> YardSlots() {
    std::vector<std::string> out;
    for (PlayerType c : ALL_COLOURS) {
        for (int s = 1; s <= 4; ++s) out.push_back(board::YardName(c, s));
    }
    return out;
}

std::vector<std::string> Tokens() {
    std::vector<std::string> out;
    for (PlayerType c : ALL_COLOURS) {
        for (int k = 1; k <= 4; ++k)
            out.push_back(std::string("Token-") + ToString(c) + "-" + std::to_string(k));
    }
    return out;
}

// The board turns of the seat table, about the vertical axis.
constexpr float BOARD_TURNS[] = {-190, 80, -10, -100};

}  // namespace

class PickingTest : public ::testing::TestWithParam<float> {};

TEST_P(PickingTest, ATapAtAnObjectsScreenPositionReachesIt) {
    // Pass-and-play: nobody moves until someone taps, so the board stays as it was set up.
    MatchSetup setup;
    setup.mode = GameMode::local;
    setup.party = -1;
    MatchHarness m(setup);
    test::Harness& h = m.h;
    platform::Device::Scope scope(h.device());
    h.Step(240);  // the fader and the start of the match settle

    Ground* ground = m.gm().ground;
    ASSERT_NE(ground, nullptr);
    const platform::Quaternion target = platform::Quaternion::Euler(0, GetParam(), 0);
    ground->rotation = target;
    auto settled = [&] {
        return platform::Quaternion::Angle(ground->transform().rotation(), target) < 0.01f;
    };
    ASSERT_TRUE(h.StepUntil(settled, 3000));

    std::vector<std::string> received;
    auto check = [&](const std::vector<std::string>& names, const char* what) {
        platform::Camera* camera = platform::Camera::main();
        ASSERT_NE(camera, nullptr);
        for (const std::string& name : names) {
            GameObject* o = h->Find(name);
            ASSERT_NE(o, nullptr) << name;
            o->AddComponent<TapProbe>(&received);
            // Tokens are tapped where their collider's middle shows.
            Vector3 at = o->transform.position();
            if (auto* box = o->GetComponent<platform::BoxCollider>())
                at = o->transform.TransformPoint(box->center);
            const Vector3 screen = camera->WorldToScreenPoint(at);
            const platform::Application& app = h->application;
            EXPECT_TRUE(screen.z > 0 && screen.x >= 0 && screen.y >= 0 &&
                        screen.x < app.screenWidth && screen.y < app.screenHeight)
                << what << " " << name << " is off the screen at (" << screen.x << ", " << screen.y
                << ")";
            received.clear();
            h->input.PushTap({screen.x, screen.y});
            h.Step();
            std::string hit = "nothing";
            if (auto r = h->physics.Raycast(camera->ScreenPointToRay({screen.x, screen.y}))) {
                hit = r->collider->gameObject().name;
            }
            EXPECT_EQ(received, std::vector<std::string>{name})
                << what << " " << name << " at (" << screen.x << ", " << screen.y << "), depth "
                << screen.z << "; the ray meets " << hit
                << (h->uiInput() && h->uiInput()->IsOverUI({screen.x, screen.y})
                        ? ", under the interface"
                        : "");
            o->GetComponent<TapProbe>()->SetEnabled(false);
        }
    };
    check(Squares(), "square");
    check(Tokens(), "token");
    // The yard slots lie under the tokens waiting on them: let the taps through.
    for (const std::string& t : Tokens()) {
        for (auto* c : h->Find(t)->GetComponents<platform::Collider>()) c->enabled = false;
    }
    check(YardSlots(), "yard slot");
    EXPECT_TRUE(settled()) << "the board kept its turn throughout";
}

INSTANTIATE_TEST_SUITE_P(BoardTurns, PickingTest, ::testing::ValuesIn(BOARD_TURNS));

// A whole match against the computer played through screen points only, as with a mouse: every
// tap the robot means for an object goes to where that object shows on the screen instead.
TEST(MousePlayTest, AMatchAgainstTheComputerCanBePlayedToTheEndByScreenTaps) {
    MatchHarness m({});
    test::Harness& h = m.h;
    platform::Device::Scope scope(h.device());
    std::vector<std::string> meant, received;
    std::set<GameObject*> probed;
    bool ended = false;
    for (int frame = 0; frame < 400000 && !ended; ++frame) {
        m.robot->Tick();
        for (const platform::Input::Event& e : h->input.TakeEvents()) {
            GameObject* target = e.target.Get();
            ASSERT_EQ(e.kind, platform::Input::Event::Kind::TapOn);
            ASSERT_NE(target, nullptr);
            // A button on a panel (another seat finished) hears its press; the board's objects
            // their tap.
            if (auto* button = target->GetComponent<platform::Button>()) {
                if (probed.insert(target).second) {
                    button->onClick.AddListener(
                        [&received, target] { received.push_back(target->name); });
                }
            } else if (!target->GetComponent<TapProbe>()) {
                target->AddComponent<TapProbe>(&received);
            }
            platform::Vector2 at;
            if (auto* rect = target->GetComponent<platform::RectTransform>()) {
                const platform::Rect r = rect->ScreenRect();
                at = {r.x + r.width / 2, r.y + r.height / 2};
            } else {
                Vector3 p = target->transform.position();
                if (auto* box = target->GetComponent<platform::BoxCollider>()) {
                    p = target->transform.TransformPoint(box->center);
                }
                const Vector3 s = platform::Camera::main()->WorldToScreenPoint(p);
                at = {s.x, s.y};
            }
            h->input.PushTap(at);
            meant.push_back(target->name);
        }
        h.Step();
        GameManager* gm = GameManager::instance.Get().Get();
        ended = gm && gm->gameOver && m.record->ended();
    }
    EXPECT_TRUE(ended) << "after " << meant.size() << " taps";
    EXPECT_GT(meant.size(), 20u);
    EXPECT_EQ(received, meant) << "every tap reached what it was meant for";
}
