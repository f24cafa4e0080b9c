/*
 * Ties a canvas to its RectTransform and the device's event system, and derives its unit scale and
 * drawing list from the current state at each call. Attaching sets links in both directions,
 * waking registers the canvas for input, and detaching undoes both.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/device.h"
#include "platform/game_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {

// An object's graphics go in before those of its children, and children follow sibling order,
// which yields back to front. An inactive object cuts off its whole subtree.
void CollectGraphics(const GameObject& object, std::vector<Graphic*>& out) {
    if (!object.activeInHierarchy() || object.IsDestroying()) return;
    for (Graphic* g : object.GetComponents<Graphic>()) {
        if (g->isActiveAndEnabled()) out.push_back(g);
    }
    for (Transform* child : object.transform.children()) {
        const RectTransform* r = child->gameObject().GetComponent<RectTransform>();
        if (r && r->ownCanvas()) continue;  // a nested canvas draws on its own
        CollectGraphics(child->gameObject(), out);
    }
}

}  // namespace

void Canvas::OnAttach() {
    RectTransform& r = RectTransform::Of(gameObject());
    rect_.Reset(&r);
    r.canvas_.Reset(this);
}

void Canvas::OnDetach() {
    // Cleared only while it still points here, so another canvas's link survives.
    if (RectTransform* r = rect_.Get(); r && r->canvas_ == this) r->canvas_.Reset(nullptr);
    if (EventSystem* es = EventSystem::Of(device())) es->RemoveCanvas(this);
}

void Canvas::Awake() {
    // Install gives null when a different input handler is present; the canvas then stays
    // unregistered.
    if (EventSystem* es = EventSystem::Install(device())) es->AddCanvas(this);
}

Vector2 Canvas::screenSize() const {
    const Application& app = device().application;
    return {static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)};
}

float Canvas::scaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) {
        return constantScaleFactor > 0 ? constantScaleFactor : 1;
    }
    Vector2 screen = screenSize();
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 ||
        referenceResolution.y <= 0) {
        return 1;
    }
    // Blended in log space, so that halfway between a 2x and a 0.5x fit gives 1x.
    float w = std::log2(screen.x / referenceResolution.x);
    float h = std::log2(screen.y / referenceResolution.y);
    // A 1440x1280 screen against 720x1280 gives w = 1 and h = 0; a match of 0.5 yields 2^0.5,
    // about 1.41.
    return std::exp2(w + (h - w) * math::Clamp01(matchWidthOrHeight));
}

Vector2 Canvas::size() const {
    // scaleFactor() falls back to 1 for unusable sizes, so this never divides by zero.
    return screenSize() / scaleFactor();
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
    std::vector<Graphic*> out;
    if (isActiveAndEnabled()) CollectGraphics(gameObject(), out);
    return out;
}

}  // namespace platform
