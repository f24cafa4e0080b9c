/*
 * Checks line breaking and alignment of text with a measure whose widths are simple enough to add
 * up by hand. Styled runs go in, and the pieces come out with a position, one piece per run and
 * line.
 */
#include "platform/draw/text_layout.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::draw;

namespace {

// Every character 10 pixels wide, bold ones 12; lines 20 apart.
class FixedMeasure : public TextMeasure {
  public:
    // Counts bytes, so the sums below hold for plain ASCII text.
    float Width(std::string_view text, bool bold) const override {
        return static_cast<float>(text.size()) * (bold ? 12.0f : 10.0f);
    }
    float LineHeight() const override { return 20; }
};

}  // namespace

TEST(TextLayoutTest, WrapsAtSpacesBreaksAtLineFeedsAndKeepsStyles) {
    const FixedMeasure m;
    const auto runs = ParseRichText("Tap <b>your</b> dice\r\nto roll!");
    const auto placed = LayoutText(runs, {0, 0, 100, 200}, TextAnchor::UpperLeft, m);
    ASSERT_EQ(placed.size(), 4u);
    // "Tap your" fits in 100 (4 * 10 + 4 * 12 = 88); " dice" does not and wraps.
    EXPECT_EQ(placed[0].text, "Tap ");
    EXPECT_EQ(placed[1].text, "your");
    EXPECT_TRUE(placed[1].bold);
    EXPECT_FLOAT_EQ(placed[1].position.x, 40);
    // The space at the break is dropped, so the new line starts with the word itself.
    EXPECT_EQ(placed[2].text, "dice");
    EXPECT_FLOAT_EQ(placed[2].position.y, 20);
    EXPECT_EQ(placed[3].text, "to roll!");
    EXPECT_FLOAT_EQ(placed[3].position.y, 40) << "the carriage return leaves nothing behind";
}

TEST(TextLayoutTest, AlignsLinesAndTheBlock) {
    const FixedMeasure m;
    const std::vector<TextRun> runs{{"ab\nabcd", false}};
    // The box is centred on x 200, so widths of 20 and 40 start at 190 and 180. Two lines are 40
    // high, and (100 - 40) / 2 puts the first at 130.
    auto placed = LayoutText(runs, {100, 100, 200, 100}, TextAnchor::MiddleCenter, m);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_FLOAT_EQ(placed[0].position.x, 190);
    EXPECT_FLOAT_EQ(placed[1].position.x, 180);
    EXPECT_FLOAT_EQ(placed[0].position.y, 130);
    // The right edge is at 300 and the bottom at 200, giving 300 - 20 = 280 and a last line at 200
    // - 20 = 180.
    placed = LayoutText(runs, {100, 100, 200, 100}, TextAnchor::LowerRight, m);
    EXPECT_FLOAT_EQ(placed[0].position.x, 280);
    EXPECT_FLOAT_EQ(placed[1].position.y, 180);
    // A word wider than the box stays whole on its own line.
    placed = LayoutText({{"abcdefghijkl x", false}}, {0, 0, 50, 50}, TextAnchor::UpperLeft, m);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].text, "abcdefghijkl");
    EXPECT_EQ(placed[1].text, "x");
}
