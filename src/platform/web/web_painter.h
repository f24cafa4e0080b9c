#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/draw/draw_list.h"
#include "platform/draw/letterbox.h"
#include "platform/draw/text_layout.h"
#include "platform/log.h"
#include "platform/render.h"

namespace platform::web {

// The page's fonts as the layout sees them: the canvas's 2D context measures in pixels of the
// size asked for, with the DejaVu faces the page loads before the game starts.
class CanvasMeasure : public draw::TextMeasure {
  public:
    explicit CanvasMeasure(int pixelSize) : pixelSize_(pixelSize) {}
    float Width(std::string_view text, bool bold) const override;
    float LineHeight() const override;

  private:
    int pixelSize_;
};

// Paints a draw list with WebGL on the page's canvas (or into a picture of the list's own size):
// the triangles in one vertex buffer a frame, each command one draw with its texture and clip;
// each run of text a texture that the canvas's 2D context rasterised, tinted by the text's colour.
class WebPainter {
  public:
    explicit WebPainter(Log* log);
    ~WebPainter();
    WebPainter(const WebPainter&) = delete;
    WebPainter& operator=(const WebPainter&) = delete;

    // Compiles the shaders on the current WebGL context; false with the reason in error.
    bool Start(std::string& error);
    // Draws the list letterboxed into the drawing buffer of outputWidth × outputHeight pixels.
    void Draw(const draw::DrawList& list, int outputWidth, int outputHeight);
    // The list painted again at its own size, read back as a picture (top row first).
    std::optional<Texture> Picture(const draw::DrawList& list);

  private:
    struct TextureEntry {
        std::weak_ptr<const Texture> source;
        unsigned id = 0;
        int64_t lastUsed = 0;
    };
    struct TextEntry {
        unsigned id = 0;
        int width = 0;
        int height = 0;
        int64_t lastUsed = 0;
    };
    struct LayoutEntry {
        std::vector<draw::PlacedRun> runs;
        int64_t lastUsed = 0;
    };

    void SetClip(const std::optional<Rect>& clip);
    unsigned TextureFor(const TexturePtr& texture);
    const TextEntry* RenderedText(const std::string& text, int pixelSize, bool bold);
    void DrawText(const draw::TextItem& item);
    void UseListBuffer(const draw::DrawList& list);
    void SetTransform(float scale, Vector2 offset);
    void Evict();

    Log* log_;
    unsigned program_ = 0;
    unsigned listBuffer_ = 0;
    unsigned quadBuffer_ = 0;
    unsigned white_ = 0;
    int scaleAt_ = -1, offsetAt_ = -1, outputAt_ = -1;
    int outputWidth_ = 0, outputHeight_ = 0;
    draw::Letterbox letterbox_;
    int64_t frame_ = 0;
    std::unordered_map<const Texture*, TextureEntry> textures_;
    std::unordered_map<std::string, TextEntry> texts_;
    std::unordered_map<std::string, LayoutEntry> layouts_;
    std::vector<draw::Vertex> quad_;
};

}  // namespace platform::web
