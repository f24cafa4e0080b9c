/*
 * Repaints a draw list into an in-memory image and returns the pixels, keeping that image for
 * further lists of equal size.
 */
#include "platform/sdl/frame_picture.h"

#include "platform/sdl/image_target.h"

namespace platform::sdl {

FramePicture::FramePicture(Log* log) : log_(log) {}

FramePicture::~FramePicture() = default;

std::optional<Texture> FramePicture::Of(const draw::DrawList& list) {
    if (list.width <= 0 || list.height <= 0) return std::nullopt;
    if (!image_ || image_->width() != list.width || image_->height() != list.height) {
        image_ = std::make_unique<ImageTarget>(list.width, list.height, log_);
    }
    // A failed image is dropped so that the next call tries again.
    if (!image_->ok()) {
        image_.reset();
        return std::nullopt;
    }
    image_->Draw(list);
    return image_->Picture();
}

}  // namespace platform::sdl
