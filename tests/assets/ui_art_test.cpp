#include "assets/ui_art.h"

#include <gtest/gtest.h>

// Each ink of a theme reads on every face it is drawn on (the normal-text level of 4.5 : 1).
// That the scenes draw their texts on these faces is checked on the screens themselves, by
// tests/app/scene_texts_test.cpp.
TEST(UiArtTest, EveryInkOfBothPalettesReadsOnEveryFaceItIsDrawnOn) {
    for (assets::Theme theme : {assets::Theme::Political, assets::Theme::Filmy}) {
        const assets::UiPalette& p = assets::PaletteOf(theme);
        struct Ink {
            const char* what;
            platform::Color ink;
        };
        struct Face {
            const char* what;
            platform::Color face;
        };
        const auto check = [&](const Ink& i, const Face& f) {
            EXPECT_GE(assets::ContrastRatio(i.ink, f.face), 4.5f)
                << i.what << " on " << f.what << ", theme " << static_cast<int>(theme);
        };
        check({"button ink", p.buttonInk}, {"a button", p.button});
        for (const Ink& i : {Ink{"button ink", p.buttonInk}, Ink{"muted card ink", p.cardMuted}})
            check(i, {"a card", p.card});
        for (const Ink& i : {Ink{"text", p.text}, Ink{"muted text", p.muted},
                             Ink{"accent", p.accent}, Ink{"warning", p.warning}}) {
            for (const Face& f : {Face{"the background", p.background}, Face{"a panel", p.panel},
                                  Face{"a popup", p.popup}}) {
                check(i, f);
            }
        }
        for (const Ink& i : {Ink{"text", p.text}, Ink{"muted text", p.muted}})
            check(i, {"a row", p.row});
    }
}

TEST(UiArtTest, ContrastRatioRunsFromOneToTwentyOne) {
    const platform::Color black = platform::Color::Black(), white = platform::Color::White();
    EXPECT_NEAR(assets::ContrastRatio(black, white), 21.0f, 0.01f);
    EXPECT_NEAR(assets::ContrastRatio(white, black), 21.0f, 0.01f);
    EXPECT_NEAR(assets::ContrastRatio(white, white), 1.0f, 1e-4f);
    // A mid grey, the usual reference: #777 on white is just under 4.5.
    EXPECT_NEAR(assets::ContrastRatio(platform::Color::FromBytes(119, 119, 119), white), 4.48f,
                0.02f);
}
