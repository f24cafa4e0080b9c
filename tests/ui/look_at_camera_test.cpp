/*
 * Checks that a label turns to the main camera in each of its four modes, and that it stays put
 * when there is no such camera. Each mode is paired with a function that gives the forward
 * direction it should produce, from the direction to the camera and the camera's own forward. The
 * label's real forward is compared with that by angle, once after the first frame and again after
 * the camera has moved.
 */
#include "ui/look_at_camera.h"

#include <gtest/gtest.h>

#include "platform/camera.h"
#include "support/harness.h"

namespace {

using platform::Quaternion;
using platform::Vector3;

TEST(LookAtCameraTest, EachModeTurnsTheObjectsForwardAsNamed) {
    struct Case {
        LookAtCamera::Mode mode;
        Vector3 (*expected)(Vector3 toCamera, Vector3 cameraForward);
    };
    const Case cases[] = {
        {LookAtCamera::Mode::LookAt, [](Vector3 to, Vector3) { return to; }},
        {LookAtCamera::Mode::LookAtInverted, [](Vector3 to, Vector3) { return -to; }},
        {LookAtCamera::Mode::CameraForward, [](Vector3, Vector3 f) { return f; }},
        {LookAtCamera::Mode::CameraForwardInverted, [](Vector3, Vector3 f) { return -f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Each mode gets its own harness, so no camera or label is left over from the case before.
        test::Harness h;
        LookAtCamera* label = nullptr;
        platform::Camera* cam = nullptr;
        h.BuildScene("Labels", [&](platform::Device& d) {
            platform::GameObject* camObject = d.CreateObject("Main Camera");
            // The tag marks this camera as the main one; the second test has no camera at all.
            camObject->tag = "MainCamera";
            camObject->transform.SetPosition({0, 30, -20});
            camObject->transform.LookAt({2, 0, 1});
            cam = camObject->AddComponent<platform::Camera>();
            // Under a turned parent, as a token's sticker is.
            platform::GameObject* token = d.CreateObject("Token");
            token->transform.SetPosition({5, 0, 4});
            // The parent's quarter turn shows up a label that sets its local rotation where the
            // world rotation is meant.
            token->transform.localRotation = Quaternion::Euler(0, 90, 0);
            platform::GameObject* sticker = d.CreateObject("Sticker", &token->transform);
            sticker->transform.localPosition = {0, 1.8f, 0};
            label = sticker->AddComponent<LookAtCamera>();
            label->mode = c.mode;
        });
        h.Step();
        // The label stands at (5, 1.8, 4) and the camera at (0, 30, -20), so this is (-5, 28.2,
        // -24) before it is scaled to length 1.
        const Vector3 toCamera =
            (cam->transform().position() - label->transform().position()).Normalized();
        const Vector3 want = c.expected(toCamera, cam->transform().forward());
        EXPECT_LT(Vector3::Angle(label->transform().forward(), want), 0.05f);
        // Level as the camera sees it: its right stays at right angles to the camera's up.
        EXPECT_NEAR(Vector3::Dot(label->transform().right(), cam->transform().up()), 0, 1e-3f);

        // It keeps facing as the camera moves.
        cam->transform().SetPosition({-10, 25, -15});
        // Only the camera's position changed, so the two look-at modes must turn while the two
        // camera-forward modes keep their direction.
        h.Step();
        const Vector3 moved =
            (cam->transform().position() - label->transform().position()).Normalized();
        EXPECT_LT(Vector3::Angle(label->transform().forward(),
                                 c.expected(moved, cam->transform().forward())),
                  0.05f);
    }
}

TEST(LookAtCameraTest, WithoutAMainCameraNothingTurns) {
    test::Harness h;
    LookAtCamera* label = nullptr;
    h.BuildScene("NoCamera", [&](platform::Device& d) {
        label = d.CreateObject("Label")->AddComponent<LookAtCamera>();
        // A rotation on all three axes, so a reset or a turn about any one of them would be
        // noticed.
        label->transform().localRotation = Quaternion::Euler(10, 20, 30);
    });
    const Quaternion before = label->transform().localRotation;
    h.Step(3);
    EXPECT_EQ(label->transform().localRotation, before);
}

}  // namespace
