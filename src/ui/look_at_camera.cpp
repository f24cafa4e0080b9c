/*
 * Picks a forward direction by mode and builds a rotation from it and the camera's up vector. It
 * runs in LateUpdate so that camera moves made during Update are already in place.
 */
#include "ui/look_at_camera.h"

#include "platform/camera.h"
#include "platform/math.h"
#include "platform/transform.h"

using platform::Quaternion;
using platform::Vector3;

void LookAtCamera::LateUpdate() {
    const platform::Camera* cam = platform::Camera::main();
    if (!cam) return;
    const platform::Transform& view = cam->transform();
    Vector3 forward;
    switch (mode) {
        case Mode::LookAt:
            forward = view.position() - transform().position();
            break;
        case Mode::LookAtInverted:
            forward = transform().position() - view.position();
            break;
        case Mode::CameraForward:
            forward = view.forward();
            break;
        case Mode::CameraForwardInverted:
            forward = -view.forward();
            break;
    }
    // An object standing on the camera has no direction to face, so it keeps its rotation.
    if (forward.SqrMagnitude() < 1e-12f) return;
    // Upright as the camera sees it, so a sprite turned with the camera reads level on screen.
    const Quaternion facing = Quaternion::LookRotation(forward, view.up());
    // Skips the write when nothing has changed.
    if (!(transform().rotation() == facing)) transform().SetRotation(facing);
}
