#include "ui/dynamic_camera.h"

#include <array>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "match/game_manager.h"
#include "match/roll_dice_button.h"
#include "match/token.h"
#include "support/harness.h"

namespace {

using platform::Vector3;

constexpr Vector3 OFFSET{1, 30, -20};

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A camera with four roll controls (their reference points a little off their objects) and four
// tokens, in a scene without a match controller: which controls count is set by hand.
class DynamicCameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        h.BuildScene("Camera", [this](platform::Device& d) {
            platform::GameObject* camObject = d.CreateObject("Main Camera");
            camObject->transform.SetPosition({0, 30, -20});
            camera = camObject->AddComponent<DynamicCamera>();
            camera->offset = OFFSET;
            camera->minX = -4;
            camera->maxX = 4;
            camera->minZ = -26;
            camera->maxZ = -14;
            camera->isDynamic = isDynamic;
            const Vector3 corners[4] = {{-15, 0, -15}, {15, 0, 15}, {-15, 0, 15}, {15, 0, -15}};
            for (int i = 0; i < 4; ++i) {
                platform::GameObject* o = d.CreateObject("Control" + std::to_string(i));
                o->transform.SetPosition(corners[i]);
                auto* control = o->AddComponent<RollDiceButton>();
                control->playerType = static_cast<PlayerType>(i);
                platform::GameObject* ref = d.CreateObject("Ref", &o->transform);
                ref->transform.localPosition = {0.5f, 0, 0.5f};
                control->refTransform = ref;
                controls[i] = control;
                camera->buttons.push_back(control);
            }
            for (int i = 0; i < 4; ++i) {
                tokenObjects[i] = d.CreateObject("Token" + std::to_string(i));
                tokens[i].tokenTransform = tokenObjects[i];
            }
        });
        h.Step();
        for (Token& t : tokens) camera->tokens.push_back(&t);
    }

    void Place(int token, Vector3 at, TokenStatus status = TokenStatus::FREE_TO_MOVE) {
        tokenObjects[token]->transform.SetPosition(at);
        tokens[token].tokenStatus = status;
    }

    bool isDynamic = true;
    test::Harness h;
    DynamicCamera* camera = nullptr;
    std::array<RollDiceButton*, 4> controls{};
    std::array<Token, 4> tokens;
    std::array<platform::GameObject*, 4> tokenObjects{};
};

TEST_F(DynamicCameraTest, OneControlAloneIsFramedWhenNoTokenIsOnTheTrack) {
    camera->minX = camera->minZ = -100;
    camera->maxX = camera->maxZ = 100;
    Place(0, {3, 0, 3}, TokenStatus::LOCKED_IN_SPAWN);
    Place(1, {-6, 0, 2}, TokenStatus::WON);
    controls[2]->isInteractive = true;  // at (-15, 0, 15), its reference point half a unit off
    const auto target = camera->Target();
    ASSERT_TRUE(target.has_value());
    // The reference point (-14.5, 0, 15.5) moved by the offset, at the offset's height.
    ExpectNear(*target, {-14.5f + OFFSET.x, OFFSET.y, 15.5f + OFFSET.z});
}

TEST_F(DynamicCameraTest, NothingToFrameLeavesTheCameraWhereItIs) {
    const Vector3 before = camera->transform().position();
    EXPECT_FALSE(camera->Target().has_value());
    camera->FrameTheAction();
    h.Step(5);
    EXPECT_EQ(camera->transform().position(), before);
}

TEST_F(DynamicCameraTest, FramesTheCentreOfTheSmallestRectangleAroundTokensAndControls) {
    camera->minX = -100;
    camera->maxX = 100;
    camera->minZ = -100;
    camera->maxZ = 100;
    Place(0, {-4, 2, 2});
    Place(1, {6, 0, -8});
    Place(2, {0, 0, 0}, TokenStatus::LOCKED_IN_SPAWN);  // in its yard: not counted
    controls[1]->isInteractive = true;                  // reference point (15.5, 0, 15.5)
    const auto target = camera->Target();
    ASSERT_TRUE(target.has_value());
    // x from -4 to 15.5, z from -8 to 15.5; the height is always offset.y.
    ExpectNear(*target, {5.75f + OFFSET.x, OFFSET.y, 3.75f + OFFSET.z});
}

TEST_F(DynamicCameraTest, EachAxisIsClampedOnItsOwnAndTheHeightIsTheOffset) {
    struct Case {
        Vector3 token;
        Vector3 expected;
    };
    // Bounds x -4..4, z -26..-14; the framed point moves by offset (1, 30, -20).
    const Case cases[] = {
        {{2, 5, 3}, {3, 30, -17}},      // inside on both axes
        {{10, 0, 3}, {4, 30, -17}},     // beyond maxX only
        {{-12, 0, 3}, {-4, 30, -17}},   // below minX only
        {{2, 0, 12}, {3, 30, -14}},     // beyond maxZ only
        {{2, 0, -9}, {3, 30, -26}},     // below minZ only
        {{-30, 9, 30}, {-4, 30, -14}},  // out on both
    };
    for (const Case& c : cases) {
        Place(0, c.token);
        const auto target = camera->Target();
        ASSERT_TRUE(target.has_value());
        ExpectNear(*target, c.expected);
    }
}

TEST_F(DynamicCameraTest, GlidesBySmoothnessTimesFrameTimeAlongTheArcClampedToOneStep) {
    Place(0, {2, 0, 3});
    const Vector3 target = *camera->Target();
    const Vector3 start = camera->transform().position();

    h->time.unscaledDeltaTime = 1.0f / 60;  // a third of the way with smoothness 20
    camera->FrameTheAction();
    ExpectNear(camera->transform().position(), Vector3::Slerp(start, target, 20.0f / 60));

    camera->transform().SetPosition(start);
    h->time.unscaledDeltaTime = 0.5f;  // 10 times the way: no further than the target
    camera->FrameTheAction();
    ExpectNear(camera->transform().position(), target);

    camera->transform().SetPosition(start);
    h->time.unscaledDeltaTime = 0;
    camera->FrameTheAction();
    ExpectNear(camera->transform().position(), start);
}

TEST_F(DynamicCameraTest, FollowsOnlyWhileTheMatchHasStartedAndItIsDynamic) {
    Place(0, {2, 0, 3});
    const Vector3 start = camera->transform().position();
    // No controller: nothing moves.
    h.Step(10);
    EXPECT_EQ(camera->transform().position(), start);

    GameManager* gm = h->CreateObject("GameManager")->AddComponent<GameManager>();
    camera->gm = gm;
    h.Step(10);
    EXPECT_EQ(camera->transform().position(), start) << "not started";

    gm->isStarted = true;
    h.Step(60);
    ExpectNear(camera->transform().position(), *camera->Target());

    camera->isDynamic = false;
    Place(0, {-3, 0, -1});
    const Vector3 stopped = camera->transform().position();
    h.Step(30);
    EXPECT_EQ(camera->transform().position(), stopped);

    camera->isDynamic = true;  // resumes from wherever it is
    h.Step(60);
    ExpectNear(camera->transform().position(), *camera->Target());
}

class StillCameraTest : public DynamicCameraTest {
  protected:
    StillCameraTest() { isDynamic = false; }
};

TEST_F(StillCameraTest, FramesTheActionForTheFirstFiveSecondsOnly) {
    // The scene started with a camera that does not follow: it frames on its own for 5 s.
    Place(0, {2, 0, 3});
    h.Step(60);
    ExpectNear(camera->transform().position(), *camera->Target());
    h.StepSeconds(3.3f);
    Place(0, {-3, 0, -2});  // still inside the five seconds
    h.Step(30);
    ExpectNear(camera->transform().position(), *camera->Target());
    h.StepSeconds(1);
    Place(0, {3, 0, 2});  // past them
    const Vector3 after = camera->transform().position();
    h.Step(60);
    EXPECT_EQ(camera->transform().position(), after);
}

}  // namespace
