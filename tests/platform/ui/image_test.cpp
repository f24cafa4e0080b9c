/*
 * Sets fill amounts inside, outside and beyond the finite range and checks that each reads back
 * within 0 to 1.
 */
#include "platform/ui/image.h"

#include <limits>

#include <gtest/gtest.h>

#include "support/harness.h"

using namespace platform;

TEST(ImageTest, FillAmountIsClampedToZeroToOne) {
    test::Harness h;
    Image* image = h->CreateObject("timer")->AddComponent<Image>();
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);
    // NaN compares false with every number, so a clamp made of plain comparisons can let it
    // through; here it must become 0.
    const struct {
        float in, out;
    } cases[] = {{0.25f, 0.25f},
                 {-0.5f, 0},
                 {1.5f, 1},
                 {std::numeric_limits<float>::infinity(), 1},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (auto c : cases) {
        image->SetFillAmount(c.in);
        EXPECT_FLOAT_EQ(image->fillAmount(), c.out) << c.in;
    }
}
