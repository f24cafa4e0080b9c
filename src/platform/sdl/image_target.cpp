/*
 * Owns a surface, a software renderer that draws into it and a painter that issues the drawing.
 * Draw changes the surface; the reading methods take their pixels straight from it. If
 * construction fails, Draw does nothing.
 */
#include "platform/sdl/image_target.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/sdl/sdl_painter.h"

namespace platform::sdl {

ImageTarget::ImageTarget(int width, int height, Log* log, PixelLayout layout) {
    const Uint32 format =
        layout == PixelLayout::Xrgb8888 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ABGR8888;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // Catches both failures: without a surface the renderer was never tried, and SDL's error text
    // still tells why.
    if (!renderer_) {
        error_ = SDL_GetError();
        if (log) log->Error("Drawing: no software renderer: " + error_);
        return;
    }
    painter_ = std::make_unique<SdlPainter>(renderer_, format, log);
}

int ImageTarget::width() const {
    return surface_ ? surface_->w : 0;
}

int ImageTarget::height() const {
    return surface_ ? surface_->h : 0;
}

ImageTarget::~ImageTarget() {
    // Users go before what they use: the painter holds the renderer, and the renderer draws into
    // the surface.
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void ImageTarget::Draw(const draw::DrawList& list) {
    if (!painter_) return;
    painter_->Draw(list);
    // Presenting flushes the renderer's queued drawing into the surface, which the readers access
    // directly.
    SDL_RenderPresent(renderer_);
}

uint32_t ImageTarget::PixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    // The pitch counts bytes, so the row is found before casting to 32-bit pixels.
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    if (surface_->format->format == SDL_PIXELFORMAT_ABGR8888) return pixel;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(pixel, surface_->format, &r, &g, &b, &a);
    // Red in Xrgb8888, 0x00FF0000, comes out as 0xFF0000FF, since SDL reports full alpha for
    // formats without any.
    return static_cast<uint32_t>(r) | (g << 8) | (b << 16) | (static_cast<uint32_t>(a) << 24);
}

Texture ImageTarget::Picture() const {
    Texture picture;
    picture.name = "Screenshot";
    if (!surface_) return picture;
    picture.width = surface_->w;
    picture.height = surface_->h;
    picture.pixels.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    SDL_ConvertPixels(picture.width, picture.height, surface_->format->format, surface_->pixels,
                      surface_->pitch, SDL_PIXELFORMAT_ABGR8888, picture.pixels.data(),
                      picture.width * static_cast<int>(sizeof(uint32_t)));
    return picture;
}

bool ImageTarget::SavePng(const std::string& path, std::string& error) const {
    if (!surface_) {
        error = "no image";
        return false;
    }
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        error = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace platform::sdl
