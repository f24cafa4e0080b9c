#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/draw/draw_list.h"
#include "platform/draw/letterbox.h"
#include "platform/draw/text_layout.h"
#include "platform/log.h"

namespace platform::sdl {

// The folder the game's fonts are read from (DejaVu Sans, regular and bold).
std::string DefaultFontDirectory();

// Measures text as the painter lays it out, with one font pair of SDL2_ttf (bold may be none).
class TtfMeasure : public draw::TextMeasure {
  public:
    TtfMeasure(TTF_Font* regular, TTF_Font* bold) : regular_(regular), bold_(bold) {}
    float Width(std::string_view text, bool bold) const override;
    float LineHeight() const override;

  private:
    TTF_Font* regular_;
    TTF_Font* bold_;
};

// DejaVu Sans in the sizes asked for, regular and bold, opened on first use.
class FontSet {
  public:
    explicit FontSet(Log* log, std::string directory = DefaultFontDirectory());
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // The font at a pixel size (clamped to 1..512), or none when the file cannot be read.
    TTF_Font* Get(int pixelSize, bool bold);

  private:
    Log* log_;
    std::string directory_;
    bool ready_ = false;
    bool warned_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

// Draws draw lists through an SDL renderer (a window's, accelerated or not, or a software one
// drawing into an image): the picture letterboxed into the renderer's output with black bars,
// triangles through SDL_RenderGeometry, texts through SDL2_ttf. Textures and rendered texts
// are kept between frames while they are in use.
class SdlPainter {
  public:
    // A painter for a renderer that draws into pixels of targetFormat (an SDL pixel format).
    SdlPainter(SDL_Renderer* renderer, Uint32 targetFormat, Log* log);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    // Draws a frame into the whole output; the caller presents it.
    void Draw(const draw::DrawList& list);
    // Where the last frame's picture went in the output.
    const draw::Letterbox& letterbox() const { return letterbox_; }

  private:
    struct TextureEntry {
        std::weak_ptr<const Texture> source;
        SDL_Texture* texture = nullptr;
        bool opaque = false;  // every pixel fully opaque
        int64_t lastUsed = 0;
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        int64_t lastUsed = 0;
    };
    struct FillEntry {
        SDL_Texture* texture = nullptr;  // one colour all over
        int64_t lastUsed = 0;
    };
    struct LayoutEntry {
        std::vector<draw::PlacedRun> runs;  // relative to the rectangle's top-left
        int64_t lastUsed = 0;
    };

    const TextureEntry* TextureFor(const TexturePtr& texture);
    // The texture with its colours multiplied by one colour (a flat-shaded textured mesh):
    // drawing it unmodulated is several times faster in software.
    const TextureEntry* Tinted(const TexturePtr& texture, const draw::Vertex& tint);
    const TextureEntry* Upload(TextureEntry& e, const Texture& texture, const uint32_t* pixels);
    void Geometry(SDL_Texture* texture, bool opaque, const SDL_Vertex* vertices, int count);
    // Fills a rectangle of the output with a colour.
    void FillRect(const SDL_FRect& rect, const SDL_Color& c);
    // A texture of one colour (alpha aside) at a size, made on first use.
    const FillEntry* Plain(int width, int height, const SDL_Color& c);
    const TextEntry* RenderedText(const std::string& text, int pixelSize, bool bold);
    void DrawTriangles(const draw::DrawList& list, const draw::DrawCommand& cmd);
    // Draws count vertices (in: as listed, out: on the output) in runs that blend or do not.
    void DrawRuns(const TextureEntry* texture, const draw::Vertex* in, const SDL_Vertex* out,
                  int count);
    void DrawText(const draw::TextItem& item);
    void SetClip(const std::optional<Rect>& clip);
    void Evict();

    SDL_Renderer* renderer_;
    Uint32 textureFormat_;   // of textures with see-through pixels
    Uint32 opaqueFormat_;    // of textures without
    Uint32 plainFormat_;     // of the plain textures of large see-through fills
    bool software_ = false;  // drawn by SDL's software renderer
    Log* log_;
    FontSet fonts_;
    draw::Letterbox letterbox_;
    int64_t frame_ = 0;
    std::vector<SDL_Vertex> scratch_;
    std::unordered_map<const Texture*, TextureEntry> textures_;
    std::unordered_map<const Texture*, std::unordered_map<uint32_t, TextureEntry>> tinted_;
    std::vector<uint32_t> tintScratch_;
    std::vector<uint32_t> convertScratch_;
    std::unordered_map<std::string, TextEntry> texts_;
    std::unordered_map<std::string, LayoutEntry> layouts_;
    std::unordered_map<uint64_t, FillEntry> fills_;
};

}  // namespace platform::sdl
