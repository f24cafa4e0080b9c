/*
 * Turns styled text into positioned runs in three passes: cut the runs into pieces, fill lines
 * with them word by word, then place each line in the rectangle. Spaces are held back until the
 * next word is known to fit, so they never start or end a line. Widths and line height come from
 * the caller's measure, so rectangle and measure must use the same unit. The key built at the end
 * identifies a layout by its inputs and does no layout itself.
 */
#include "platform/draw/text_layout.h"

#include <cmath>

namespace platform::draw {

namespace {

struct Piece {
    enum class Kind { Word, Space, Break } kind;
    std::string text;
    bool bold = false;
};

// The runs cut into words, spaces and line breaks, each in one style.
std::vector<Piece> Cut(const std::vector<TextRun>& runs) {
    std::vector<Piece> out;
    for (const TextRun& run : runs) {
        for (char c : run.text) {
            if (c == '\r') continue;
            if (c == '\n') {
                out.push_back({Piece::Kind::Break, {}, run.bold});
                continue;
            }
            const Piece::Kind kind = c == ' ' ? Piece::Kind::Space : Piece::Kind::Word;
            // A change of style also starts a new piece, so "ab" in plain followed by "c" in bold
            // gives two Word pieces with no Space between them. A Break never matches here, so no
            // character is added to it.
            if (out.empty() || out.back().kind != kind || out.back().bold != run.bold) {
                out.push_back({kind, {}, run.bold});
            }
            out.back().text += c;
        }
    }
    return out;
}

// width must stay the sum of the measured pieces, as both the wrap test and the horizontal
// alignment rely on it.
struct Line {
    std::vector<Piece> pieces;  // words and spaces
    float width = 0;
};

}  // namespace

std::vector<PlacedRun> LayoutText(const std::vector<TextRun>& runs, Rect rect, TextAnchor alignment,
                                  const TextMeasure& measure) {
    const std::vector<Piece> pieces = Cut(runs);
    // Starting with one line keeps lines.back() valid; empty text yields that one line and no
    // runs.
    std::vector<Line> lines(1);
    std::vector<Piece> spaces;  // spaces waiting for the next word on this line
    for (size_t i = 0; i < pieces.size();) {
        const Piece& p = pieces[i];
        if (p.kind == Piece::Kind::Break) {
            lines.emplace_back();
            spaces.clear();
            ++i;
            continue;
        }
        if (p.kind == Piece::Kind::Space) {
            spaces.push_back(p);
            ++i;
            continue;
        }
        // A word may change style inside; it wraps as a whole.
        size_t end = i;
        float wordWidth = 0;
        // Word pieces in a row are one word in several styles, so their widths are added up before
        // the wrap test.
        while (end < pieces.size() && pieces[end].kind == Piece::Kind::Word) {
            wordWidth += measure.Width(pieces[end].text, pieces[end].bold);
            ++end;
        }
        float spaceWidth = 0;
        for (const Piece& s : spaces) spaceWidth += measure.Width(s.text, s.bold);
        Line* line = &lines.back();
        // With a width of 100, a line at 60 and a space of 5, a word of 35 fits exactly and one of
        // 40 wraps. A line without pieces takes any word, so an overlong word leaves no blank line
        // before it.
        if (!line->pieces.empty() && line->width + spaceWidth + wordWidth > rect.width) {
            lines.emplace_back();
            // Fetched again because emplace_back may move the lines in memory.
            line = &lines.back();
            spaces.clear();
            spaceWidth = 0;
        }
        if (!line->pieces.empty()) {
            line->pieces.insert(line->pieces.end(), spaces.begin(), spaces.end());
            line->width += spaceWidth;
        }
        spaces.clear();
        line->pieces.insert(line->pieces.end(), pieces.begin() + i, pieces.begin() + end);
        line->width += wordWidth;
        i = end;
    }

    // Relies on the enum counting row by row, three to a row: value 5 gives column 2 and row 1,
    // the right end of the middle row.
    const int column = static_cast<int>(alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
    const float lineHeight = measure.LineHeight();
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    float y = rect.y;
    // A block taller than the rectangle gives a negative shift: height 50 and block 70 move the
    // start up by 10, so the text overflows equally at top and bottom.
    if (row == 1) y += (rect.height - blockHeight) / 2;
    if (row == 2) y += rect.height - blockHeight;

    std::vector<PlacedRun> out;
    for (const Line& line : lines) {
        float x = rect.x;
        if (column == 1) x += (rect.width - line.width) / 2;
        if (column == 2) x += rect.width - line.width;
        // Neighbouring pieces of one style become one run.
        for (size_t i = 0; i < line.pieces.size();) {
            PlacedRun run{{}, line.pieces[i].bold, {x, y}, 0};
            while (i < line.pieces.size() && line.pieces[i].bold == run.bold) {
                run.text += line.pieces[i].text;
                ++i;
            }
            run.width = measure.Width(run.text, run.bold);
            x += run.width;
            out.push_back(std::move(run));
        }
        y += lineHeight;
    }
    return out;
}

std::string LayoutKey(const std::vector<TextRun>& runs, int pixelSize, float width, float height,
                      TextAnchor alignment) {
    std::string key = std::to_string(pixelSize) + ' ' + std::to_string(std::lround(width)) + ' ' +
                      std::to_string(std::lround(height)) + ' ' +
                      std::to_string(static_cast<int>(alignment));
    for (const TextRun& r : runs) {
        // The mark before each run records its style and separates it from its neighbour, so the
        // same letters split or styled differently get different keys.
        key += r.bold ? '\x02' : '\x01';
        key += r.text;
    }
    return key;
}

}  // namespace platform::draw
