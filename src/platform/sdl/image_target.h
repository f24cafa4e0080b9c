#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/draw/draw_list.h"
#include "platform/log.h"
#include "platform/render.h"

// SDL's own types, known here only by name.
struct SDL_Surface;
struct SDL_Renderer;

namespace platform::sdl {

class SdlPainter;

// How an image keeps its pixels: the order of the game's own textures, or the one a window on an
// X11 display of 24 bits has (what the benchmarks compare).
enum class PixelLayout { Abgr8888, Xrgb8888 };

// A picture in memory drawn by SDL's software renderer: screenshots and tests, with no display
// and without starting SDL's video.
class ImageTarget {
  public:
    ImageTarget(int width, int height, Log* log = nullptr,
                PixelLayout layout = PixelLayout::Abgr8888);
    ~ImageTarget();
    ImageTarget(const ImageTarget&) = delete;
    ImageTarget& operator=(const ImageTarget&) = delete;

    // False when the image or its renderer could not be made (the reason is logged).
    bool ok() const { return renderer_ != nullptr; }
    // Why it could not be made.
    const std::string& error() const { return error_; }
    // The image's size in pixels.
    int width() const;
    int height() const;

    // Draws a frame into the image, letterboxed when the list has another shape.
    void Draw(const draw::DrawList& list);
    // A pixel as 0xAABBGGRR (0 outside the image).
    uint32_t PixelAt(int x, int y) const;
    // The whole image as a picture ("Screenshot"), as drawn last.
    Texture Picture() const;
    // Writes the image as a PNG; false with the reason in error.
    bool SavePng(const std::string& path, std::string& error) const;

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
    std::string error_;
};

}  // namespace platform::sdl
