#include "core/ground.h"

#include "platform/device.h"

void Ground::Update() {
    // Real time: the quarter turn is a view option of the pause panel, watched while the match
    // stands still behind it.
    const float t = platform::math::Clamp01(smoothness * device().time.unscaledDeltaTime);
    transform().SetRotation(platform::Quaternion::Nlerp(transform().rotation(), rotation, t));
}
