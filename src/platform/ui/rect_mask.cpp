/*
 * Registers the mask with its object's RectTransform on attach. Detaching clears that entry only
 * while it still names this mask, so another mask registered since then stays.
 */
#include "platform/ui/rect_mask.h"

#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void RectMask::OnAttach() {
    RectTransform& r = RectTransform::Of(gameObject());
    rect_.Reset(&r);
    r.mask_.Reset(this);
}

void RectMask::OnDetach() {
    if (RectTransform* r = rect_.Get(); r && r->mask_ == this) r->mask_.Reset(nullptr);
}

}  // namespace platform
