#pragma once

#include "platform/render.h"
#include "platform/ui/graphic.h"

namespace platform {

// How an image fills its rectangle.
enum class ImageType {
    Simple,  // the whole sprite, stretched (or fitted, with preserveAspect)
    Filled,  // only the part fillAmount uncovers
};

// The way a filled image uncovers itself as fillAmount grows.
enum class FillMethod { Horizontal, Vertical, Radial360 };

// Where the fill starts: Left/Right for horizontal fills, Top/Bottom for vertical ones, and the
// side a radial fill sweeps from.
enum class FillOrigin { Left, Right, Top, Bottom };

// A sprite (or, without one, a plain rectangle) in the element's colour. The renderer reads
// the fill settings; the image only keeps them.
class Image : public Graphic {
  public:
    SpritePtr sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    FillOrigin fillOrigin = FillOrigin::Bottom;
    bool fillClockwise = true;
    // Fits the sprite inside the rectangle keeping its proportions.
    bool preserveAspect = false;

    // The uncovered share of a filled image, 0..1.
    float fillAmount() const { return fillAmount_; }
    // Sets the uncovered share; values outside 0..1 are clamped, NaN counts as 0.
    void SetFillAmount(float amount);

  private:
    float fillAmount_ = 1;
};

}  // namespace platform
