#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/graphic.h"

namespace platform {

// A stretch of text drawn in one style.
struct TextRun {
    std::string text;
    bool bold = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits text with <b>...</b> tags into runs. Only a matched pair makes bold (pairs may nest);
// a tag without its partner, an unknown tag or a stray '<' stays in the text as written.
// Neighbouring runs of the same style are merged and empty runs left out.
std::vector<TextRun> ParseRichText(std::string_view markup);
// The text as it reads once the matched <b> tags are removed.
std::string StripRichText(std::string_view markup);

// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A line or paragraph of text in the element's colour, with optional bold tags.
class Text : public Graphic {
  public:
    Text() { color = Color::FromBytes(50, 50, 50); }

    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // When false the tags are plain characters.
    bool richText = true;

    // The runs to draw.
    std::vector<TextRun> Runs() const;
    // The characters shown, without markup.
    std::string PlainText() const;
};

}  // namespace platform
