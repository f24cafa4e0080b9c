#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace platform {

class Canvas;
class GameObject;
class RectMask;

// Where a UI element's local space lies on the screen: screen = origin + scale * local. Local
// space is measured in canvas units from the element's pivot, y down.
struct UiFrame {
    Vector2 origin;
    Vector2 scale{1, 1};

    Vector2 Map(Vector2 local) const {
        return {origin.x + scale.x * local.x, origin.y + scale.y * local.y};
    }
};

// The place and size of a UI element inside its parent's rectangle. Everything is measured the
// way the screen is: from the top-left corner with y growing downwards. So anchor, pivot and
// normalised values of (0, 0) mean the top-left corner of the parent (or of the element), (1, 1)
// the bottom-right, and a positive anchoredPosition.y moves the element down.
//
// The anchors pick two points of the parent's rectangle; the element's size is their distance
// plus sizeDelta (so equal anchors give a fixed size of sizeDelta, anchors (0,0)-(1,1) with a
// zero sizeDelta fill the parent). The pivot sits at the point between the anchors that pivot
// selects, moved by anchoredPosition. The transform's localScale (x and y) scales the element and
// everything under it around the pivot; position and rotation of the transform are not used.
//
// Sizes and offsets are canvas units; the canvas turns them into pixels with its scale factor.
// The parent is the RectTransform of the transform's direct parent; an element whose parent has
// none is laid out against the whole screen at one pixel per unit. An object with a Canvas is a
// root: its rectangle is the screen, whatever its parent.
class RectTransform : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition;

    // The object's RectTransform, added when it has none.
    static RectTransform& Of(GameObject& object);

    // Fills the parent, inset by the given margins (canvas units).
    void StretchToParent(float left = 0, float top = 0, float right = 0, float bottom = 0);
    // A fixed size at an anchor point of the parent, with the pivot at the same relative point.
    void SetFixed(Vector2 anchor, Vector2 size, Vector2 position = {});

    // The size in canvas units before scaling.
    Vector2 size() const;
    // The rectangle on the screen in pixels (top-left origin, y down).
    Rect ScreenRect() const;
    bool Contains(Vector2 screenPoint) const { return ScreenRect().Contains(screenPoint); }
    // The map from this element's local space to the screen.
    UiFrame ScreenFrame() const;
    // Moves the element so that its screen rectangle shifts by the given pixels.
    void MoveByPixels(Vector2 pixels);

    // The parent's RectTransform, or none.
    RectTransform* parentRect() const;
    // The canvas this element belongs to (on this object or the nearest above), or none.
    Canvas* canvas() const;
    // The canvas on this very object, or none.
    Canvas* ownCanvas() const { return canvas_.Get(); }
    // The mask on this very object, or none.
    RectMask* ownMask() const { return mask_.Get(); }

  protected:
    void OnAttach() override;

  private:
    friend class Canvas;
    friend class RectMask;

    struct Layout {
        UiFrame frame;
        Rect local;  // the element's rectangle in its own local space
    };
    Layout ComputeLayout() const;

    Ref<Canvas> canvas_;
    Ref<RectMask> mask_;
    mutable Ref<RectTransform> parentCache_;
};

}  // namespace platform
