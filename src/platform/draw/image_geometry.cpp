/*
 * Turns an interface image into triangles on a DrawList. AddImage first shrinks the rectangle to
 * the picture's proportions if asked, then draws it whole, cuts a strip for horizontal and
 * vertical fills, or leaves a partial radial fill to AddRadial. Texture coordinates are measured
 * against the full rectangle, so a partial fill uncovers the picture instead of squeezing it.
 */
#include "platform/draw/image_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::draw {

namespace {

// A corner at a screen point, its texture coordinate taken from where it lies in rect.
Vertex At(Vector2 p, const Rect& rect, Color color) {
    Vertex v;
    v.position = p;
    // A rectangle without width or height would divide by zero, so that coordinate becomes 0.
    v.uv = {rect.width > 0 ? (p.x - rect.x) / rect.width : 0,
            rect.height > 0 ? (p.y - rect.y) / rect.height : 0};
    SetVertexColor(v, color);
    return v;
}

void AddQuad(DrawList& list, const ImageLook& look, const Rect& full, Rect part,
             const std::optional<Rect>& clip) {
    if (part.width <= 0 || part.height <= 0) return;
    const Vertex a = At({part.x, part.y}, full, look.color);
    const Vertex b = At({part.x + part.width, part.y}, full, look.color);
    const Vertex c = At({part.x + part.width, part.y + part.height}, full, look.color);
    const Vertex d = At({part.x, part.y + part.height}, full, look.color);
    list.AddTriangle(a, b, c, look.texture, clip);
    list.AddTriangle(a, c, d, look.texture, clip);
}

// The point where a ray from the centre of rect at angle degrees (clockwise on the screen from
// +x) leaves the rectangle.
Vector2 EdgePoint(const Rect& rect, float degrees) {
    const float a = degrees * DEG2RAD;
    const Vector2 d{std::cos(a), std::sin(a)};
    const float hw = rect.width / 2, hh = rect.height / 2;
    // t ends as the distance to whichever edge the ray meets first. A direction component near
    // zero never reaches its edge, so it is skipped rather than divided by. In a 100 by 50
    // rectangle at 0 degrees, d is (1, 0) and t is 50: the middle of the right edge.
    float t = 1e30f;
    if (std::abs(d.x) > 1e-6f) t = std::min(t, hw / std::abs(d.x));
    if (std::abs(d.y) > 1e-6f) t = std::min(t, hh / std::abs(d.y));
    return {rect.x + hw + d.x * t, rect.y + hh + d.y * t};
}

void AddRadial(DrawList& list, const ImageLook& look, const Rect& rect,
               const std::optional<Rect>& clip) {
    float start = 90;  // FillOrigin::Bottom
    switch (look.fillOrigin) {
        case FillOrigin::Right:
            start = 0;
            break;
        case FillOrigin::Bottom:
            start = 90;
            break;
        case FillOrigin::Left:
            start = 180;
            break;
        case FillOrigin::Top:
            start = 270;
            break;
    }
    // The sign carries the direction: positive angles turn clockwise because y points down, so a
    // quarter fill is 90 or -90.
    const float sweep =
        360.0f * math::Clamp01(look.fillAmount) * (look.fillClockwise ? 1.0f : -1.0f);
    // Between two neighbouring corners the edge is straight, so one triangle per stretch from
    // one break to the next is exact.
    const float corner = std::atan2(rect.height, rect.width) * RAD2DEG;
    std::vector<float> breaks{0};
    for (float c : {corner, 180 - corner, 180 + corner, 360 - corner}) {
        // Corners are also tried a turn either way, because the sweep may pass 360 or go below 0.
        // For a square with start 270 and sweep 180, the corner at 45 gives -225 as it stands but
        // 135 with k at 360, which lies inside the sweep.
        for (float k : {-360.0f, 0.0f, 360.0f}) {
            const float rel = c + k - start;  // the corner's angle from the start, this turn
            if (sweep > 0 ? (rel > 0 && rel < sweep) : (rel < 0 && rel > sweep)) {
                breaks.push_back(rel);
            }
        }
    }
    breaks.push_back(sweep);
    // Sorting along the sweep makes neighbouring breaks bound one stretch. A square with start 90
    // and sweep 90 has breaks 0, 45 and 90, so two triangles.
    std::sort(breaks.begin(), breaks.end(),
              [&](float x, float y) { return sweep > 0 ? x < y : x > y; });
    const Vertex centre = At({rect.x + rect.width / 2, rect.y + rect.height / 2}, rect, look.color);
    for (size_t i = 0; i + 1 < breaks.size(); ++i) {
        if (breaks[i] == breaks[i + 1]) continue;
        list.AddTriangle(centre, At(EdgePoint(rect, start + breaks[i]), rect, look.color),
                         At(EdgePoint(rect, start + breaks[i + 1]), rect, look.color), look.texture,
                         clip);
    }
}

}  // namespace

Rect FitInside(Rect rect, float pictureWidth, float pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
    // The smaller ratio keeps both sides inside: a 200 by 100 picture in a 100 by 100 rectangle
    // gets s 0.5, so it covers 100 by 50, moved down by 25.
    const float s = std::min(rect.width / pictureWidth, rect.height / pictureHeight);
    const float w = pictureWidth * s, h = pictureHeight * s;
    return {rect.x + (rect.width - w) / 2, rect.y + (rect.height - h) / 2, w, h};
}

void AddImage(DrawList& list, const ImageLook& look, Rect rect, const std::optional<Rect>& clip) {
    if (look.preserveAspect && look.texture) {
        rect = FitInside(rect, static_cast<float>(look.texture->width),
                         static_cast<float>(look.texture->height));
    }
    if (rect.width <= 0 || rect.height <= 0) return;
    if (look.type == ImageType::Simple) {
        AddQuad(list, look, rect, rect, clip);
        return;
    }
    const float f = math::Clamp01(look.fillAmount);
    if (f <= 0) return;
    // Right and Bottom anchor the strip to the far edge, so it grows back towards the left or top.
    const bool far = look.fillOrigin == FillOrigin::Right || look.fillOrigin == FillOrigin::Bottom;
    switch (look.fillMethod) {
        case FillMethod::Horizontal: {
            const float w = rect.width * f;
            AddQuad(list, look, rect,
                    {far ? rect.x + rect.width - w : rect.x, rect.y, w, rect.height}, clip);
            break;
        }
        case FillMethod::Vertical: {
            const float h = rect.height * f;
            AddQuad(list, look, rect,
                    {rect.x, far ? rect.y + rect.height - h : rect.y, rect.width, h}, clip);
            break;
        }
        case FillMethod::Radial360:
            // A full turn covers the whole rectangle, which a quad does with two triangles.
            if (f >= 1) {
                AddQuad(list, look, rect, rect, clip);
            } else {
                AddRadial(list, look, rect, clip);
            }
            break;
    }
}

}  // namespace platform::draw
