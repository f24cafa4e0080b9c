/*
 * Grades a colour by scaling its distance from luma, then from mid-grey, and tinting the clamped
 * result; the texture overload applies that to each pixel of a copy.
 */
#include "platform/draw/color_grading.h"

#include <cmath>

namespace platform::draw {

Color ColorGrading::Apply(Color c) const {
    const float luma = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    auto grade = [&](float v, float t) {
        v = luma + (v - luma) * saturation;
        v = 0.5f + (v - 0.5f) * contrast;
        return math::Clamp01(v * t);
    };
    return {grade(c.r, tint.r), grade(c.g, tint.g), grade(c.b, tint.b), c.a};
}

Texture ColorGrading::Apply(const Texture& texture) const {
    Texture out = texture;
    out.name += "+graded";
    for (uint32_t& p : out.pixels) {
        const Color c = Apply(Color::FromBytes(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF));
        auto byte = [](float v) { return static_cast<uint32_t>(std::lround(v * 255.0f)); };
        // Red sits in the lowest byte, and the mask carries the pixel's old alpha over.
        p = (p & 0xFF000000u) | (byte(c.b) << 16) | (byte(c.g) << 8) | byte(c.r);
    }
    return out;
}

}  // namespace platform::draw
