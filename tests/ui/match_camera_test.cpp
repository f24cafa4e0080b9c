#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "core/ground.h"
#include "match/match_fixture.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "scenes/board_builder.h"
#include "ui/dynamic_camera.h"

// The match camera as the match scenes set it up: following the action over the real board.
namespace {

using platform::Vector3;

class MatchCameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m = std::make_unique<MatchHarness>(MatchSetup{GameMode::vsai, 4});
        scope = std::make_unique<platform::Device::Scope>(m->h.device());
        m->h.Step();
        g = &m->gm();
        camera = platform::Camera::main();
        ASSERT_NE(camera, nullptr);
        follow = camera->gameObject().GetComponent<DynamicCamera>();
        ASSERT_NE(follow, nullptr);
    }

    // Where a world point lands in the 720 x 1280 picture; z is its distance ahead.
    Vector3 OnScreen(Vector3 world) const { return camera->WorldToScreenPoint(world); }

    std::unique_ptr<MatchHarness> m;
    std::unique_ptr<platform::Device::Scope> scope;
    GameManager* g = nullptr;
    platform::Camera* camera = nullptr;
    DynamicCamera* follow = nullptr;
};

TEST_F(MatchCameraTest, FollowsWithTheFourRollControlsAndEveryToken) {
    EXPECT_EQ(follow->cam, camera);
    EXPECT_EQ(follow->gm.Get(), g);
    ASSERT_EQ(follow->buttons.size(), 4u);
    for (RollDiceButton* b : follow->buttons) {
        EXPECT_NE(std::find(g->Rolldice.begin(), g->Rolldice.end(), b), g->Rolldice.end());
    }
    EXPECT_EQ(follow->tokens.size(), 16u);
    EXPECT_TRUE(follow->isDynamic);
    EXPECT_EQ(follow->smoothness, 20);
}

TEST_F(MatchCameraTest, AtTheStartTheCurrentSeatsControlIsFramedAlone) {
    for (const auto& p : g->players) {
        for (const Token& t : p->tokens) ASSERT_EQ(t.tokenStatus, TokenStatus::LOCKED_IN_SPAWN);
    }
    const RollDiceButton* current = g->Rolldice[static_cast<int>(g->currentPlayer->playerType)];
    const Vector3 at = current->refTransform->transform.position() + follow->offset;
    const auto target = follow->Target();
    ASSERT_TRUE(target.has_value());
    EXPECT_NEAR(target->x, std::clamp(at.x, follow->minX, follow->maxX), 1e-4f);
    EXPECT_NEAR(target->y, follow->offset.y, 1e-4f);
    EXPECT_NEAR(target->z, std::clamp(at.z, follow->minZ, follow->maxZ), 1e-4f);
}

// The board turned to each seat of the seat table, seen from every corner of the camera's
// bounds: its corners, its roll controls' pads and the tops of the tokens in their yards all stay
// in the portrait picture.
TEST_F(MatchCameraTest, TheWholeBoardStaysInThePictureWhereverTheCameraGlides) {
    ASSERT_EQ(m->h->application.screenWidth, 720);
    ASSERT_EQ(m->h->application.screenHeight, 1280);
    follow->isDynamic = false;
    const float edge = 7.5f * board::CELL;
    for (float turn : {-190.0f, 80.0f, -10.0f, -100.0f}) {
        SCOPED_TRACE(turn);
        g->ground->rotation = platform::Quaternion::Euler(0, turn, 0);
        m->h.Step(600);  // the board settles
        std::vector<Vector3> points;
        const platform::Transform& board = g->ground->transform();
        for (float x : {-edge, edge}) {
            for (float z : {-edge, edge}) points.push_back(board.TransformPoint({x, 0, z}));
        }
        // Every token is in its yard: the top of its arrow marker.
        for (const auto& p : g->players) {
            for (const Token& t : p->tokens) {
                const platform::Transform* arrow = t.tokenTransform->transform.Find("Arrow");
                ASSERT_NE(arrow, nullptr);
                points.push_back(arrow->TransformPoint({0, 0.55f, 0}));
            }
        }
        for (const RollDiceButton* b : g->Rolldice) {
            const platform::Transform* pad = b->transform().Find("Pad");
            ASSERT_NE(pad, nullptr);
            for (float x : {-0.5f, 0.5f}) {
                for (float z : {-0.5f, 0.5f}) points.push_back(pad->TransformPoint({x, 0, z}));
            }
        }
        for (float x : {follow->minX, follow->maxX}) {
            for (float z : {follow->minZ, follow->maxZ}) {
                camera->transform().SetPosition({x, follow->offset.y, z});
                for (const Vector3& p : points) {
                    const Vector3 s = OnScreen(p);
                    EXPECT_GT(s.z, 0);
                    EXPECT_TRUE(s.x >= 0 && s.x <= 720 && s.y >= 0 && s.y <= 1280)
                        << "(" << p.x << ", " << p.y << ", " << p.z << ") at " << s.x << ", " << s.y
                        << " from camera " << x << ", " << z;
                }
            }
        }
    }
}

TEST_F(MatchCameraTest, GlidesWithinItsBoundsAtItsHeightWhileTheMatchIsPlayed) {
    float lowX = 1e9f, highX = -1e9f, lowZ = 1e9f, highZ = -1e9f;
    for (int frame = 0; frame < 4000 && !g->gameOver; ++frame) {
        m->robot->Tick();
        m->h.Step();
        const Vector3 p = camera->transform().position();
        // The arc between two placements in the bounds bulges a hair beyond them.
        ASSERT_GE(p.x, follow->minX - 0.05f);
        ASSERT_LE(p.x, follow->maxX + 0.05f);
        ASSERT_GE(p.z, follow->minZ - 0.05f);
        ASSERT_LE(p.z, follow->maxZ + 0.05f);
        ASSERT_NEAR(p.y, follow->offset.y, 0.05f);
        lowX = std::min(lowX, p.x);
        highX = std::max(highX, p.x);
        lowZ = std::min(lowZ, p.z);
        highZ = std::max(highZ, p.z);
    }
    EXPECT_GT(highX - lowX + highZ - lowZ, 1.0f) << "the camera followed the action";
}

TEST_F(MatchCameraTest, TokenStickersReadTheRightWayRound) {
    m->h.Step(2);
    for (const auto& p : g->players) {
        const platform::Transform* sticker =
            p->tokens[0].tokenTransform->transform.Find("Model/Sticker");
        ASSERT_NE(sticker, nullptr);
        const auto* sprite = sticker->gameObject().GetComponent<platform::SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        // The picture's left edge is the quad's -x side (as the renderer maps it).
        const platform::Matrix4x4 toWorld = sticker->localToWorldMatrix();
        const float hw = sprite->size.x / 2;
        const Vector3 left = OnScreen(toWorld.MultiplyPoint3x4({-hw, 0, 0}));
        const Vector3 right = OnScreen(toWorld.MultiplyPoint3x4({hw, 0, 0}));
        EXPECT_LT(left.x, right.x) << ToString(p->playerType);
    }
}

}  // namespace
