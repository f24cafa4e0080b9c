#pragma once

// Small drawing helpers for generated artwork: shapes with soft (anti-aliased) edges, stripes,
// layers and a 5x7 pixel font, all drawn into a platform::Texture.
//
// Coordinates are in pixels with (0, 0) at the top-left corner of the texture and y growing
// downwards; pixel (x, y) covers [x, x + 1) x [y, y + 1), so its centre is (x + 0.5, y + 0.5).
// Angles are in degrees, measured from +x towards +y (clockwise on screen). Colours are
// straight (not premultiplied) and blended source-over. Everything clips to the texture and is
// deterministic: the same calls give the same pixels.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/render.h"

namespace assets {

// Packs a colour (components clamped to 0..1) into the texture layout 0xAABBGGRR.
uint32_t PackColor(platform::Color color);
// Unpacks a 0xAABBGGRR pixel into a colour.
platform::Color UnpackColor(uint32_t pixel);
// The alpha byte of a pixel.
inline int PixelAlpha(uint32_t pixel) {
    return static_cast<int>(pixel >> 24);
}
// The colour with its alpha multiplied by factor.
platform::Color WithAlpha(platform::Color color, float factor);
// Mixes towards white (amount > 0) or black (amount < 0); amount in -1..1, alpha kept.
platform::Color Shade(platform::Color color, float amount);

// A fully transparent texture of the given size (sizes below zero count as zero).
platform::Texture BlankTexture(std::string name, int width, int height);

// Sets every pixel to the colour, no blending.
void Fill(platform::Texture& texture, platform::Color color);
// Blends the colour over one pixel with the given coverage (0..1); off-texture pixels are ignored.
void BlendPixel(platform::Texture& texture, int x, int y, platform::Color color, float coverage);
// Blends one texture over another with its top-left corner at (x, y).
void Composite(platform::Texture& target, const platform::Texture& layer, int x, int y);

// Fills the axis-aligned rectangle [x0, x1) x [y0, y1), with soft edges at fractional bounds.
void FillRect(platform::Texture& texture, float x0, float y0, float x1, float y1,
              platform::Color color);
// Fills a rectangle with corners rounded by radius.
void FillRoundedRect(platform::Texture& texture, float x0, float y0, float x1, float y1,
                     float radius, platform::Color color);
// Fills a disc.
void FillCircle(platform::Texture& texture, float cx, float cy, float radius,
                platform::Color color);
// Fills an axis-aligned ellipse with half-axes rx and ry.
void FillEllipse(platform::Texture& texture, float cx, float cy, float rx, float ry,
                 platform::Color color);
// Fills the band between two radii around a centre.
void Ring(platform::Texture& texture, float cx, float cy, float outerRadius, float innerRadius,
          platform::Color color);
// Draws a straight stroke with round ends.
void Line(platform::Texture& texture, platform::Vector2 from, platform::Vector2 to, float thickness,
          platform::Color color);
// Draws a stroke along a circle from startDegrees clockwise to endDegrees, with round ends.
void Arc(platform::Texture& texture, float cx, float cy, float radius, float thickness,
         float startDegrees, float endDegrees, platform::Color color);
// Fills a polygon (any winding; self-overlaps follow the even-odd rule).
void FillPolygon(platform::Texture& texture, std::span<const platform::Vector2> points,
                 platform::Color color);
// The corners of a star: points tips on outerRadius alternating with notches on innerRadius,
// the first tip at rotationDegrees (-90 points straight up).
std::vector<platform::Vector2> StarPoints(float cx, float cy, float outerRadius, float innerRadius,
                                          int points, float rotationDegrees);
// Fills a star (see StarPoints).
void Star(platform::Texture& texture, float cx, float cy, float outerRadius, float innerRadius,
          int points, float rotationDegrees, platform::Color color);
// The corners of a regular polygon on a circle, the first at rotationDegrees.
std::vector<platform::Vector2> RegularPolygonPoints(float cx, float cy, float radius, int sides,
                                                    float rotationDegrees);
// Parallel bands across the whole texture: band width thickness every period pixels, running
// along angleDegrees. With insideOnly the bands tint existing pixels and keep their alpha, so
// they stay inside what is already drawn.
void Stripes(platform::Texture& texture, float period, float thickness, float angleDegrees,
             platform::Color color, bool insideOnly);

// The pixel font: 5x7 cells. Letters (either case, drawn as capitals), digits, space and
// . , ! ? - + : ' / & # * ( ) have glyphs.
constexpr int GLYPH_WIDTH = 5;
constexpr int GLYPH_HEIGHT = 7;
// True when the character has a glyph.
bool HasGlyph(char c);
// Draws one glyph with its top-left at (x, y), each font pixel a scale x scale square; a
// character without a glyph draws a hollow box.
void DrawGlyph(platform::Texture& texture, char c, int x, int y, int scale, platform::Color color);
// Width in pixels of a line of text drawn with DrawText at that scale.
int TextWidth(std::string_view text, int scale);
// Draws a line of text with its top-left at (x, y), one font pixel between glyphs.
void DrawText(platform::Texture& texture, std::string_view text, int x, int y, int scale,
              platform::Color color);

// A 64-bit FNV-1a hash of the size and pixels, to compare generated images.
uint64_t PixelHash(const platform::Texture& texture);

}  // namespace assets
