/*
 * Folds the groups from an object up to its nearest canvas, or the root, into one look: alphas
 * multiply, offsets add.
 */
#include "platform/ui/ui_group.h"

#include "platform/game_object.h"
#include "platform/ui/canvas.h"

namespace platform {

UiGroupLook GroupLookOf(const GameObject& object) {
    UiGroupLook look;
    for (const Transform* t = &object.transform; t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        if (const auto* group = o.GetComponent<UiGroup>()) {
            look.alpha *= group->alpha;
            look.offset = look.offset + group->offset;
        }
        // Tested last, so a group on the canvas object itself still counts.
        if (o.GetComponent<Canvas>()) break;
    }
    return look;
}

}  // namespace platform
