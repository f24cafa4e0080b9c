/*
 * Converts between world and screen space for a perspective camera, and finds the main camera in
 * the device's list, which attaching and detaching keep up to date. The point conversions work
 * from the transform, field of view and screen size directly, without the matrices.
 */
#include "platform/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/device.h"

namespace platform {

Camera* Camera::main() {
    Device* d = Device::CurrentOrNull();
    if (!d) return nullptr;
    for (Camera* c : d->cameras) {
        // With several matches, the one attached first wins.
        if (c->isActiveAndEnabled() && c->gameObject().CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

void Camera::OnAttach() {
    device().cameras.push_back(this);
}

void Camera::OnDetach() {
    std::erase(device().cameras, this);
}

float Camera::aspect() const {
    const Application& app = device().application;
    return app.screenHeight > 0 ? static_cast<float>(app.screenWidth) / app.screenHeight : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    Matrix4x4 flip;
    flip.At(2, 2) = -1;
    // Unit scale keeps the object's own scaling out of the view; the flip then turns a point 5 in
    // front from z = 5 to z = -5.
    Matrix4x4 camToWorld =
        Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::One());
    return flip * camToWorld.Inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::ScreenPointToRay(Vector2 p) const {
    const Application& app = device().application;
    float ndcX = 2.0f * p.x / std::max(1, app.screenWidth) - 1.0f;
    // Screen y grows downwards, so it is reversed: on a height of 1280, y = 0 gives 1 and y = 1280
    // gives -1.
    float ndcY = 1.0f - 2.0f * p.y / std::max(1, app.screenHeight);
    float t = std::tan(fieldOfView * 0.5f * DEG2RAD);
    Vector3 local{ndcX * t * aspect(), ndcY * t, 1.0f};
    return Ray{transform().position(), (transform().rotation() * local).Normalized()};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Application& app = device().application;
    Vector3 local = Quaternion::Inverse(transform().rotation()) * (world - transform().position());
    // At or behind the camera the divisions below would fail or mirror the point, so x and y
    // become -1.
    if (local.z <= 1e-6f) return {-1, -1, local.z};
    float t = std::tan(fieldOfView * 0.5f * DEG2RAD);
    float ndcX = local.x / (local.z * t * aspect());
    float ndcY = local.y / (local.z * t);
    return {(ndcX + 1) * 0.5f * app.screenWidth, (1 - ndcY) * 0.5f * app.screenHeight, local.z};
}

}  // namespace platform
