#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/ui/ui_behaviour.h"

namespace platform {

class Graphic;
class RectTransform;

// How a canvas turns canvas units into pixels.
enum class CanvasScaleMode {
    ConstantPixelSize,    // scaleFactor as set
    ScaleWithScreenSize,  // the screen compared with referenceResolution
};

// The root of a UI tree: an overlay covering the device's screen. Canvases with a higher
// sortingOrder draw on top of the others and see pointer input first; within a canvas, later
// siblings and deeper children draw on top. The first canvas to wake installs the device's
// EventSystem.
class Canvas : public UIBehaviour {
  public:
    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    // The screen the layout is made for, in pixels.
    Vector2 referenceResolution{720, 1280};
    // 0 scales with the width, 1 with the height, in between a blend of the two.
    float matchWidthOrHeight = 1;
    // Pixels per canvas unit with ConstantPixelSize.
    float constantScaleFactor = 1;

    // Pixels per canvas unit now.
    float scaleFactor() const;
    // The screen in pixels.
    Vector2 screenSize() const;
    // The screen in canvas units: the rectangle children lay out against.
    Vector2 size() const;
    RectTransform& rectTransform() const { return *rect_.Get(); }
    // The graphics that draw, back to front: active, enabled, in hierarchy order.
    std::vector<Graphic*> GraphicsInDrawOrder() const;

    void Awake() override;

  protected:
    void OnAttach() override;
    void OnDetach() override;

  private:
    Ref<RectTransform> rect_;
};

}  // namespace platform
