#include "platform/image_codec.h"

#include <algorithm>
#include <csetjmp>  // Required for: setjmp/longjmp [libjpeg reports errors through a jump]
#include <cstdio>   // Required for: FILE [jpeglib.h uses it without including it]
#include <cstdlib>

#include <jpeglib.h>

namespace platform {

namespace {

// The largest side a JPEG can have.
constexpr int JPEG_MAX_SIDE = 65500;

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    // The encoder's output; libjpeg updates it through its address as the buffer grows.
    unsigned char* buffer = nullptr;
};

// libjpeg's default handler ends the process; this one jumps back to the encoder instead.
[[noreturn]] void OnJpegError(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(error->jump, 1);
}

// Stays quiet about warnings: nothing of ours reads them.
void OnJpegMessage(j_common_ptr /*info*/) {}

// The encoder proper, kept free of objects with destructors because an error jumps out of the
// middle of it. Returns the encoder's buffer (malloc'd) and its size, or null on failure.
unsigned char* CompressRgba(const unsigned char* rgba, int width, int height, int quality,
                            unsigned long* size) {
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    error.manager.output_message = OnJpegMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(error.buffer);
        return nullptr;
    }
    jpeg_create_compress(&info);
    *size = 0;
    jpeg_mem_dest(&info, &error.buffer, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(width) * 4;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgba + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return error.buffer;
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const Texture& picture, int quality) {
    const int w = picture.width;
    const int h = picture.height;
    if (w <= 0 || h <= 0 || w > JPEG_MAX_SIDE || h > JPEG_MAX_SIDE) return {};
    if (picture.pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return {};
    // Pixels are 0xAABBGGRR: red, green, blue, alpha in byte order.
    std::vector<unsigned char> rgba(picture.pixels.size() * 4);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint32_t p = picture.pixels[i];
        rgba[i * 4 + 0] = static_cast<unsigned char>(p & 0xFF);
        rgba[i * 4 + 1] = static_cast<unsigned char>((p >> 8) & 0xFF);
        rgba[i * 4 + 2] = static_cast<unsigned char>((p >> 16) & 0xFF);
        rgba[i * 4 + 3] = static_cast<unsigned char>(p >> 24);
    }
    unsigned long size = 0;
    unsigned char* jpeg = CompressRgba(rgba.data(), w, h, std::clamp(quality, 1, 100), &size);
    if (!jpeg) return {};
    std::vector<uint8_t> bytes(jpeg, jpeg + size);
    std::free(jpeg);
    return bytes;
}

}  // namespace platform
