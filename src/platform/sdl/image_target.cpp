#include "platform/sdl/image_target.h"

#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/sdl/sdl_painter.h"

namespace platform::sdl {

ImageTarget::ImageTarget(int width, int height, Log* log) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error_ = SDL_GetError();
        if (log) log->Error("Drawing: no software renderer: " + error_);
        return;
    }
    painter_ = std::make_unique<SdlPainter>(renderer_, log);
}

int ImageTarget::width() const {
    return surface_ ? surface_->w : 0;
}

int ImageTarget::height() const {
    return surface_ ? surface_->h : 0;
}

ImageTarget::~ImageTarget() {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void ImageTarget::Draw(const draw::DrawList& list) {
    if (!painter_) return;
    painter_->Draw(list);
    SDL_RenderPresent(renderer_);
}

uint32_t ImageTarget::PixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x];
}

Texture ImageTarget::Picture() const {
    Texture picture;
    picture.name = "Screenshot";
    if (!surface_) return picture;
    picture.width = surface_->w;
    picture.height = surface_->h;
    picture.pixels.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
        std::memcpy(picture.pixels.data() + static_cast<size_t>(y) * picture.width, row,
                    static_cast<size_t>(picture.width) * sizeof(uint32_t));
    }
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
