#pragma once

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/ui/ui_behaviour.h"
#include "platform/ui/ui_event.h"

namespace platform {

class RectTransform;

// A scroll view: moves its content inside the viewport along the allowed axes, never past the
// content's edges. Positions are normalised like the rest of the UI, y down: (0, 0) shows the
// top-left of the content, (1, 1) its bottom-right. Content no larger than the viewport stays
// aligned with the viewport's top-left. Scrolling is programmatic (the game calls ScrollBy), so
// it works on inactive views too; put a RectMask on the viewport to clip what scrolls out.
class ScrollRect : public UIBehaviour {
  public:
    Ref<RectTransform> content;
    // The visible window; none means the scroll view's own rectangle.
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    // Called with the new normalised position after it changes.
    UiEvent<Vector2> onValueChanged;

    // Where the view is over the content, 0..1 on each axis (0 on an axis that cannot scroll).
    Vector2 normalizedPosition() const;
    // Moves the view to a normalised position, clamped to 0..1; disallowed axes stay put.
    void SetNormalizedPosition(Vector2 position);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y) {
        SetNormalizedPosition({normalizedPosition().x, y});
    }
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x) {
        SetNormalizedPosition({x, normalizedPosition().y});
    }
    // Moves the view over the content by screen pixels (positive y shows content further down),
    // stopping at the content's edges.
    void ScrollBy(Vector2 pixels);

  protected:
    void OnAttach() override;

  private:
    struct Extent {
        Vector2 offset;  // how far the view's top-left is past the content's top-left, pixels
        Vector2 range;   // the most that offset can be on each axis
        bool valid = false;
    };
    Extent Measure() const;
    RectTransform* Viewport() const;
    // Puts the content at a view offset (pixels) clamped to the range.
    void MoveTo(Vector2 offset, const Extent& now);
    Ref<RectTransform> rect_;
};

}  // namespace platform
