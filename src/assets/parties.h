#pragma once

// The parties a player can stand for, per theme, and their generated artwork: the emblem on the
// player's tokens and the sticker set of the sticker menu and the celebrations.
//
// The artwork is drawn once per process on first use and shared: it is immutable, the same
// pixels on every device and every run.

#include <string>
#include <vector>

#include "match/party_stickers.h"
#include "platform/math.h"
#include "platform/render.h"

namespace assets {

enum class Theme { Political, Filmy };

struct PartyInfo {
    std::string name;       // "Lighthouse League"
    std::string shortName;  // "Lighthouse": where space is short
    platform::Color primary, secondary;
};

// Size in pixels of a party emblem (square).
constexpr int PARTY_SPRITE_SIZE = 64;
// Size in pixels of a sticker (square).
constexpr int STICKER_SIZE = 96;
// Stickers in every party's set, and what each position shows.
constexpr int STICKER_COUNT = 6;
constexpr int STICKER_CHEER = 0;
constexpr int STICKER_THUMBS_UP = 1;
constexpr int STICKER_DEFEATED = 2;
constexpr int STICKER_CROWN = 3;  // the winner's sticker
constexpr int STICKER_STAR_BURST = 4;
constexpr int STICKER_PARTY_HAT = 5;

// "political" or "filmy", as in sprite names and on the command line.
const char* ThemeName(Theme theme);
// The parties of a theme in index order: 8 political, 7 film parties.
const std::vector<PartyInfo>& Parties(Theme theme);
// How many parties the theme has.
int PartyCount(Theme theme);
// The party's token emblem ("party-<theme>-<index>", 64x64); nullptr (and a warning) for an
// index the theme does not have.
platform::SpritePtr PartySprite(Theme theme, int index);
// The party's stickers ("sticker-<theme>-<index>-<pose>", 96x96, STICKER_COUNT of them); an
// empty set (and a warning) for an index the theme does not have.
PartyStickers PartyStickerSet(Theme theme, int index);
// Every party's emblem in party-index order.
std::vector<platform::SpritePtr> PartySpriteList(Theme theme);
// Every party's sticker set in party-index order.
std::vector<PartyStickers> PartyStickersList(Theme theme);

// Draws a party's emblem afresh, without the shared copy; a blank 0x0 texture for an index the
// theme does not have. PartySprite holds exactly these pixels.
platform::Texture DrawPartyEmblem(Theme theme, int index);
// Draws one sticker (pose 0..STICKER_COUNT-1) afresh; a blank 0x0 texture when theme, index or
// pose do not exist.
platform::Texture DrawPartySticker(Theme theme, int index, int pose);

}  // namespace assets
