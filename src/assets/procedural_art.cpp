/*
 * Rasterises shapes, stripes and bitmap text on the CPU into the pixel array of a texture. The
 * curved shapes and strokes describe themselves as signed distance functions, which a shared loop
 * turns into per-pixel coverage, while rectangles and polygons work out covered area themselves.
 * Nearly all drawing ends in BlendPixel, which clips and blends; Fill and the inside-only stripes
 * write packed pixels directly. No drawing state is kept between calls, so the picture depends
 * only on the texture passed in and the order of the calls, with later shapes lying over earlier
 * ones.
 */
#include "assets/procedural_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace assets {

using platform::Color;
using platform::Texture;
using platform::Vector2;

namespace {

// Sub-rows per pixel row when filling polygons: vertical edges are smoothed over this many samples.
constexpr int POLYGON_SUBROWS = 8;

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Coverage of a pixel by a shape whose signed distance (negative inside) at the centre is d.
float CoverageFromDistance(float d) {
    // The soft edge is one pixel wide and centred on the outline: d = 0 gives 0.5, d = -0.5 or
    // less gives 1, and d = 0.5 or more gives 0.
    return Clamp01(0.5f - d);
}

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Calls draw(x, y, px, py) for every pixel of the texture touching [x0, x1] x [y0, y1], where
// (px, py) is the pixel's centre.
template <typename Draw>
void ForEachPixel(Texture& texture, float x0, float y0, float x1, float y1, Draw&& draw) {
    // Clamping both ends to the texture means draw gets valid coordinates only, and a box wholly
    // outside leaves an empty loop. The floor matters for negative bounds: x1 = -0.5 becomes -1
    // and visits nothing, where a plain cast would give 0 and visit column 0.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(texture.width - 1, static_cast<int>(std::floor(x1)));
    const int iy1 = std::min(texture.height - 1, static_cast<int>(std::floor(y1)));
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x) {
            draw(x, y, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        }
    }
}

// Draws a shape given by its signed distance function over a bounding box.
template <typename Distance>
void FillByDistance(Texture& texture, float x0, float y0, float x1, float y1, Color color,
                    Distance&& distance) {
    // The margin of one pixel keeps the soft edge, which reaches half a pixel past the outline,
    // inside the visited area.
    ForEachPixel(texture, x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](int x, int y, float px, float py) {
        const float coverage = CoverageFromDistance(distance(px, py));
        if (coverage > 0.0f) BlendPixel(texture, x, y, color, coverage);
    });
}

struct Glyph {
    char c;
    // Top to bottom, with '#' for a lit font pixel. Each string must hold GLYPH_WIDTH characters,
    // because DrawGlyph indexes it without checking its length.
    std::array<const char*, GLYPH_HEIGHT> rows;
};

// clang-format off
constexpr Glyph GLYPHS[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
    {'/', {".....", "....#", "...#.", "..#..", ".#...", "#....", "....."}},
    {'&', {".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"}},
    {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},
    {'*', {".....", "..#..", "#.#.#", ".###.", "#.#.#", "..#..", "....."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
};
// clang-format on

const Glyph* FindGlyph(char c) {
    // The table has capitals only, so ASCII lower case is folded by arithmetic, without depending
    // on the locale.
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    for (const Glyph& g : GLYPHS) {
        // The pointer refers to the static table, so it stays valid and callers must not free it.
        if (g.c == upper) return &g;
    }
    return nullptr;
}

}  // namespace

uint32_t PackColor(Color color) {
    // Clamping before scaling keeps each component within its own byte; a larger value would spill
    // into its neighbour once shifted. Rounding is to nearest, so 0.5 becomes 127.5 and then 128.
    // The unsigned type lets alpha be shifted into the top bits without signed overflow.
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
    return byte(color.r) | (byte(color.g) << 8) | (byte(color.b) << 16) | (byte(color.a) << 24);
}

Color UnpackColor(uint32_t pixel) {
    // Reads the bytes in the order PackColor wrote them: opaque red is 0xFF0000FF, with red lowest
    // and alpha highest.
    return Color::FromBytes(static_cast<int>(pixel & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                            static_cast<int>((pixel >> 16) & 0xFF),
                            static_cast<int>((pixel >> 24) & 0xFF));
}

Color WithAlpha(Color color, float factor) {
    // The parameter is a copy, so the caller's colour is unchanged. The product is not clamped
    // here; BlendPixel and PackColor do that when the colour is used.
    color.a *= factor;
    return color;
}

Color Shade(Color color, float amount) {
    // The sign of amount picks the target and its size the share of the way there, so values
    // beyond -1..1 act like the ends. For example, -0.25 takes 0.8 to 0.8 + (0 - 0.8) * 0.25 =
    // 0.6.
    const float t = Clamp01(std::fabs(amount));
    const float target = amount >= 0.0f ? 1.0f : 0.0f;
    return {color.r + (target - color.r) * t, color.g + (target - color.g) * t,
            color.b + (target - color.b) * t, color.a};
}

Texture BlankTexture(std::string name, int width, int height) {
    Texture texture;
    texture.name = std::move(name);
    texture.width = std::max(0, width);
    texture.height = std::max(0, height);
    // Establishes the layout the other functions index by: row after row, width * height entries.
    // Widening before the multiplication avoids int overflow for large sizes.
    texture.pixels.assign(static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height),
                          0u);
    return texture;
}

void Fill(Texture& texture, Color color) {
    // Alpha is overwritten too, so filling with a transparent colour erases the texture.
    std::fill(texture.pixels.begin(), texture.pixels.end(), PackColor(color));
}

void BlendPixel(Texture& texture, int x, int y, Color color, float coverage) {
    // Clipping happens here, so callers such as Composite can pass coordinates beyond any edge.
    if (x < 0 || y < 0 || x >= texture.width || y >= texture.height) return;
    const size_t index = static_cast<size_t>(y) * static_cast<size_t>(texture.width) + x;
    // Guards against a texture whose pixel array is shorter than its width and height claim.
    if (index >= texture.pixels.size()) return;
    // Coverage simply scales alpha. Two opaque shapes that each cover half of the same pixel
    // therefore leave an alpha of about 0.75, not 1.
    const float sa = Clamp01(color.a) * Clamp01(coverage);
    if (sa <= 0.0f) return;
    uint32_t& pixel = texture.pixels[index];
    const Color dst = UnpackColor(pixel);
    // The part of the old pixel that still shows through. Colours are not premultiplied, so the
    // weighted sum is divided by the resulting alpha. Red at alpha 0.5 over opaque blue gives keep
    // = 0.5, outA = 1 and the colour (0.5, 0, 0.5). Over a transparent pixel keep is 0 and the new
    // colour comes through undarkened.
    const float keep = dst.a * (1.0f - sa);
    const float outA = sa + keep;
    if (outA <= 0.0f) return;
    pixel = PackColor({(color.r * sa + dst.r * keep) / outA, (color.g * sa + dst.g * keep) / outA,
                       (color.b * sa + dst.b * keep) / outA, outA});
}

void Composite(Texture& target, const Texture& layer, int x, int y) {
    // The loop below reads the layer without checking each index, so a layer with too few pixels
    // is skipped whole.
    if (layer.pixels.size() < static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height))
        return;
    for (int ly = 0; ly < layer.height; ++ly) {
        for (int lx = 0; lx < layer.width; ++lx) {
            const uint32_t pixel = layer.pixels[static_cast<size_t>(ly) * layer.width + lx];
            if (PixelAlpha(pixel) == 0) continue;
            // The layer's own alpha travels in the unpacked colour, hence full coverage. Parts
            // that overhang the target are dropped by BlendPixel.
            BlendPixel(target, x + lx, y + ly, UnpackColor(pixel), 1.0f);
        }
    }
}

void FillRect(Texture& texture, float x0, float y0, float x1, float y1, Color color) {
    // Accepts the corners in either order; left reversed, every overlap below would be negative
    // and nothing would be drawn.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    ForEachPixel(texture, x0, y0, x1, y1, [&](int x, int y, float, float) {
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        // The length of the pixel's span that lies inside the rectangle; the product of both axes
        // is the exact covered area. With x0 = 2.25 and x1 = 4, pixel 2 gets 0.75, pixel 3 gets 1
        // and pixel 4, visited because the loop bound is inclusive, gets 0.
        const float cx = Clamp01(std::min(fx + 1.0f, x1) - std::max(fx, x0));
        const float cy = Clamp01(std::min(fy + 1.0f, y1) - std::max(fy, y0));
        if (cx * cy > 0.0f) BlendPixel(texture, x, y, color, cx * cy);
    });
}

void FillRoundedRect(Texture& texture, float x0, float y0, float x1, float y1, float radius,
                     Color color) {
    // Ordered corners also keep hx and hy from going negative, which std::clamp needs below, as
    // its upper limit must not be less than 0.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    const float hx = (x1 - x0) * 0.5f;
    const float hy = (y1 - y0) * 0.5f;
    // A radius above half the shorter side is cut to that half, which gives a pill shape.
    const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
    const float cx = x0 + hx;
    const float cy = y0 + hy;
    FillByDistance(texture, x0, y0, x1, y1, color, [&](float px, float py) {
        // Taking absolute values folds the four quadrants into one. qx and qy measure how far the
        // point lies beyond an inner box shrunk by r, and subtracting r at the end grows that box
        // back with round corners. In a 20 x 10 box with r = 3, the centre gives qx = -7 and qy =
        // -2, so the result is -2 - 3 = -5, the distance to the nearest side.
        const float qx = std::fabs(px - cx) - (hx - r);
        const float qy = std::fabs(py - cy) - (hy - r);
        return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
               r;
    });
}

void FillCircle(Texture& texture, float cx, float cy, float radius, Color color) {
    // Without this, a radius of 0 centred on a pixel would still leave a dot, since a distance of
    // 0 means coverage 0.5.
    if (radius <= 0.0f) return;
    FillByDistance(texture, cx - radius, cy - radius, cx + radius, cy + radius, color,
                   [&](float px, float py) { return Length(px - cx, py - cy) - radius; });
}

void FillEllipse(Texture& texture, float cx, float cy, float rx, float ry, Color color) {
    // The half-axes are divisors below, so zero has to be turned away here.
    if (rx <= 0.0f || ry <= 0.0f) return;
    FillByDistance(texture, cx - rx, cy - ry, cx + rx, cy + ry, color, [&](float px, float py) {
        // First-order distance to the ellipse: good to a fraction of a pixel for soft edges.
        const float dx = px - cx;
        const float dy = py - cy;
        // k0 is 1 on the outline and smaller inside; k1 / k0 is how fast k0 changes per pixel, so
        // dividing k0 - 1 by it turns the result into pixels. With rx = 10, ry = 5 and a point 12
        // to the right of the centre, k0 = 1.2 and k1 = 0.12, giving 1.2 * 0.2 / 0.12 = 2.
        const float k0 = Length(dx / rx, dy / ry);
        const float k1 = Length(dx / (rx * rx), dy / (ry * ry));
        // At the exact centre the formula would be 0 / 0, so the distance to the nearest edge is
        // returned instead.
        if (k1 <= 0.0f) return -std::min(rx, ry);
        return k0 * (k0 - 1.0f) / k1;
    });
}

void Ring(Texture& texture, float cx, float cy, float outerRadius, float innerRadius, Color color) {
    // Equal radii would otherwise still draw a faint circle, as pixels right on it have distance 0
    // and so coverage 0.5.
    if (outerRadius <= 0.0f || innerRadius >= outerRadius) return;
    FillByDistance(texture, cx - outerRadius, cy - outerRadius, cx + outerRadius, cy + outerRadius,
                   color, [&](float px, float py) {
                       const float d = Length(px - cx, py - cy);
                       // The larger distance wins, so a point must be inside the outer circle and
                       // outside the inner one. For radii 10 and 6, d = 8 gives -2 (inside the
                       // band) and d = 5 gives 1 (in the hole).
                       return std::max(d - outerRadius, innerRadius - d);
                   });
}

void Line(Texture& texture, Vector2 from, Vector2 to, float thickness, Color color) {
    const float half = thickness * 0.5f;
    if (half <= 0.0f) return;
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float lengthSq = dx * dx + dy * dy;
    FillByDistance(texture, std::min(from.x, to.x) - half, std::min(from.y, to.y) - half,
                   std::max(from.x, to.x) + half, std::max(from.y, to.y) + half, color,
                   [&](float px, float py) {
                       float t = 0.0f;
                       // When both ends coincide t stays 0, which avoids a division by zero and
                       // draws a round dot.
                       if (lengthSq > 0.0f) {
                           // Projects the pixel onto the segment; the clamp makes pixels past an
                           // end measure to that end, which rounds it. From (0, 0) to (10, 0), the
                           // point (13, 4) gives t = 1.3, clamped to 1, and a distance of 5 before
                           // half is taken off.
                           t = std::clamp(((px - from.x) * dx + (py - from.y) * dy) / lengthSq,
                                          0.0f, 1.0f);
                       }
                       return Length(px - (from.x + dx * t), py - (from.y + dy * t)) - half;
                   });
}

void Arc(Texture& texture, float cx, float cy, float radius, float thickness, float startDegrees,
         float endDegrees, Color color) {
    const float half = thickness * 0.5f;
    if (half <= 0.0f || radius <= 0.0f) return;
    const float sweep = endDegrees - startDegrees;
    // The end must be greater than the start: an arc across 0 degrees is passed as 350 to 370,
    // because 350 to 10 draws nothing.
    if (sweep <= 0.0f) return;
    // A full turn has no ends to round, so it is drawn as a ring. The inner radius is held at 0
    // when the stroke is thicker than the circle allows.
    if (sweep >= 360.0f) {
        Ring(texture, cx, cy, radius + half, std::max(0.0f, radius - half), color);
        return;
    }
    // Brings the start into 0..360. fmod keeps the sign of its input, hence the added turn and
    // second fmod: -90 stays -90, then becomes 270.
    const float start = std::fmod(std::fmod(startDegrees, 360.0f) + 360.0f, 360.0f);
    // a and b are the centres of the round ends, on the middle line of the stroke.
    const Vector2 a{cx + radius * std::cos(startDegrees * platform::DEG2RAD),
                    cy + radius * std::sin(startDegrees * platform::DEG2RAD)};
    const Vector2 b{cx + radius * std::cos(endDegrees * platform::DEG2RAD),
                    cy + radius * std::sin(endDegrees * platform::DEG2RAD)};
    const float outer = radius + half;
    FillByDistance(
        texture, cx - outer, cy - outer, cx + outer, cy + outer, color, [&](float px, float py) {
            const float dx = px - cx;
            const float dy = py - cy;
            float angle = std::atan2(dy, dx) * platform::RAD2DEG;
            // Degrees clockwise from the start of the arc. The angle lies in -180..180 and start
            // in 0..360, so adding 720 keeps the value positive for fmod. With start = 270 and
            // sweep = 180, a pixel at angle 0 gives 450, then 90, and counts as within the arc.
            float rel = std::fmod(angle - start + 720.0f, 360.0f);
            if (rel <= sweep) return std::fabs(Length(dx, dy) - radius) - half;
            // Beyond the sweep only the nearer end point matters, which forms the caps.
            return std::min(Length(px - a.x, py - a.y), Length(px - b.x, py - b.y)) - half;
        });
}

void FillPolygon(Texture& texture, std::span<const Vector2> points, Color color) {
    if (points.size() < 3 || texture.width <= 0 || texture.height <= 0) return;
    float minY = points[0].y;
    float maxY = points[0].y;
    for (const Vector2& p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(texture.height - 1, static_cast<int>(std::floor(maxY)));
    // Coverage of one pixel row, cleared and reused for each row.
    std::vector<float> coverage(static_cast<size_t>(texture.width));
    std::vector<float> crossings;
    const float subWeight = 1.0f / POLYGON_SUBROWS;
    for (int y = y0; y <= y1; ++y) {
        std::fill(coverage.begin(), coverage.end(), 0.0f);
        bool any = false;
        for (int s = 0; s < POLYGON_SUBROWS; ++s) {
            // Samples at the middle of each sub-row: the first is at y + 0.0625 and each carries a
            // weight of 1/8.
            const float sy = static_cast<float>(y) + (static_cast<float>(s) + 0.5f) * subWeight;
            crossings.clear();
            for (size_t i = 0; i < points.size(); ++i) {
                const Vector2& a = points[i];
                // The modulo joins the last point back to the first, so callers need not repeat
                // it.
                const Vector2& b = points[(i + 1) % points.size()];
                // Each edge includes its upper end but not its lower one, so a corner shared by
                // two descending edges is counted once: for 0..4 and 4..8 at sy = 4 only the
                // second matches. Horizontal edges never match, so the division below cannot be by
                // zero.
                if ((a.y <= sy && sy < b.y) || (b.y <= sy && sy < a.y)) {
                    crossings.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
                }
            }
            // Sorted crossings pair up as entry and exit, which is what makes the fill even-odd.
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                // Clamping to the texture keeps x a valid index into coverage.
                const float xa = std::max(0.0f, crossings[i]);
                const float xb = std::min(static_cast<float>(texture.width), crossings[i + 1]);
                if (xb <= xa) continue;
                any = true;
                for (int x = static_cast<int>(xa); x < texture.width && x < xb; ++x) {
                    const float fx = static_cast<float>(x);
                    const float covered = std::min(fx + 1.0f, xb) - std::max(fx, xa);
                    // Horizontal overlap is exact; only the vertical direction is sampled. A span
                    // from 2.25 to 4.5 adds 0.75, 1 and 0.5 to pixels 2, 3 and 4, each times 1/8.
                    // The sum gathers several spans and sub-rows on the same pixel.
                    if (covered > 0.0f) coverage[static_cast<size_t>(x)] += covered * subWeight;
                }
            }
        }
        if (!any) continue;
        for (int x = 0; x < texture.width; ++x) {
            const float c = coverage[static_cast<size_t>(x)];
            // Blending waits until the whole row is summed. Blending the eight sub-rows one by one
            // would leave a fully covered pixel at only about 0.66 alpha.
            if (c > 0.0f) BlendPixel(texture, x, y, color, c);
        }
    }
}

std::vector<Vector2> StarPoints(float cx, float cy, float outerRadius, float innerRadius,
                                int points, float rotationDegrees) {
    std::vector<Vector2> corners;
    // FillPolygon ignores an empty list, so Star draws nothing in this case.
    if (points < 2) return corners;
    corners.reserve(static_cast<size_t>(points) * 2);
    // Tips and notches alternate, so corners are half a tip spacing apart: 36 degrees for five
    // points. Even indices are the tips.
    const float step = 180.0f / static_cast<float>(points);
    for (int i = 0; i < points * 2; ++i) {
        const float r = (i % 2 == 0) ? outerRadius : innerRadius;
        const float angle = (rotationDegrees + step * static_cast<float>(i)) * platform::DEG2RAD;
        corners.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return corners;
}

void Star(Texture& texture, float cx, float cy, float outerRadius, float innerRadius, int points,
          float rotationDegrees, Color color) {
    const std::vector<Vector2> corners =
        StarPoints(cx, cy, outerRadius, innerRadius, points, rotationDegrees);
    FillPolygon(texture, corners, color);
}

std::vector<Vector2> RegularPolygonPoints(float cx, float cy, float radius, int sides,
                                          float rotationDegrees) {
    std::vector<Vector2> corners;
    if (sides < 3) return corners;
    corners.reserve(static_cast<size_t>(sides));
    for (int i = 0; i < sides; ++i) {
        // Each angle is computed from i rather than by adding a step, so rounding errors do not
        // build up around the polygon.
        const float angle =
            (rotationDegrees + 360.0f * static_cast<float>(i) / static_cast<float>(sides)) *
            platform::DEG2RAD;
        corners.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return corners;
}

void Stripes(Texture& texture, float period, float thickness, float angleDegrees, Color color,
             bool insideOnly) {
    if (period <= 0.0f || thickness <= 0.0f) return;
    // The inside-only branch indexes the pixels directly, without the bounds check of BlendPixel,
    // so the array size is checked up front.
    if (texture.pixels.size() <
        static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height))
        return;
    // Distance is measured across the bands, along their normal.
    const float nx = -std::sin(angleDegrees * platform::DEG2RAD);
    const float ny = std::cos(angleDegrees * platform::DEG2RAD);
    ForEachPixel(texture, 0, 0, static_cast<float>(texture.width),
                 static_cast<float>(texture.height), [&](int x, int y, float px, float py) {
                     // The half-thickness shift makes one band start at the line through the
                     // top-left corner. At angle 0 with period 8 and thickness 2, rows 0 and 1 are
                     // filled and row 2 gets d = 0.5, so no coverage.
                     const float offset = px * nx + py * ny - thickness * 0.5f;
                     // Subtracting the floor keeps m within one period for negative offsets too,
                     // where fmod would go negative: -0.5 with period 8 gives 7.5, only 0.5 from
                     // the next band's middle.
                     const float m = offset - period * std::floor(offset / period);
                     const float d = std::min(m, period - m) - thickness * 0.5f;
                     const float coverage = CoverageFromDistance(d);
                     if (coverage <= 0.0f) return;
                     if (!insideOnly) {
                         BlendPixel(texture, x, y, color, coverage);
                         return;
                     }
                     uint32_t& pixel = texture.pixels[static_cast<size_t>(y) * texture.width + x];
                     // Transparent pixels are left alone and the others keep their alpha below, so
                     // a band cannot widen or harden the outline of what it tints.
                     if (PixelAlpha(pixel) == 0) return;
                     const Color dst = UnpackColor(pixel);
                     const float t = Clamp01(color.a) * coverage;
                     pixel =
                         PackColor({dst.r + (color.r - dst.r) * t, dst.g + (color.g - dst.g) * t,
                                    dst.b + (color.b - dst.b) * t, dst.a});
                 });
}

bool HasGlyph(char c) {
    return FindGlyph(c) != nullptr;
}

void DrawGlyph(Texture& texture, char c, int x, int y, int scale, Color color) {
    scale = std::max(1, scale);
    const Glyph* glyph = FindGlyph(c);
    for (int row = 0; row < GLYPH_HEIGHT; ++row) {
        for (int col = 0; col < GLYPH_WIDTH; ++col) {
            // A character without a glyph lights the border of the cell instead, so it still takes
            // up its place in the text.
            const bool on =
                glyph ? glyph->rows[static_cast<size_t>(row)][col] == '#'
                      : (row == 0 || row == GLYPH_HEIGHT - 1 || col == 0 || col == GLYPH_WIDTH - 1);
            if (!on) continue;
            const float fx = static_cast<float>(x + col * scale);
            const float fy = static_cast<float>(y + row * scale);
            // The bounds are whole numbers, so each square covers its pixels fully and
            // neighbouring squares meet without seams or double blending.
            FillRect(texture, fx, fy, fx + static_cast<float>(scale),
                     fy + static_cast<float>(scale), color);
        }
    }
}

int TextWidth(std::string_view text, int scale) {
    // Without this, the gap count n - 1 would make the width of an empty text negative.
    if (text.empty()) return 0;
    scale = std::max(1, scale);
    const int n = static_cast<int>(text.size());
    // n cells with n - 1 gaps between them: two characters at scale 2 give 2 * 5 * 2 + 2 = 22.
    return n * GLYPH_WIDTH * scale + (n - 1) * scale;
}

void DrawText(Texture& texture, std::string_view text, int x, int y, int scale, Color color) {
    // The same lower limit as in DrawGlyph and TextWidth, so that advance, glyph size and measured
    // width agree.
    scale = std::max(1, scale);
    for (char c : text) {
        DrawGlyph(texture, c, x, y, scale, color);
        // Advances by one cell and one gap. There is no line breaking: a newline has no glyph and
        // is drawn as a hollow box.
        x += (GLYPH_WIDTH + 1) * scale;
    }
}

uint64_t PixelHash(const Texture& texture) {
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            // Bytes are taken lowest first by shifting, so the hash does not depend on the byte
            // order of the machine.
            hash ^= (word >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    // The size goes in first, so a 2 x 3 and a 3 x 2 image with the same pixel sequence feed
    // different data to the hash.
    mix(static_cast<uint32_t>(texture.width));
    mix(static_cast<uint32_t>(texture.height));
    for (uint32_t pixel : texture.pixels) mix(pixel);
    return hash;
}

}  // namespace assets
