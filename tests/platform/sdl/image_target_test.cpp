/*
 * Checks the software picture drawn from a DrawList by reading single pixels back. A test fills
 * the list with a cleared background, triangles and texts, gives it to ImageTarget::Draw, and
 * compares PixelAt with colours worked out by hand. Packed colours hold red in the lowest byte,
 * then green, blue and alpha. The last test draws one list in two pixel layouts and compares the
 * pictures with each other instead.
 */
#include "platform/sdl/image_target.h"

#include <filesystem>
#include <string>

#include <SDL_image.h>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::draw;
using platform::sdl::ImageTarget;

namespace {

// Without a uv the vertex points at the texture's corner, which is enough for untextured shapes
// and textures of a single colour.
Vertex At(float x, float y, Color c, Vector2 uv = {}) {
    Vertex v;
    v.position = {x, y};
    v.uv = uv;
    SetVertexColor(v, c);
    return v;
}

// A quad from two triangles.
void Box(DrawList& list, Rect r, Color c, const std::optional<Rect>& clip = std::nullopt) {
    // Both triangles run along the diagonal from top left to bottom right, so the pixels on it
    // belong to the edge they share.
    list.AddTriangle(At(r.x, r.y, c), At(r.x + r.width, r.y, c),
                     At(r.x + r.width, r.y + r.height, c), nullptr, clip);
    list.AddTriangle(At(r.x, r.y, c), At(r.x + r.width, r.y + r.height, c),
                     At(r.x, r.y + r.height, c), nullptr, clip);
}

constexpr uint32_t RED = 0xFF0000FF, GREEN = 0xFF00FF00, BLACK = 0xFF000000;

}  // namespace

TEST(ImageTargetTest, DrawsTheListLetterboxedAndClipped) {
    // The height fits at scale 1, so the 100 pixels of width are centred from x = 50 to 150. Image
    // point (100, 160) is therefore screen point (50, 160), inside the green box.
    ImageTarget image(200, 200);  // a square image of a 100 x 200 screen: bars left and right
    ASSERT_TRUE(image.ok());
    DrawList list;
    list.Clear(100, 200, Color::Blue());
    // The box reaches past the screen on all sides, so without the clip it would also paint over
    // the blue checked at y = 120.
    Box(list, {-50, -50, 200, 300}, Color::Red(), Rect{0, 0, 100, 100});  // clipped to the top half
    Box(list, {25, 150, 50, 25}, Color::Green());
    image.Draw(list);
    EXPECT_EQ(image.PixelAt(10, 100), BLACK) << "left bar";
    EXPECT_EQ(image.PixelAt(190, 100), BLACK) << "right bar";
    EXPECT_EQ(image.PixelAt(100, 50), RED);
    EXPECT_EQ(image.PixelAt(100, 120), 0xFFFF0000u) << "background below the clip";
    EXPECT_EQ(image.PixelAt(100, 160), GREEN);
}

TEST(ImageTargetTest, DrawsTextsAndTexturesAndSavesAPng) {
    ImageTarget image(120, 80);
    ASSERT_TRUE(image.ok());
    DrawList list;
    list.Clear(120, 80, Color::Black());
    auto texture = std::make_shared<Texture>();
    texture->width = texture->height = 2;
    texture->pixels = {GREEN, GREEN, GREEN, GREEN};
    // One triangle, covering the half above the diagonal; the point (35, 5) checked below lies
    // inside it. White vertices leave the texture's green unchanged.
    list.AddTriangle(At(0, 0, Color::White()), At(40, 0, Color::White()),
                     At(40, 40, Color::White()), texture);
    TextItem text;
    text.runs = {{"Hi", true}};
    text.rect = {50, 0, 70, 80};
    text.pixelSize = 40;
    text.color = Color::White();
    list.AddText(text);
    image.Draw(list);
    EXPECT_EQ(image.PixelAt(35, 5), GREEN);
    int lit = 0;
    for (int y = 0; y < 80; ++y) {
        // Counts by the red byte: white text has it, while the green texture and the black
        // background have none.
        for (int x = 50; x < 120; ++x) lit += (image.PixelAt(x, y) & 0xFF) > 128;
    }
    EXPECT_GT(lit, 100) << "the text was drawn";

    const std::string path = (std::filesystem::path(testing::TempDir()) / "target.png").string();
    std::string error;
    ASSERT_TRUE(image.SavePng(path, error)) << error;
    SDL_Surface* back = IMG_Load(path.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 120);
    EXPECT_EQ(back->h, 80);
    SDL_FreeSurface(back);
    // The folder does not exist, so saving must return false and fill in the error text.
    EXPECT_FALSE(image.SavePng("/nonexistent-folder/x.png", error));
    EXPECT_FALSE(error.empty());
}

TEST(ImageTargetTest, BlendsWhatShowsThroughAndShadesTexturesByTheirVertexColour) {
    ImageTarget image(100, 100);
    ASSERT_TRUE(image.ok());
    DrawList list;
    list.Clear(100, 100, Color::Black());
    Box(list, {0, 0, 100, 100}, Color::Green());
    // Half red over full green gives red 255 x 0.5, about 128, and leaves green about 127.
    Box(list, {0, 0, 50, 50}, Color(1, 0, 0, 0.5f));  // half see-through
    auto texture = std::make_shared<Texture>();
    texture->width = texture->height = 2;
    texture->pixels.assign(4, 0xFFC8C8C8);  // grey 200
    const Color shade(0.5f, 0.5f, 0.5f, 1);
    // The two triangles carry matching uv corners, so together they show the whole texture once
    // across the quad from 50 to 100. A vertex colour of 0.5 multiplies the grey: 200 x 0.5 = 100.
    list.AddTriangle(At(50, 50, shade, {0, 0}), At(100, 50, shade, {1, 0}),
                     At(100, 100, shade, {1, 1}), texture);
    list.AddTriangle(At(50, 50, shade, {0, 0}), At(100, 100, shade, {1, 1}),
                     At(50, 100, shade, {0, 1}), texture);
    image.Draw(list);

    // This point lies on the diagonal the two red triangles share. If both drew it, red would be
    // blended twice and come to about 192 instead of 128.
    const uint32_t mixed = image.PixelAt(25, 25);
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 128, 2) << "red over green, half and half";
    EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xFF), 127, 2);
    const uint32_t shaded = image.PixelAt(75, 75);
    EXPECT_NEAR(static_cast<int>(shaded & 0xFF), 100, 2) << "grey 200 at half light";
    EXPECT_EQ(image.PixelAt(75, 25), GREEN);
}

TEST(ImageTargetTest, TheWindowsPixelLayoutShowsTheSamePicture) {
    // Red and blue apart everywhere, so that a texture converted with its channels swapped shows.
    DrawList list;
    list.Clear(60, 60, Color(0.1f, 0.2f, 0.9f, 1));
    Box(list, {0, 0, 30, 30}, Color(0.9f, 0.3f, 0.1f, 1));
    Box(list, {10, 10, 40, 40}, Color(0.2f, 0.8f, 0.4f, 0.6f));  // a dimming quad
    auto opaque = std::make_shared<Texture>();
    opaque->width = opaque->height = 2;
    opaque->pixels = {0xFF2040E0, 0xFFE04020, 0xFF10C030, 0xFF8080F0};
    // A copy, so that the loop can set alpha to 0x80, about half, without changing the opaque
    // texture. The colour bytes stay the same.
    auto seeThrough = std::make_shared<Texture>(*opaque);
    for (uint32_t& p : seeThrough->pixels) p = (p & 0x00FFFFFF) | 0x80000000;
    for (const auto& [texture, x] : {std::pair{opaque, 30.0f}, std::pair{seeThrough, 0.0f}}) {
        // The opaque texture at x = 30 is drawn unshaded and the see-through one at x = 0 dimmed
        // to 0.8, so both textured paths are compared between the layouts.
        const Color light = x > 0 ? Color::White() : Color(0.8f, 0.8f, 0.8f, 1);
        list.AddTriangle(At(x, 30, light, {0, 0}), At(x + 30, 30, light, {1, 0}),
                         At(x + 30, 60, light, {1, 1}), texture);
        list.AddTriangle(At(x, 30, light, {0, 0}), At(x + 30, 60, light, {1, 1}),
                         At(x, 60, light, {0, 1}), texture);
    }
    TextItem text;
    text.runs = {{"Ab", true}};
    text.rect = {0, 0, 60, 30};
    text.pixelSize = 20;
    text.color = Color(1, 0.8f, 0.2f, 1);
    list.AddText(text);

    ImageTarget game(60, 60), window(60, 60, nullptr, platform::sdl::PixelLayout::Xrgb8888);
    ASSERT_TRUE(game.ok() && window.ok());
    game.Draw(list);
    window.Draw(list);
    int apart = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            const uint32_t a = game.PixelAt(x, y), b = window.PixelAt(x, y);
            // Shifts 0, 8 and 16 pick red, green and blue; alpha is left out here. A difference of
            // up to 2 counts as rounding.
            for (int shift = 0; shift < 24; shift += 8) {
                const int d =
                    static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
                if (d > 2 || d < -2) ++apart;
            }
        }
    }
    EXPECT_EQ(apart, 0);
    // Index 59 x 60 + 59 = 3599 is the bottom right pixel, the last of the 3600.
    EXPECT_EQ(window.Picture().pixels[59 * 60 + 59] & 0xFF000000, 0xFF000000u) << "opaque";
}
