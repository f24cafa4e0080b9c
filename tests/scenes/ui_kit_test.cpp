// The interface kit as the shipped program shows it: every button of a scene has a drawn face
// (no flat box), a face follows the pointer, and the palettes' inks read on their faces.
#include "scenes/ui_kit.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets/procedural_art.h"
#include "assets/ui_art.h"
#include "match/game_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/program_harness.h"

namespace {

// True when some image of the object or under it draws a sprite.
bool DrawsASprite(const platform::GameObject& o) {
    // A sprite anywhere beneath counts as well as one on the object itself, so a button whose own
    // image is invisible passes if its icon is drawn. A sprite at alpha 0.002 or less does not
    // count, because nobody would see it.
    for (platform::Image* i : o.GetComponentsInChildren<platform::Image>(true)) {
        if (i->sprite && i->color.a > 0.002f) return true;
    }
    return false;
}

// The buttons of the scene, shown or not, that would draw as a plain rectangle.
std::vector<std::string> FlatButtons(platform::Device& d) {
    std::vector<std::string> flat;
    for (platform::Button* b : d.FindObjectsOfType<platform::Button>(true)) {
        auto* image = b->gameObject().GetComponent<platform::Image>();
        // An image without a sprite paints a plain box unless it is practically transparent. Such
        // a transparent image may serve as a bare tap area, and a button with no image at all is
        // not flat here either; both then depend on the sprite check below.
        const bool flatFace = image && !image->sprite && image->color.a > 0.002f;
        if (flatFace || !DrawsASprite(b->gameObject())) flat.push_back(b->gameObject().name);
    }
    return flat;
}

// An empty list gives an empty string, so comparing with "" makes a failure print the names of the
// buttons at fault.
std::string Joined(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names) s += n + " ";
    return s;
}

}  // namespace

TEST(UiKitTest, EveryButtonOfTheMenusAndTheMatchHasADrawnFace) {
    for (const char* scene : {"StartScene", "MainMenu"}) {
        test::ProgramHarness h(test::ProgramHarness::OnScene(scene));
        h.Step(3);
        // A scene without buttons would give an empty list and pass, so the test first makes sure
        // that the wanted scene is really the active one.
        ASSERT_EQ(h.device().scenes.GetActiveScene().name, scene);
        EXPECT_EQ(Joined(FlatButtons(h.device())), "") << scene;
    }
    // The match scene holds its result and pause panels from the start.
    test::ProgramHarness h(test::ProgramHarness::Headless("vsai"));
    ASSERT_TRUE(h.StepUntil([&] { return h.device().FindObjectOfType<GameManager>() != nullptr; }));
    h.Step(3);
    // Guards the next check in the same way: with no buttons built yet, the list of flat ones
    // would be empty too.
    EXPECT_NE(h.device().Find("PauseButton"), nullptr);
    EXPECT_EQ(Joined(FlatButtons(h.device())), "");
    // The match's corner buttons show glyphs, not captions.
    for (const char* name : {"PauseButton", "ChatButton", "StickerButton"}) {
        // Icon and caption are found by suffix: for "PauseButton" the object "PauseButtonIcon"
        // must exist and "PauseButtonLabel" must not.
        platform::GameObject* icon = h.device().Find(std::string(name) + "Icon");
        ASSERT_NE(icon, nullptr) << name;
        EXPECT_NE(icon->GetComponent<platform::Image>()->sprite, nullptr) << name;
        EXPECT_EQ(h.device().Find(std::string(name) + "Label"), nullptr) << name;
    }
}

TEST(UiKitTest, AFaceLightensUnderThePointerAndSinksWhenPressed) {
    test::ProgramHarness h(test::ProgramHarness::Headless("vsai"));
    ASSERT_TRUE(h.StepUntil([&] { return h.device().FindObjectOfType<GameManager>() != nullptr; }));
    h.Step(3);
    platform::GameObject* chat = h.device().Find("ChatButton");
    ASSERT_NE(chat, nullptr);
    auto* face = chat->GetComponent<ui_kit::ButtonFace>();
    auto* image = chat->GetComponent<platform::Image>();
    auto* button = chat->GetComponent<platform::Button>();
    ASSERT_TRUE(face && image && button);
    const platform::SpritePtr normal = face->FaceOf(assets::FaceState::Normal);
    EXPECT_EQ(image->sprite, normal);

    button->OnPointerOver();
    h.Step();
    EXPECT_EQ(face->shown(), assets::FaceState::Hover);
    EXPECT_EQ(image->sprite, face->FaceOf(assets::FaceState::Hover));
    // Two different sprite objects could still look alike, so the pixels are compared as well.
    EXPECT_NE(image->sprite->texture->pixels, normal->texture->pixels);
    button->OnPointerExit();
    h.Step();
    EXPECT_EQ(image->sprite, normal);

    platform::GameObject* glyph = h.device().Find("ChatButtonIcon");
    ASSERT_NE(glyph, nullptr);
    // The resting height is kept before the tap. The interface's y grows downwards, so a sunken
    // glyph has a larger y, and after the release it must return to this same value without drift.
    const float restY = platform::RectTransform::Of(*glyph).anchoredPosition.y;
    ASSERT_TRUE(h.Tap("ChatButton"));
    // Read straight after the tap, while the face is still down; 30 frames later it must be up
    // again.
    EXPECT_EQ(face->shown(), assets::FaceState::Pressed);
    EXPECT_NE(image->sprite->texture->pixels, normal->texture->pixels);
    EXPECT_GT(platform::RectTransform::Of(*glyph).anchoredPosition.y, restY) << "the glyph sinks";
    h.Step(30);
    EXPECT_EQ(image->sprite, normal) << "the face comes back up";
    EXPECT_FLOAT_EQ(platform::RectTransform::Of(*glyph).anchoredPosition.y, restY);
}

TEST(UiKitTest, FacesAreDrawnAtTheSizeTheyShowAndAreRoundedWithAShadow) {
    // Width and height differ, so a face drawn with the two swapped would fail the size checks.
    const platform::Texture t = assets::DrawButtonFace(
        300, 90, platform::Color::FromBytes(255, 204, 64), assets::FaceState::Normal);
    ASSERT_EQ(t.width, 300 * assets::UI_ART_SCALE);
    ASSERT_EQ(t.height, 90 * assets::UI_ART_SCALE);
    // Pixels are stored row by row, with the last row at the bottom of the face.
    auto alpha = [&](int x, int y) { return assets::PixelAlpha(t.pixels[y * t.width + x]); };
    EXPECT_EQ(alpha(0, 0), 0) << "rounded corner";
    EXPECT_EQ(alpha(t.width / 2, t.height / 2), 255) << "solid body";
    // The middle of the bottom row must be partly transparent: 0 would mean no shadow reaches it,
    // 255 that the solid body runs to the edge.
    const int edge = alpha(t.width / 2, t.height - 1);
    EXPECT_GT(edge, 0) << "a soft shadow below";
    EXPECT_LT(edge, 255);
}
