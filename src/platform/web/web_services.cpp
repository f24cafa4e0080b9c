/*
 * Turns web addresses, frame pictures and JPEG encoding over to the page, by way of JavaScript
 * functions compiled into the module and the window now open. The opener checks an address first
 * and then either logs it or passes it to the page. A captured frame comes from the current
 * window, and the encoder works on any picture by copying its pixels to a scratch canvas and the
 * result back through the module's heap.
 */
#include "platform/web/web_services.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <emscripten.h>

#include "platform/image_codec.h"
#include "platform/settings.h"
#include "platform/web/web_window.h"

namespace platform::web {

namespace {

// clang-format off
EM_JS(int, hw_open_tab, (const char* url), {
    var w = window.open(UTF8ToString(url), "_blank", "noopener");
    // With noopener the browser hands back no window even when it opened one.
    return 1;
});

// The picture as JPEG bytes by the canvas's own encoder, in memory the caller frees.
EM_JS(int, hw_encode_jpeg, (const uint8_t* rgba, int width, int height, double quality,
                            int* size), {
    var canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    var ctx = canvas.getContext("2d");
    var image = ctx.createImageData(width, height);
    image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    ctx.putImageData(image, 0, 0);
    var url = canvas.toDataURL("image/jpeg", quality);
    var prefix = "data:image/jpeg;base64,";
    if (url.indexOf(prefix) !== 0) return 0;
    var bytes = atob(url.substring(prefix.length));
    var out = _malloc(bytes.length);
    for (var i = 0; i < bytes.length; ++i) HEAPU8[out + i] = bytes.charCodeAt(i);
    HEAP32[size >> 2] = bytes.length;
    return out;
});
// clang-format on

}  // namespace

std::function<void(const std::string&)> UrlOpener(Log& log, bool browser) {
    return [&log, browser](const std::string& url) {
        // Tested before the browser flag, so a refused address reaches the log only by way of
        // PrintableAddress.
        if (!IsWebAddress(url)) {
            log.Warning("Not opening \"" + PrintableAddress(url) + "\": it is no web address");
            return;
        }
        if (!browser) {
            log.Info("No page to open it from; the address is " + url);
            return;
        }
        hw_open_tab(url.c_str());
        log.Info("Opened " + url + " in a new tab");
    };
}

std::optional<Texture> FramePicture::Of(const draw::DrawList& list) {
    Window* window = Window::Current();
    if (!window) return std::nullopt;
    (void)list;  // the window paints the list it showed last, which this is
    std::optional<Texture> picture = window->PictureOfLastFrame();
    if (!picture && log_) log_->Warning("Screen capture: no frame to read back");
    return picture;
}

std::string StorageKey(const std::string& path) {
    return "homeward:" + path;
}

}  // namespace platform::web

namespace platform {

std::vector<uint8_t> EncodeJpeg(const Texture& picture, int quality) {
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    // The size test guarantees that the script, which reads width * height * 4 bytes, stays inside
    // the pixel vector. A negative width makes count meaningless, but the first test has refused
    // it by then.
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() != count ||
        picture.width > 65500 || picture.height > 65500) {
        return {};
    }
    // The canvas's encoder takes straight colours; JPEG has no alpha.
    std::vector<uint32_t> opaque(picture.pixels);
    // Memory is little-endian, so the top byte is the fourth of each pixel, the canvas's alpha:
    // 0x00332211 becomes 0xFF332211, read as 11 22 33 FF.
    for (uint32_t& p : opaque) p |= 0xFF000000u;
    int size = 0;
    // The canvas takes quality as a fraction: 75 becomes 0.75, and 0 is raised to 1 and becomes
    // 0.01.
    auto* bytes = reinterpret_cast<uint8_t*>(
        web::hw_encode_jpeg(reinterpret_cast<const uint8_t*>(opaque.data()), picture.width,
                            picture.height, std::clamp(quality, 1, 100) / 100.0, &size));
    // Zero means the browser answered with something other than a JPEG; size was not written then.
    if (!bytes) return {};
    std::vector<uint8_t> out(bytes, bytes + size);
    std::free(bytes);
    return out;
}

}  // namespace platform
