#pragma once

#include "platform/math.h"

namespace platform::draw {

// Where the game's logical screen lies in a window of another size: scaled evenly to fit and
// centred, with bars along the two sides that are left over.
struct Letterbox {
    int logicalWidth = 1;
    int logicalHeight = 1;
    float scale = 1;
    Vector2 offset;  // window pixels from the window's top-left to the picture's

    // The fit of a logical screen into an output of the given size.
    static Letterbox Fit(int logicalWidth, int logicalHeight, int outputWidth, int outputHeight);
    // A window point as a point of the logical screen (outside it when in a bar).
    Vector2 ToLogical(Vector2 outputPoint) const;
    // A logical point in window pixels.
    Vector2 ToOutput(Vector2 logicalPoint) const { return offset + logicalPoint * scale; }
    // True when a window point lies on the picture, not in a bar.
    bool Contains(Vector2 outputPoint) const;
    // The picture's rectangle in window pixels.
    Rect OutputRect() const;
};

}  // namespace platform::draw
