/*
 * Scrolls by moving the content's RectTransform. The position is not stored but measured each time
 * from the two screen rectangles, in pixels. SetNormalizedPosition and ScrollBy turn a request
 * into a target offset and pass it with their measurement to MoveTo, which clamps it, shifts the
 * content and reports a changed position.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void ScrollRect::OnAttach() {
    rect_.Reset(&RectTransform::Of(gameObject()));
}

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport.Get()) return v;
    return rect_.Get();
}

ScrollRect::Extent ScrollRect::Measure() const {
    Extent e;
    RectTransform* c = content.Get();
    RectTransform* v = Viewport();
    if (!c || !v) return e;
    Rect cr = c->ScreenRect();
    Rect vr = v->ScreenRect();
    e.offset = {vr.x - cr.x, vr.y - cr.y};
    // Content 1000 pixels tall in a viewport of 400 has a range of 600, so an offset of 150 reads
    // as 0.25. Content that fits has range 0, which norm must not divide by.
    e.range = {std::max(0.0f, cr.width - vr.width), std::max(0.0f, cr.height - vr.height)};
    e.valid = true;
    return e;
}

Vector2 ScrollRect::normalizedPosition() const {
    Extent e = Measure();
    if (!e.valid) return {};
    auto norm = [](float offset, float range) {
        return range > 0 ? math::Clamp01(offset / range) : 0.0f;
    };
    return {norm(e.offset.x, e.range.x), norm(e.offset.y, e.range.y)};
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    Extent e = Measure();
    if (!e.valid) return;
    // Starting from the current offset gives a disallowed axis a shift of zero.
    Vector2 target = e.offset;
    if (horizontal) target.x = math::Clamp01(position.x) * e.range.x;
    if (vertical) target.y = math::Clamp01(position.y) * e.range.y;
    MoveTo(target, e);
}

void ScrollRect::ScrollBy(Vector2 pixels) {
    Extent e = Measure();
    if (!e.valid) return;
    Vector2 target = e.offset;
    if (horizontal) target.x += pixels.x;
    if (vertical) target.y += pixels.y;
    MoveTo(target, e);
}

void ScrollRect::MoveTo(Vector2 offset, const Extent& now) {
    Vector2 before = normalizedPosition();
    // Only allowed axes are clamped; clamping a locked one could move content that was placed
    // outside the range.
    if (horizontal) offset.x = math::Clamp(offset.x, 0.0f, now.range.x);
    if (vertical) offset.y = math::Clamp(offset.y, 0.0f, now.range.y);
    // A larger offset means the content sits further up (and left) of the viewport.
    Vector2 shift = now.offset - offset;
    if (shift.x == 0 && shift.y == 0) return;
    // Going from offset 150 to 200 gives a shift of -50, which moves the content up. Measure() has
    // already established that content is set.
    content->MoveByPixels(shift);
    Vector2 after = normalizedPosition();
    // Positions are compared after clamping, so content that fits and is merely pulled back to the
    // top-left moves without an event.
    if (!(after == before)) onValueChanged.Invoke(after);
}

}  // namespace platform
