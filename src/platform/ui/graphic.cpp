/*
 * Registers a graphic with the event system and decides whether a screen point hits it. RaycastHit
 * needs the point inside both the graphic's rectangle and the ClipRect of the masks above.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void Graphic::OnAttach() {
    rect_.Reset(&RectTransform::Of(gameObject()));
    // With no event system yet, nothing is registered here; its constructor picks up existing
    // graphics later.
    if (EventSystem* es = EventSystem::Of(device())) es->AddGraphic(this);
}

void Graphic::OnDetach() {
    if (EventSystem* es = EventSystem::Of(device())) es->RemoveGraphic(this);
}

Canvas* Graphic::canvas() const {
    const RectTransform* r = rect_.Get();
    return r ? r->canvas() : nullptr;
}

std::optional<Rect> Graphic::ClipRect() const {
    std::optional<Rect> clip;
    const RectTransform* r = rect_.Get();
    // Starts at the parent, so a mask on the graphic's own object does not clip it.
    for (r = r ? r->parentRect() : nullptr; r; r = r->parentRect()) {
        const RectMask* m = r->ownMask();
        if (m && m->enabled) {
            Rect box = r->ScreenRect();
            if (clip) {
                float x0 = std::max(clip->x, box.x), y0 = std::max(clip->y, box.y);
                float x1 = std::min(clip->x + clip->width, box.x + box.width);
                float y1 = std::min(clip->y + clip->height, box.y + box.height);
                // Spans 0 to 100 and 80 to 150 overlap in 80 to 100, width 20. Disjoint spans
                // would give a negative width, so it is held at 0.
                box = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
            }
            clip = box;
        }
        // Checked after the mask, so one on the canvas object still counts.
        if (r->ownCanvas()) break;
    }
    return clip;
}

bool Graphic::RaycastHit(Vector2 screenPoint) const {
    if (!raycastTarget || !isActiveAndEnabled() || IsDestroying()) return false;
    const RectTransform* r = rect_.Get();
    if (!r || !r->Contains(screenPoint)) return false;
    const Canvas* c = r->canvas();
    if (!c || !c->isActiveAndEnabled()) return false;
    std::optional<Rect> clip = ClipRect();
    return !clip || clip->Contains(screenPoint);
}

}  // namespace platform
