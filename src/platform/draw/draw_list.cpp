/*
 * Collects one frame's picture in flat arrays and tells whether two such frames match. AddTriangle
 * and AddText append to vertices or texts and record the entry in commands, which refer to those
 * arrays by index, so entries must keep their places until Clear empties all three. Reading
 * commands from front to back gives the drawing order.
 */
#include "platform/draw/draw_list.h"

#include <algorithm>
#include <cmath>

namespace platform::draw {

namespace {

uint8_t ToByte(float v) {
    // The clamp keeps the cast in range, since a graded colour can exceed 1. Rounding is to the
    // nearest byte: 0.5 gives 127.5 and so 128.
    return static_cast<uint8_t>(std::lround(math::Clamp01(v) * 255.0f));
}

bool SameClip(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height;
}

}  // namespace

void SetVertexColor(Vertex& v, Color c) {
    v.r = ToByte(c.r);
    v.g = ToByte(c.g);
    v.b = ToByte(c.b);
    v.a = ToByte(c.a);
}

Color VertexColor(const Vertex& v) {
    return Color::FromBytes(v.r, v.g, v.b, v.a);
}

void DrawList::Clear(int screenWidth, int screenHeight, Color background) {
    width = screenWidth;
    height = screenHeight;
    clearColor = background;
    vertices.clear();
    commands.clear();
    texts.clear();
    worldCommands = 0;
}

void DrawList::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c,
                           const TexturePtr& texture, const std::optional<Rect>& clip) {
    const int at = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    if (!commands.empty()) {
        DrawCommand& last = commands.back();
        // Only the last command may grow, because joining an earlier one would draw this triangle
        // before things added in between. With first 0 and count 3, a triangle stored at index 3
        // raises the count to 6.
        if (last.kind == DrawCommand::Kind::Triangles && last.texture == texture &&
            SameClip(last.clip, clip) && last.first + last.count == at) {
            last.count += 3;
            return;
        }
    }
    DrawCommand cmd;
    cmd.first = at;
    cmd.count = 3;
    cmd.texture = texture;
    cmd.clip = clip;
    commands.push_back(std::move(cmd));
}

void DrawList::AddText(TextItem item, const std::optional<Rect>& clip) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Text;
    cmd.text = static_cast<int>(texts.size());
    cmd.clip = clip;
    texts.push_back(std::move(item));
    commands.push_back(std::move(cmd));
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that merely touch count as not overlapping. Spans 0 to 10 and 5 to 20 give a
    // width of 5, while 0 to 10 and 10 to 20 give zero size.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool SameVertex(const Vertex& a, const Vertex& b) {
    return a.position == b.position && a.uv == b.uv && a.r == b.r && a.g == b.g && a.b == b.b &&
           a.a == b.a;
}

bool SameCommand(const DrawCommand& a, const DrawCommand& b) {
    return a.kind == b.kind && a.first == b.first && a.count == b.count && a.texture == b.texture &&
           a.text == b.text && SameClip(a.clip, b.clip);
}

bool SameText(const TextItem& a, const TextItem& b) {
    return a.runs == b.runs && SameRect(a.rect, b.rect) && a.pixelSize == b.pixelSize &&
           a.alignment == b.alignment && a.color == b.color;
}

}  // namespace

bool SameFrame(const DrawList& a, const DrawList& b) {
    // Given both end iterators, std::equal also returns false when the lengths differ, so neither
    // list is read past its end.
    return a.width == b.width && a.height == b.height && a.clearColor == b.clearColor &&
           std::equal(a.commands.begin(), a.commands.end(), b.commands.begin(), b.commands.end(),
                      SameCommand) &&
           std::equal(a.vertices.begin(), a.vertices.end(), b.vertices.begin(), b.vertices.end(),
                      SameVertex) &&
           std::equal(a.texts.begin(), a.texts.end(), b.texts.begin(), b.texts.end(), SameText);
}

}  // namespace platform::draw
