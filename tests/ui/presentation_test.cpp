#include <gtest/gtest.h>

#include "platform/math.h"
#include "support/harness.h"
#include "ui/rotator.h"

namespace {

using platform::Quaternion;
using platform::Vector3;

TEST(RotatorTest, SpinsAboutItsOwnVerticalAxisBySpeedTimesFrameTime) {
    test::Harness h;
    Rotator* rotator = nullptr;
    platform::GameObject* parent = nullptr;
    h.BuildScene("Spin", [&](platform::Device& d) {
        parent = d.CreateObject("Tilted");
        parent->transform.localRotation = Quaternion::Euler(90, 0, 0);
        platform::GameObject* o = d.CreateObject("Spinner", &parent->transform);
        o->transform.localRotation = Quaternion::Euler(0, 10, 0);
        rotator = o->AddComponent<Rotator>();
        rotator->spinSpeed = 90;
    });
    h.Step(30, 1.0f / 60);  // half a second
    const Quaternion expected = Quaternion::Euler(0, 10 + 45, 0);
    EXPECT_LT(Quaternion::Angle(rotator->transform().localRotation, expected), 0.01f);
    // The axis is the object's own: under a tilted parent its world up stays the parent's.
    const Vector3 up = rotator->transform().up();
    EXPECT_LT(Vector3::Angle(up, parent->transform.up()), 0.01f);

    h->time.timeScale = 0;
    const Quaternion before = rotator->transform().localRotation;
    h.Step(10);
    EXPECT_EQ(rotator->transform().localRotation, before);
}

}  // namespace
