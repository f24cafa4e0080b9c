/*
 * Computes the pixels of button faces, panel faces and icon glyphs, and holds the theme colours
 * with a measure of their contrast. A face is a stack of rounded rectangles painted back to front:
 * Paint takes a pixel's distance from the shape's edge, turns it into coverage and blends the
 * colour in, so a later layer hides an earlier one and the order of the calls matters. Icons are
 * laid out on a 128-unit grid and scaled to the wanted size; their openings are gathered in a
 * second texture and cut out once the ink is down. A drawing call starts from a blank texture and
 * returns it by value, and SpriteOf turns such a texture into a sprite.
 */
#include "assets/ui_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "assets/procedural_art.h"

namespace assets {

using platform::Color;
using platform::Texture;
using platform::Vector2;

namespace {

// Takes away from the target's alpha what the mask covers (cuts holes in a glyph).
void Cut(Texture& target, const Texture& mask) {
    // Stops at the shorter of the two pixel arrays, so a mask of another size can't run past the
    // end; pixels are matched by index, so the widths must agree for the shapes to line up.
    const size_t n = std::min(target.pixels.size(), mask.pixels.size());
    for (size_t i = 0; i < n; ++i) {
        const int m = PixelAlpha(mask.pixels[i]);
        if (m == 0) continue;
        // Integer maths that rounds down: alpha 200 under a mask of 64 gives 200 * 191 / 255 =
        // 149, and a mask of 255 gives 0. The colour bits stay as they are.
        const int a = PixelAlpha(target.pixels[i]) * (255 - m) / 255;
        target.pixels[i] = (target.pixels[i] & 0x00FFFFFFu) | (static_cast<uint32_t>(a) << 24);
    }
}

// A rounded rectangle for Paint: its bounds, corner radius and edge softness in pixels.
struct Rounded {
    float x0, y0, x1, y1, radius;
    float soft = 1;  // the width over which the edge fades
    // Pixels this far inside are left alone (what is drawn over them later hides them).
    float skipInside = 1e9f;
};

// Signed distance from a pixel centre to the rounded rectangle (negative inside).
float Distance(const Rounded& r, float px, float py) {
    const float hx = (r.x1 - r.x0) * 0.5f, hy = (r.y1 - r.y0) * 0.5f;
    // The radius is capped at half the shorter side, so an oversized one gives a pill shape.
    const float rad = std::clamp(r.radius, 0.0f, std::min(hx, hy));
    // qx and qy measure how far the point lies beyond an inner box shrunk by the radius. For a 100
    // x 40 box at the origin with radius 10, the point (99, 39) gives 9 and 9, so the result is
    // 12.73 - 10 = 2.73, outside the rounded corner although inside the bounds.
    const float qx = std::fabs(px - (r.x0 + hx)) - (hx - rad);
    const float qy = std::fabs(py - (r.y0 + hy)) - (hy - rad);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - rad;
}

// Blends a straight colour over a pixel with the given coverage (source over).
inline void Blend(uint32_t& pixel, Color c, float cover) {
    const float sa = std::clamp(c.a, 0.0f, 1.0f) * cover;
    // Leaving here also keeps the division by outA below away from zero.
    if (sa <= 0) return;
    const float da = static_cast<float>(pixel >> 24) / 255.0f;
    // The old colour weighs in by its own alpha. On an empty pixel keep is 0, so the new colour
    // goes in undiluted and edges pick up no dark fringe from the blank background.
    const float keep = da * (1 - sa);
    const float outA = sa + keep;
    auto channel = [&](float src, int shift) {
        const float dst = static_cast<float>((pixel >> shift) & 0xFF) / 255.0f;
        const float v = std::clamp((src * sa + dst * keep) / outA, 0.0f, 1.0f);
        return static_cast<uint32_t>(v * 255.0f + 0.5f) << shift;
    };
    // Red sits in the lowest byte and alpha in the highest. Paint stores PackColor's result in the
    // same pixels, so both must use this layout.
    pixel = channel(c.r, 0) | channel(c.g, 8) | channel(c.b, 16) |
            (static_cast<uint32_t>(std::clamp(outA, 0.0f, 1.0f) * 255.0f + 0.5f) << 24);
}

// Blends a rounded rectangle over the texture in one pass, its colour taken per row from
// colourAt(y) (so a gradient costs nothing more).
template <typename ColourAt>
void Paint(Texture& t, const Rounded& r, ColourAt colourAt) {
    // The bounds grow by the soft edge and are then clipped to the texture, so a shape may hang
    // over its border.
    const int ya = std::max(0, static_cast<int>(std::floor(r.y0 - r.soft)));
    const int yb = std::min(t.height, static_cast<int>(std::ceil(r.y1 + r.soft)));
    const int xa = std::max(0, static_cast<int>(std::floor(r.x0 - r.soft)));
    const int xb = std::min(t.width, static_cast<int>(std::ceil(r.x1 + r.soft)));
    for (int y = ya; y < yb; ++y) {
        // Sampled once a row at the pixel centre, so a colour can vary from top to bottom but not
        // sideways.
        const Color c = colourAt(y + 0.5f);
        const bool opaque = c.a >= 1;
        const uint32_t solid = PackColor(c);
        uint32_t* row = t.pixels.data() + static_cast<size_t>(y) * t.width;
        for (int x = xa; x < xb; ++x) {
            const float d = Distance(r, x + 0.5f, y + 0.5f);
            if (d < -r.skipInside) continue;
            // Coverage is one half on the edge itself and runs from 1 to 0 across soft pixels
            // centred on it. With soft = 1, d = -0.5 gives 1, d = 0 gives 0.5 and d = 0.5 gives 0.
            // soft must be above zero.
            const float cover = std::clamp(0.5f - d / r.soft, 0.0f, 1.0f);
            // An opaque colour at full coverage replaces the pixel, so the blend can be skipped.
            if (cover >= 1 && opaque) {
                row[x] = solid;
            } else if (cover > 0) {
                Blend(row[x], c, cover);
            }
        }
    }
}

// Flat colours come here; the lambda passed on selects the template above.
void Paint(Texture& t, const Rounded& r, Color c) {
    Paint(t, r, [c](float) { return c; });
}

// The base shaded from top (at y0) to bottom (at y1).
auto Gradient(Color base, float y0, float y1, float top, float bottom) {
    // The lambda holds copies of the arguments, so it stays valid after this function returns.
    // Rows beyond y0 or y1, such as those of a soft edge, take the end shades; from 0.22 to -0.1,
    // the middle row is shaded by 0.06.
    return [=](float y) {
        const float f = std::clamp((y - y0) / std::max(1.0f, y1 - y0), 0.0f, 1.0f);
        return Shade(base, top + (bottom - top) * f);
    };
}

// A soft shadow: a rounded rectangle whose edge fades over spread pixels.
void SoftShadow(Texture& t, Rounded r, float spread, float strength) {
    // Grows left, right and down but not up, so the shadow seems to fall below the shape. With the
    // edge faded over spread, the straight sides go from full strength at the original edge to
    // nothing spread pixels outside it.
    r.x0 -= spread * 0.5f;
    r.x1 += spread * 0.5f;
    r.y1 += spread * 0.5f;
    r.radius += spread * 0.5f;
    r.soft = std::max(1.0f, spread);
    // Its middle lies under the opaque shape that casts it.
    r.skipInside = spread + 2;
    Paint(t, r, Color(0, 0, 0, strength));
}

// In canvas units, so callers multiply by their scale. A height of 40 gives 20, fully round ends;
// from 52 upwards the radius stays at 26.
float Radius(int height) {
    return std::min(height * 0.5f, 26.0f);
}

// Panels are large and smooth: one pixel per unit keeps them cheap to draw.
constexpr int PANEL_SCALE = 1;

}  // namespace

// Both palettes are built on the first call and live until the program ends, so the returned
// reference can be kept.
const UiPalette& PaletteOf(Theme theme) {
    static const UiPalette POLITICAL{
        .background = Color::FromBytes(32, 44, 78),
        .panel = Color::FromBytes(40, 56, 98),
        .popup = Color::FromBytes(28, 38, 70),
        .row = Color::FromBytes(58, 76, 124),
        .card = Color::FromBytes(250, 244, 228),
        .button = Color::FromBytes(255, 204, 64),
        .buttonInk = Color::FromBytes(40, 30, 20),
        .cardMuted = Color::FromBytes(104, 94, 80),
        .text = Color::FromBytes(255, 255, 255),
        .muted = Color::FromBytes(196, 206, 230),
        .accent = Color::FromBytes(255, 204, 64),
        .warning = Color::FromBytes(255, 160, 150),
    };
    static const UiPalette FILMY{
        .background = Color::FromBytes(44, 20, 40),
        .panel = Color::FromBytes(72, 30, 64),
        .popup = Color::FromBytes(54, 22, 48),
        .row = Color::FromBytes(100, 46, 90),
        .card = Color::FromBytes(250, 240, 230),
        .button = Color::FromBytes(255, 196, 80),
        .buttonInk = Color::FromBytes(40, 20, 20),
        .cardMuted = Color::FromBytes(110, 84, 88),
        .text = Color::FromBytes(255, 255, 255),
        .muted = Color::FromBytes(232, 204, 222),
        .accent = Color::FromBytes(255, 210, 120),
        .warning = Color::FromBytes(255, 170, 150),
    };
    // Any theme other than Filmy gets the political palette.
    return theme == Theme::Filmy ? FILMY : POLITICAL;
}

// The order of the colours doesn't matter, since the lighter one is always put on top, and alpha
// is ignored. White against black gives 1.05 / 0.05 = 21.
float ContrastRatio(Color a, Color b) {
    auto lum = [](Color c) {
        // Undoes the sRGB curve, because luminance has to be summed from linear light.
        auto lin = [](float v) {
            return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
    };
    const float la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Seven percent of the height, held between 3 and 7: a height of 60 gives 4.2. DrawButtonFace
// takes its lip from here too, so a caption moved by this amount stays with the body.
float PressedDrop(int height) {
    return std::clamp(height * 0.07f, 3.0f, 7.0f);
}

Texture DrawButtonFace(int width, int height, Color base, FaceState state) {
    const int S = UI_ART_SCALE;
    const int W = std::max(1, width) * S, H = std::max(1, height) * S;
    Texture t = BlankTexture("button-face", W, H);
    // Done before any layer is painted, so the lip lightens together with the body.
    if (state == FaceState::Hover) base = Shade(base, 0.14f);
    const float pad = std::clamp(height * 0.05f, 1.5f, 4.0f) * S;  // room for the shadow
    const float lip = PressedDrop(height) * S;
    const float r = Radius(height) * S;
    const bool pressed = state == FaceState::Pressed;
    const float x0 = pad, x1 = W - pad, top = pad * 0.5f, bottom = H - pad;

    SoftShadow(t, {x0, top + lip, x1, bottom, r}, pad * 1.6f, pressed ? 0.25f : 0.4f);
    // Its middle is skipped beyond lip + 2 pixels from the edge, as the body painted next covers
    // it.
    Paint(t, {x0, top + lip, x1, bottom, r, 1, lip + 2}, Shade(base, -0.38f));
    // At height 60 the texture is 120 pixels high, with top 3, bottom 114 and lip 8.4. The normal
    // body spans 3 to 105.6 and leaves 8.4 pixels of lip showing; the pressed one spans 11.4 to
    // 114 and covers the lip completely.
    const float b0 = pressed ? top + lip : top, b1 = pressed ? bottom : bottom - lip;
    const Color body = pressed ? Shade(base, -0.1f) : base;
    Paint(t, {x0, b0, x1, b1, r}, Gradient(body, b0, b1, 0.22f, -0.1f));
    // The gloss: a faint light band over the upper half of the body, fading downwards.
    const float inset = std::max(2.0f * S, (b1 - b0) * 0.08f);
    const float g0 = b0 + inset * 0.6f, g1 = b0 + (b1 - b0) * 0.5f;
    Paint(t, {x0 + inset, g0, x1 - inset, g1, std::max(1.0f, r - inset)}, [=](float y) {
        // Strongest at g0 and zero at g1, halfway down the body, so the band ends without a
        // visible line.
        const float f = std::clamp(1 - (y - g0) / std::max(1.0f, g1 - g0), 0.0f, 1.0f);
        return Color(1, 1, 1, 0.28f * f);
    });
    return t;
}

Texture DrawPanelFace(int width, int height, Color base) {
    const int S = PANEL_SCALE;
    const int W = std::max(1, width) * S, H = std::max(1, height) * S;
    Texture t = BlankTexture("panel-face", W, H);
    const float pad = std::clamp(std::min(width, height) * 0.03f, 2.0f, 10.0f) * S;
    const float r = std::min(std::min(width, height) * 0.5f, 24.0f) * S;
    const float x0 = pad, x1 = W - pad, y0 = pad * 0.4f, y1 = H - pad;
    SoftShadow(t, {x0, y0 + pad * 0.3f, x1, y1, r}, pad * 1.6f, 0.45f);
    // A darker edge below and a light rim on top give the box some depth.
    Paint(t, {x0, y0, x1, y1, r, 1, 4.0f * S}, Shade(base, -0.3f));
    // The layers are offset to leave thin strips. For a 400 x 200 panel y0 is 2.4 and y1 is 194:
    // this light layer ends at 192, leaving 2 pixels of the dark one below, and the body starts at
    // 3.9, leaving 1.5 pixels of light above. Changing the order would bury the strips.
    Paint(t, {x0, y0, x1, y1 - 2.0f * S, r, 1, 4.0f * S}, Shade(base, 0.25f));
    Paint(t, {x0, y0 + 1.5f * S, x1, y1 - 2.0f * S, r}, Gradient(base, y0, y1, 0.06f, -0.06f));
    return t;
}

namespace {

// The speaker of the sound glyph, in a 128-pixel square scaled by k.
void Speaker(Texture& t, float k, Color ink, bool waves) {
    // The box reaches to 44 while the cone starts at 40; the overlap prevents a seam between them.
    FillRoundedRect(t, 22 * k, 50 * k, 44 * k, 78 * k, 3 * k, ink);
    const std::array<Vector2, 4> cone{
        {{40 * k, 50 * k}, {66 * k, 28 * k}, {66 * k, 100 * k}, {40 * k, 78 * k}}};
    FillPolygon(t, cone, ink);
    if (!waves) return;
    Arc(t, 70 * k, 64 * k, 14 * k, 8 * k, -50, 50, ink);
    Arc(t, 70 * k, 64 * k, 30 * k, 8 * k, -50, 50, ink);
}

void Note(Texture& t, float k, Color ink) {
    FillEllipse(t, 42 * k, 92 * k, 14 * k, 11 * k, ink);
    FillEllipse(t, 88 * k, 82 * k, 14 * k, 11 * k, ink);
    Line(t, {53 * k, 92 * k}, {53 * k, 38 * k}, 8 * k, ink);
    Line(t, {99 * k, 82 * k}, {99 * k, 28 * k}, 8 * k, ink);
    // The beam's sides at 49 and 103 match the outer edges of the 8-wide stems centred on 53 and
    // 99, and its depth hides the tops of the stems.
    const std::array<Vector2, 4> beam{
        {{49 * k, 32 * k}, {103 * k, 20 * k}, {103 * k, 38 * k}, {49 * k, 50 * k}}};
    FillPolygon(t, beam, ink);
}

// A stroke from corner to corner with a clear gap around it, so it reads over the glyph.
void StrikeThrough(Texture& t, float k, Color ink) {
    Texture gap = BlankTexture("gap", t.width, t.height);
    // Just the alpha of this wider line counts, as Cut ignores the mask's colour. Widths of 22 and
    // 9 leave a gap of 6.5 units on either side of the stroke. The cut has to come before the
    // stroke, or it would erase it.
    Line(gap, {26 * k, 26 * k}, {102 * k, 102 * k}, 22 * k, Color(0, 0, 0, 1));
    Cut(t, gap);
    Line(t, {26 * k, 26 * k}, {102 * k, 102 * k}, 9 * k, ink);
}

}  // namespace

Texture DrawIcon(Icon icon, int size, Color ink) {
    // Sizes below 8 are raised to 8, so the texture can be larger than was asked for.
    const int n = std::max(8, size);
    Texture t = BlankTexture("icon", n, n);
    const float k = n / 128.0f;
    // A mask of what to remove. It has no effect until Cut is called, which must follow the ink
    // shapes it should open.
    Texture holes = BlankTexture("holes", n, n);
    const Color hole(0, 0, 0, 1);
    // There is no default case: a value outside the enum leaves the glyph blank.
    switch (icon) {
        case Icon::Pause:
            FillRoundedRect(t, 34 * k, 26 * k, 56 * k, 102 * k, 6 * k, ink);
            FillRoundedRect(t, 72 * k, 26 * k, 94 * k, 102 * k, 6 * k, ink);
            break;
        case Icon::Chat: {
            FillRoundedRect(t, 16 * k, 22 * k, 112 * k, 92 * k, 24 * k, ink);
            const std::array<Vector2, 3> tail{
                {{34 * k, 84 * k}, {60 * k, 86 * k}, {26 * k, 112 * k}}};
            FillPolygon(t, tail, ink);
            for (int i = 0; i < 3; ++i) FillCircle(holes, (40 + 24 * i) * k, 57 * k, 8 * k, hole);
            Cut(t, holes);
            break;
        }
        case Icon::Sticker:
            FillCircle(t, 64 * k, 64 * k, 50 * k, ink);
            FillEllipse(holes, 47 * k, 50 * k, 7 * k, 10 * k, hole);
            FillEllipse(holes, 81 * k, 50 * k, 7 * k, 10 * k, hole);
            Arc(holes, 64 * k, 62 * k, 28 * k, 9 * k, 25, 155, hole);
            Cut(t, holes);
            break;
        case Icon::Back:
            Line(t, {104 * k, 64 * k}, {30 * k, 64 * k}, 14 * k, ink);
            Line(t, {30 * k, 64 * k}, {62 * k, 32 * k}, 14 * k, ink);
            Line(t, {30 * k, 64 * k}, {62 * k, 96 * k}, 14 * k, ink);
            break;
        case Icon::Forward:
            Line(t, {24 * k, 64 * k}, {98 * k, 64 * k}, 14 * k, ink);
            Line(t, {98 * k, 64 * k}, {66 * k, 32 * k}, 14 * k, ink);
            Line(t, {98 * k, 64 * k}, {66 * k, 96 * k}, 14 * k, ink);
            break;
        case Icon::Close:
            Line(t, {36 * k, 36 * k}, {92 * k, 92 * k}, 15 * k, ink);
            Line(t, {92 * k, 36 * k}, {36 * k, 92 * k}, 15 * k, ink);
            break;
        case Icon::Settings: {
            FillCircle(t, 64 * k, 64 * k, 38 * k, ink);
            for (int i = 0; i < 8; ++i) {
                const float a = i * 45.0f * platform::DEG2RAD;
                const Vector2 dir{std::cos(a), std::sin(a)};
                // At right angles to dir, so the corners of a tooth can be set off to both sides
                // of its axis.
                const Vector2 side{-dir.y, dir.x};
                // The teeth start at 30, inside the disc of radius 38, so they join it without a
                // gap, and end at 54, standing out by 16. Their half-width narrows from 11 to 8.8
                // at the tip. The hub hole of radius 16 stays clear of them.
                const float w = 11 * k, r0 = 30 * k, r1 = 54 * k;
                const std::array<Vector2, 4> tooth{{
                    {64 * k + dir.x * r0 + side.x * w, 64 * k + dir.y * r0 + side.y * w},
                    {64 * k + dir.x * r1 + side.x * w * 0.8f,
                     64 * k + dir.y * r1 + side.y * w * 0.8f},
                    {64 * k + dir.x * r1 - side.x * w * 0.8f,
                     64 * k + dir.y * r1 - side.y * w * 0.8f},
                    {64 * k + dir.x * r0 - side.x * w, 64 * k + dir.y * r0 - side.y * w},
                }};
                FillPolygon(t, tooth, ink);
            }
            FillCircle(holes, 64 * k, 64 * k, 16 * k, hole);
            Cut(t, holes);
            break;
        }
        case Icon::SoundOn:
            Speaker(t, k, ink, true);
            break;
        case Icon::SoundOff:
            Speaker(t, k, ink, false);
            StrikeThrough(t, k, ink);
            break;
        case Icon::MusicOn:
            Note(t, k, ink);
            break;
        case Icon::MusicOff:
            Note(t, k, ink);
            StrikeThrough(t, k, ink);
            break;
    }
    // The number is the position in the enum, so SoundOff becomes "icon-8" and reordering the enum
    // renames the textures. Size and ink aren't part of it: the same icon in two colours has one
    // name.
    t.name = "icon-" + std::to_string(static_cast<int>(icon));
    return t;
}

platform::SpritePtr SpriteOf(Texture texture) {
    // The texture is moved from here, so its name must be read through shared afterwards, not from
    // the parameter.
    auto shared = std::make_shared<Texture>(std::move(texture));
    return std::make_shared<platform::Sprite>(platform::Sprite{shared->name, shared});
}

}  // namespace assets
