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
    if (total > 0) transform().LookAt(sum / total);
}

}  // namespace platform
