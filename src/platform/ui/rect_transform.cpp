/*
 * Computes UI layout on demand. ComputeLayout climbs the parents to a canvas or the bare screen,
 * then works out each frame and rectangle on the way back. No layout is stored, so a changed
 * anchor or offset shows at the next query; only the parent lookup is cached. The size and screen
 * queries read that one layout, and MoveByPixels goes the other way, from pixels to the parent's
 * units.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "platform/device.h"
#include "platform/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_mask.h"

namespace platform {

namespace {

Vector2 LerpPoint(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

Vector2 Scaled(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

}  // namespace

RectTransform& RectTransform::Of(GameObject& object) {
    if (RectTransform* r = object.GetComponent<RectTransform>()) return *r;
    return *object.AddComponent<RectTransform>();
}

void RectTransform::OnAttach() {
    if (gameObject().GetComponents<RectTransform>().size() > 1) {
        device().log.Warning("'" + gameObject().name +
                             "' has a second RectTransform; the first one lays it out");
    }
}

void RectTransform::StretchToParent(float left, float top, float right, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {-(left + right), -(top + bottom)};
    // The pivot sits at its relative point of the inset rectangle.
    anchoredPosition = {left * (1 - pivot.x) - right * pivot.x,
                        top * (1 - pivot.y) - bottom * pivot.y};
}

void RectTransform::SetFixed(Vector2 anchor, Vector2 size, Vector2 position) {
    anchorMin = anchor;
    anchorMax = anchor;
    // Sharing the point keeps the element inside its corner: anchor (1, 1) with no offset puts its
    // bottom-right corner on the parent's.
    pivot = anchor;
    sizeDelta = size;
    anchoredPosition = position;
}

RectTransform* RectTransform::parentRect() const {
    const Transform* p = transform().parent();
    if (!p) return nullptr;
    RectTransform* cached = parentCache_.Get();
    // The cached parent is used only while it sits on the current parent object and is not being
    // destroyed, so reparenting needs no reset. A parent without a RectTransform is looked up
    // again on each call.
    if (cached && &cached->gameObject() == &p->gameObject() && !cached->IsDestroying()) {
        return cached;
    }
    RectTransform* found = p->gameObject().GetComponent<RectTransform>();
    parentCache_.Reset(found);
    return found;
}

Canvas* RectTransform::canvas() const {
    for (const RectTransform* r = this; r; r = r->parentRect()) {
        if (Canvas* c = r->canvas_.Get(); c && !c->IsDestroying()) return c;
    }
    return nullptr;
}

RectTransform::Layout RectTransform::ComputeLayout() const {
    // A canvas ends the climb, so its own anchors, offset and localScale have no effect on the
    // layout.
    if (Canvas* c = canvas_.Get(); c && !c->IsDestroying()) {
        float s = c->scaleFactor();
        Vector2 units = c->size();
        return {{{0, 0}, {s, s}}, {0, 0, units.x, units.y}};
    }
    Layout parent;
    if (const RectTransform* p = parentRect()) {
        parent = p->ComputeLayout();
    } else {
        const Application& app = device().application;
        parent = {
            {}, {0, 0, static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)}};
    }
    Vector2 parentPos{parent.local.x, parent.local.y};
    Vector2 parentSize{parent.local.width, parent.local.height};
    // The parent's local rectangle starts at minus its pivot offset, not at zero, so its corner
    // must be added to get points in the parent's local space.
    Vector2 lo = parentPos + Scaled(anchorMin, parentSize);
    Vector2 hi = parentPos + Scaled(anchorMax, parentSize);
    Vector2 size = (hi - lo) + sizeDelta;
    // Margins wider than the parent give an empty element instead of a negative size.
    size = {std::max(0.0f, size.x), std::max(0.0f, size.y)};
    // With equal anchors lo and hi coincide, and the pivot only decides how the element lies
    // around that point. In a parent 800 wide, anchor 0.5, pivot 0 and width 100 cover 400..500
    // from the parent's left edge.
    Vector2 pivotPoint = LerpPoint(lo, hi, pivot) + anchoredPosition;
    Vector3 s3 = transform().localScale;
    Layout out;
    // The pivot is mapped by the parent's frame alone, so the element's own scale resizes it
    // around the pivot without moving that point. Scales multiply down the tree.
    out.frame.origin = parent.frame.Map(pivotPoint);
    out.frame.scale = Scaled(parent.frame.scale, {s3.x, s3.y});
    out.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return out;
}

Vector2 RectTransform::size() const {
    Layout l = ComputeLayout();
    return {l.local.width, l.local.height};
}

UiFrame RectTransform::ScreenFrame() const {
    return ComputeLayout().frame;
}

Rect RectTransform::ScreenRect() const {
    Layout l = ComputeLayout();
    Vector2 a = l.frame.Map({l.local.x, l.local.y});
    Vector2 b = l.frame.Map({l.local.x + l.local.width, l.local.y + l.local.height});
    // A negative scale mirrors the element; the rectangle stays the same set of pixels.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

void RectTransform::MoveByPixels(Vector2 pixels) {
    if (canvas_) return;  // a canvas always covers the screen
    // The offset is in the parent's units; along an axis scaled to nothing it cannot move.
    UiFrame parentFrame;
    // The parent's scale is used because the element's own scale does not affect its offset: at a
    // parent scale of 2, 10 pixels are 5 units. Without a parent the default frame makes one unit
    // one pixel.
    if (const RectTransform* p = parentRect()) parentFrame = p->ScreenFrame();
    if (parentFrame.scale.x != 0) anchoredPosition.x += pixels.x / parentFrame.scale.x;
    if (parentFrame.scale.y != 0) anchoredPosition.y += pixels.y / parentFrame.scale.y;
}

}  // namespace platform
