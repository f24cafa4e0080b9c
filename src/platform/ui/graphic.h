#pragma once

#include <optional>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/ui/ui_behaviour.h"

namespace platform {

class Canvas;
class RectTransform;

// Something the UI draws in its rectangle: an image or a text. A graphic that is a raycast
// target catches the pointer where it draws, so taps on it never reach the 3D world. Adding
// one gives the object a RectTransform if it has none.
class Graphic : public UIBehaviour {
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform& rectTransform() const { return *rect_.Get(); }
    // The canvas it draws on, or none.
    Canvas* canvas() const;
    // The clipping rectangle of the masks above it (pixels), or none when nothing clips it.
    std::optional<Rect> ClipRect() const;
    // True when it catches the pointer at this screen point: a raycast target, active and
    // enabled on an enabled canvas, containing the point and not clipped away there.
    bool RaycastHit(Vector2 screenPoint) const;

  protected:
    Graphic() = default;
    void OnAttach() override;
    void OnDetach() override;

  private:
    friend class EventSystem;
    Ref<RectTransform> rect_;
    int registryIndex_ = -1;  // place in the event system's list of graphics
};

}  // namespace platform
