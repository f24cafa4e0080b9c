#pragma once

#include <memory>
#include <optional>

#include "platform/draw/draw_list.h"
#include "platform/log.h"
#include "platform/render.h"

namespace platform::sdl {

class ImageTarget;

// The screen capture's picture of a frame the window showed: its draw list painted again by SDL's
// software renderer at the list's own size (the device's screen), without the window's letterbox
// bars or its scaling, and without reading anything back from the graphics device.
class FramePicture {
  public:
    explicit FramePicture(Log* log = nullptr);
    ~FramePicture();
    FramePicture(const FramePicture&) = delete;
    FramePicture& operator=(const FramePicture&) = delete;

    // The picture of the list; none when the list has no size or the image cannot be made.
    std::optional<Texture> Of(const draw::DrawList& list);

  private:
    Log* log_;
    // Kept while the screen keeps its size, and with it the painter's textures and texts.
    std::unique_ptr<ImageTarget> image_;
};

}  // namespace platform::sdl
