/*
 * Returns a picture of a device's screen, taken from the installed frame reader when it yields one
 * and otherwise made up as a plain black image.
 */
#include "platform/screen_capture.h"

#include <algorithm>

#include "platform/device.h"
#include "platform/device_static.h"

namespace platform {

namespace {
constexpr uint32_t OPAQUE_BLACK = 0xFF000000u;
DeviceStatic<FrameReader> frameReader;
}  // namespace

void SetFrameReader(FrameReader reader) {
    frameReader = std::move(reader);
}

Texture CaptureScreen(Device& device) {
    // The reader is kept per device, so the scope has to be entered before the lookup.
    Device::Scope scope(device);
    if (const FrameReader& read = frameReader.Get()) {
        if (std::optional<Texture> frame = read(device)) return std::move(*frame);
    }
    Texture blank;
    blank.name = "Screenshot";
    // A negative size becomes 0 here, since converted to size_t below it would ask for an enormous
    // buffer.
    blank.width = std::max(0, device.application.screenWidth);
    blank.height = std::max(0, device.application.screenHeight);
    blank.pixels.assign(static_cast<size_t>(blank.width) * static_cast<size_t>(blank.height),
                        OPAQUE_BLACK);
    return blank;
}

}  // namespace platform
