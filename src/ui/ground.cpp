/*
 * Closes part of the remaining turn per frame: 4 * 0.05 s gives a fifth.
 */
#include "ui/ground.h"

#include "platform/device.h"

void Ground::Update() {
    const float t = platform::math::Clamp01(smoothness * device().time.deltaTime);
    transform().SetRotation(platform::Quaternion::Nlerp(transform().rotation(), rotation, t));
}
