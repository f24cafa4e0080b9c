// The board turn: the board follows its target rotation by a clamped nlerp every frame.
#include "core/ground.h"

#include <gtest/gtest.h>

#include "support/harness.h"

using platform::Quaternion;

namespace {

// Degrees between two rotations.
float Off(Quaternion a, Quaternion b) {
    return Quaternion::Angle(a, b);
}

// A scene holding only the board, standing at a yaw of 30 degrees as the builder left it.
class GroundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        h.BuildScene("Board", [this](platform::Device& d) {
            platform::GameObject* o = d.CreateObject("Ground");
            ground = o->AddComponent<Ground>();
            // The builder turns the board after adding the behaviour; the target is taken once
            // the scene is built.
            o->transform.SetRotation(START);
        });
    }

    Quaternion Now() { return ground->transform().rotation(); }

    const Quaternion START = Quaternion::Euler(0, 30, 0);
    test::Harness h;
    Ground* ground = nullptr;
};

}  // namespace

TEST_F(GroundTest, StandsStillAtItsBuiltRotationUntilGivenATarget) {
    h.Step(30);
    EXPECT_LT(Off(ground->rotation, START), 1e-3f);
    EXPECT_LT(Off(Now(), START), 1e-3f);
}

TEST_F(GroundTest, EachFrameTakesTheClampedFractionOfTheWay) {
    struct Case {
        float smoothness, dt;
        float fraction;  // of the way taken in one frame
    };
    // A turn of 170 degrees, where an nlerp and a slerp part clearly.
    const Quaternion target = Quaternion::Euler(0, -140, 0);
    for (Case c : {Case{4, 0.05f, 0.2f}, Case{12, 1 / 60.0f, 0.2f}, Case{10, 0.1f, 1},
                   Case{40, 0.25f, 1}, Case{0, 0.1f, 0}, Case{-3, 0.1f, 0}}) {
        SCOPED_TRACE(testing::Message() << "smoothness " << c.smoothness << ", dt " << c.dt);
        ground->transform().SetRotation(START);
        ground->smoothness = c.smoothness;
        ground->SetRotation(target);
        h.Step(1, c.dt);
        EXPECT_LT(Off(Now(), Quaternion::Nlerp(START, target, c.fraction)), 0.01f);
        if (c.fraction == 1) {
            EXPECT_LT(Off(Now(), target), 1e-3f) << "reached in this frame";
        }
        // The next frame starts from where the board stands.
        const Quaternion from = Now();
        h.Step(1, c.dt);
        EXPECT_LT(Off(Now(), Quaternion::Nlerp(from, target, c.fraction)), 0.01f);
    }
}

TEST_F(GroundTest, NewTargetTakesOverAtOnceFromWhereTheBoardStands) {
    const Quaternion first = Quaternion::Euler(0, 120, 0), newest = Quaternion::Euler(0, -60, 0);
    ground->smoothness = 4;
    ground->rotation = first;  // the set-up writes the field directly
    h.Step(3, 0.05f);
    const Quaternion midway = Now();
    ASSERT_GT(Off(midway, START), 20);
    ASSERT_GT(Off(midway, first), 20);

    ground->SetRotation(newest);  // the pause menu's quarter turn
    h.Step(1, 0.05f);
    EXPECT_LT(Off(Now(), Quaternion::Nlerp(midway, newest, 0.2f)), 0.01f);
    h.StepSeconds(5);
    EXPECT_LT(Off(Now(), newest), 0.01f);
    EXPECT_LT(Off(ground->rotation, newest), 1e-3f);
}
