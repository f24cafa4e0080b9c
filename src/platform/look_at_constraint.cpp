#include "platform/look_at_constraint.h"

#include "platform/game_object.h"

namespace platform {

void LookAtConstraint::LateUpdate() {
    Vector3 sum;
    float total = 0;
    for (const Source& s : sources_) {
        if (GameObject* o = s.target.Get(); o && s.weight > 0) {
            sum += o->transform.position() * s.weight;
            total += s.weight;
        }
    }
    if (total <= 0) return;
    const Vector3 target = sum / total;
    const Vector3 here = transform().position();
    // Nothing to turn when neither end has moved (nor been turned) since the last frame.
    if (aimed_ && target == lastTarget_ && here == lastPosition_ &&
        transform().rotation() == lastRotation_) {
        return;
    }
    transform().LookAt(target);
    aimed_ = true;
    lastTarget_ = target;
    lastPosition_ = here;
    lastRotation_ = transform().rotation();
}

}  // namespace platform
