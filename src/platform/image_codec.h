#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/render.h"

namespace platform {

// Encodes a picture as a baseline JPEG (alpha dropped) at a quality of 1..100. Empty when the
// picture has no pixels, its pixel count does not match its size, it is larger than JPEG allows
// or the encoder fails.
std::vector<uint8_t> EncodeJpeg(const Texture& picture, int quality);

// Standard Base64 (the RFC 4648 alphabet, with '=' padding, no line breaks).
std::string Base64Encode(std::span<const uint8_t> bytes);

}  // namespace platform
