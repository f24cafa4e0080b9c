/*
 * Checks how a fixed 720 x 1280 screen is scaled and centred in windows of other shapes, and that
 * points convert between the two.
 */
#include "platform/draw/letterbox.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::draw::Letterbox;

TEST(LetterboxTest, FitsThePortraitScreenAndMapsPointsBothWays) {
    struct Case {
        int w, h;
        float scale;
        Vector2 offset;
    } cases[] = {
        {720, 1280, 1, {0, 0}},                // the screen itself
        {1920, 1080, 0.84375f, {656.25f, 0}},  // a landscape monitor: bars left and right
        {720, 1600, 1, {0, 160}},              // a taller window: bars above and below
        {360, 640, 0.5f, {0, 0}},
    };
    for (const Case& c : cases) {
        const Letterbox box = Letterbox::Fit(720, 1280, c.w, c.h);
        EXPECT_FLOAT_EQ(box.scale, c.scale);
        EXPECT_FLOAT_EQ(box.offset.x, c.offset.x);
        EXPECT_FLOAT_EQ(box.offset.y, c.offset.y);
        const Vector2 centre = box.ToLogical({c.w / 2.0f, c.h / 2.0f});
        EXPECT_FLOAT_EQ(centre.x, 360);
        EXPECT_FLOAT_EQ(centre.y, 640);
        // In the landscape case this point, at x 576, lies in the left bar, so the round trip also
        // needs conversions that don't clamp to the screen.
        const Vector2 back = box.ToOutput(box.ToLogical({c.w * 0.3f, c.h * 0.7f}));
        EXPECT_NEAR(back.x, c.w * 0.3f, 1e-3f);
        EXPECT_NEAR(back.y, c.h * 0.7f, 1e-3f);
    }
    const Letterbox wide = Letterbox::Fit(720, 1280, 1920, 1080);
    EXPECT_FALSE(wide.Contains({100, 500})) << "in the left bar";
    EXPECT_TRUE(wide.Contains({700, 500}));
    EXPECT_FALSE(wide.Contains({1300, 500})) << "in the right bar";
    // A scale of 0 could not be undone when mapping back to the screen, so it must stay positive
    // even for an empty window.
    EXPECT_EQ(Letterbox::Fit(720, 1280, 0, 0).scale > 0, true) << "a minimised window";
}
