#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/ui/text.h"

namespace platform::draw {

// What a layout needs to know about a font: a backend answers in its own pixels.
class TextMeasure {
  public:
    virtual ~TextMeasure() = default;
    // The advance of a piece of text in one style.
    virtual float Width(std::string_view text, bool bold) const = 0;
    // The distance from one line to the next.
    virtual float LineHeight() const = 0;
};

// A stretch of one style on one line, placed by its top-left corner.
struct PlacedRun {
    std::string text;
    bool bold = false;
    Vector2 position;
    float width = 0;
};

// What a laid-out paragraph depends on, as one text: its runs, their pixel size, its box (whole
// output pixels) and its alignment. A painter keeps its layouts by it.
std::string LayoutKey(const std::vector<TextRun>& runs, int pixelSize, float width, float height,
                      TextAnchor alignment);

// Lays runs out in rect: lines break at line feeds (carriage returns are dropped) and wrap at
// spaces when a line would grow wider than the rectangle (a single word wider than it stays
// whole); each line is aligned horizontally and the block vertically as alignment says.
// Text may run past the bottom of the rectangle.
std::vector<PlacedRun> LayoutText(const std::vector<TextRun>& runs, Rect rect, TextAnchor alignment,
                                  const TextMeasure& measure);

}  // namespace platform::draw
