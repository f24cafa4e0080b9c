/*
 * Finds the even scale and centring offset of a logical screen in an output, which the other
 * methods use to convert points.
 */
#include "platform/draw/letterbox.h"

#include <algorithm>

namespace platform::draw {

Letterbox Letterbox::Fit(int logicalWidth, int logicalHeight, int outputWidth, int outputHeight) {
    Letterbox box;
    box.logicalWidth = std::max(1, logicalWidth);
    box.logicalHeight = std::max(1, logicalHeight);
    const float w = static_cast<float>(std::max(1, outputWidth));
    const float h = static_cast<float>(std::max(1, outputHeight));
    // Every size is at least 1 here, so scale is positive and ToLogical can divide by it. For 720
    // by 1280 in 1440 by 1280, scale is 1 and the side bars are 360 wide.
    box.scale = std::min(w / box.logicalWidth, h / box.logicalHeight);
    box.offset = {(w - box.logicalWidth * box.scale) / 2, (h - box.logicalHeight * box.scale) / 2};
    return box;
}

Vector2 Letterbox::ToLogical(Vector2 outputPoint) const {
    return (outputPoint - offset) / scale;
}

bool Letterbox::Contains(Vector2 outputPoint) const {
    const Vector2 p = ToLogical(outputPoint);
    return p.x >= 0 && p.y >= 0 && p.x < logicalWidth && p.y < logicalHeight;
}

Rect Letterbox::OutputRect() const {
    return {offset.x, offset.y, logicalWidth * scale, logicalHeight * scale};
}

}  // namespace platform::draw
