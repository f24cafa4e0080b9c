#pragma once

#include "platform/behaviour.h"
#include "platform/math.h"

namespace platform {

// A perspective camera. The main camera (the first enabled one tagged "MainCamera") turns
// screen points into rays for taps and pointing.
class Camera : public Behaviour {
  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor = Color::FromBytes(49, 77, 121);
    int depth = 0;

    // The main camera of the current device, or none.
    static Camera* main();

    float aspect() const;
    // World to view space (camera looking along its +z) as a matrix whose view looks down -z.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    // A ray from the camera through a screen point (pixels, top-left origin).
    Ray ScreenPointToRay(Vector2 screenPoint) const;
    // Screen point of a world position: x, y in pixels, z the distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;

  protected:
    void OnAttach() override;
    void OnDetach() override;
};

}  // namespace platform
