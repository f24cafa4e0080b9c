#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/math.h"
#include "platform/render.h"
#include "platform/ui/text.h"

namespace platform::draw {

// One corner of a triangle on the screen: logical pixels from the top-left (y down), a colour
// with straight alpha and a texture coordinate (0..1, v down).
struct Vertex {
    Vector2 position;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    Vector2 uv;
};

// A colour (components clamped to 0..1) as a vertex colour.
void SetVertexColor(Vertex& v, Color c);
// A vertex colour back as a colour.
Color VertexColor(const Vertex& v);

// A paragraph of text to lay out and draw in a rectangle: the backend owns the font, so it
// measures and places the runs itself (see text_layout.h).
struct TextItem {
    std::vector<TextRun> runs;
    Rect rect;             // logical pixels
    float pixelSize = 14;  // font size in logical pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color color = Color::White();
};

// One step of the picture, in drawing order.
struct DrawCommand {
    enum class Kind { Triangles, Text } kind = Kind::Triangles;
    // Triangles: vertices [first, first + count) of the list, three per triangle.
    int first = 0;
    int count = 0;
    // The texture the triangles sample (none: vertex colours only).
    TexturePtr texture;
    // Text: the index of the text item.
    int text = -1;
    // Nothing is drawn outside this rectangle (logical pixels), when set.
    std::optional<Rect> clip;
};

// What to draw for one frame: a background colour, then the commands in order. The 3D scene
// comes first (back to front, already projected), the interface on top. Everything is in
// logical pixels of the device's screen; a backend scales it into its window.
struct DrawList {
    int width = 0;
    int height = 0;
    Color clearColor = Color::Black();
    std::vector<Vertex> vertices;
    std::vector<DrawCommand> commands;
    std::vector<TextItem> texts;
    // How many commands belong to the 3D scene (they come first).
    int worldCommands = 0;

    // Empties the list for a new frame, keeping its storage.
    void Clear(int screenWidth, int screenHeight, Color background);
    // Adds a triangle; runs of triangles with the same texture and clip share a command.
    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const TexturePtr& texture,
                     const std::optional<Rect>& clip = std::nullopt);
    // Adds a text to draw after everything added so far.
    void AddText(TextItem item, const std::optional<Rect>& clip = std::nullopt);
    // The number of triangles in all commands.
    int TriangleCount() const { return static_cast<int>(vertices.size() / 3); }
};

// True when two lists draw the same picture: the same commands, vertices and texts (textures
// compared by identity).
bool SameFrame(const DrawList& a, const DrawList& b);

// The overlap of two rectangles; zero size when they do not overlap.
Rect Intersect(const Rect& a, const Rect& b);

}  // namespace platform::draw
