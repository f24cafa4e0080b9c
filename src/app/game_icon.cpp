/*
 * Paints the icon from back to front into one blank texture: frame and board, yards, columns, the
 * star where they meet, then the token. Later shapes cover earlier ones, so the order of the calls
 * matters.
 */
#include "app/game_icon.h"

#include "assets/procedural_art.h"

namespace {
using platform::Color;
// The shapes below have fixed coordinates, so another size here would not scale the drawing.
constexpr int SIZE = 256;
}  // namespace

platform::Texture DrawGameIcon() {
    platform::Texture t = assets::BlankTexture("homeward-icon", SIZE, SIZE);
    const Color cream = Color::FromBytes(250, 244, 228);
    const Color red = Color::FromBytes(220, 50, 50), green = Color::FromBytes(40, 170, 70);
    const Color yellow = Color::FromBytes(240, 200, 30), blue = Color::FromBytes(40, 110, 230);
    assets::FillRoundedRect(t, 8, 8, 248, 248, 40, Color::FromBytes(49, 77, 121));
    assets::FillRoundedRect(t, 20, 20, 236, 236, 28, cream);
    // The four yards in the corners, each with a pale inside.
    const float yard = 88, in = 20, far = 236 - yard;
    const Color yards[4] = {red, green, blue, yellow};
    const float xs[4] = {in, far, in, far}, ys[4] = {in, in, far, far};
    for (int i = 0; i < 4; ++i) {
        // For i = 1, green: the yard starts at (148, 20), the inset square runs from (154, 26) to
        // (230, 102), and the disc is centred on (192, 64).
        assets::FillRoundedRect(t, xs[i] + 6, ys[i] + 6, xs[i] + yard - 6, ys[i] + yard - 6, 14,
                                yards[i]);
        assets::FillCircle(t, xs[i] + yard / 2, ys[i] + yard / 2, 20,
                           assets::Shade(yards[i], 0.6f));
    }
    // The home columns meeting in the middle.
    assets::FillRect(t, 116, 34, 140, 118, assets::Shade(red, 0.35f));
    assets::FillRect(t, 138, 116, 222, 140, assets::Shade(green, 0.35f));
    assets::FillRect(t, 116, 138, 140, 222, assets::Shade(yellow, 0.35f));
    assets::FillRect(t, 34, 116, 118, 140, assets::Shade(blue, 0.35f));
    assets::Star(t, 128, 128, 22, 10, 5, -90, Color::FromBytes(255, 204, 64));
    // A token on its way home.
    assets::FillCircle(t, 128, 180, 15, assets::Shade(red, -0.3f));
    // Smaller than the disc before it and 4 pixels off, which leaves a rim: this one ends at y =
    // 189, that one at 195.
    assets::FillCircle(t, 128, 176, 13, red);
    assets::FillCircle(t, 124, 171, 4, assets::Shade(red, 0.6f));
    return t;
}
