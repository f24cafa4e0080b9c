#pragma once

#include <vector>

#include "platform/render.h"

// The sticker artwork of one party: the sticker menu shows the whole array, the celebrations
// and end panels pick fixed positions of it.
struct PartyStickers {
    std::vector<platform::SpritePtr> partyStickerArray;
};
