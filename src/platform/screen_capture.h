#pragma once

#include <functional>
#include <optional>

#include "platform/render.h"

namespace platform {

class Device;

// Reads the frame the device drew last, or none when its backend keeps no picture of it.
using FrameReader = std::function<std::optional<Texture>(Device&)>;

// Installs the current device's frame reader (a window or picture backend that can read its last
// frame back); none removes it.
void SetFrameReader(FrameReader reader);

// The whole screen as the device drew it last, at the screen's size. Without a frame reader (the
// headless program, and backends that draw straight to the display) the picture is a blank,
// opaque black frame of the screen's size.
Texture CaptureScreen(Device& device);

}  // namespace platform
