#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/render.h"

namespace platform::draw {

// The colour grade of the picture, switched on and off at run time: put it on the main camera's
// object. It changes the 3D scene (and its background), never the interface drawn on top.
class ColorGrading : public Component {
  public:
    bool enabled = true;
    // 1 keeps the colours; more makes them richer.
    float saturation = 1.2f;
    // 1 keeps the contrast; more pushes colours away from mid-grey.
    float contrast = 1.08f;
    // Multiplies the result: a warm evening light by default.
    Color tint{1.05f, 1.0f, 0.92f, 1};

    // The graded colour (alpha kept).
    Color Apply(Color c) const;
    // A graded copy of a texture.
    Texture Apply(const Texture& texture) const;
};

}  // namespace platform::draw
