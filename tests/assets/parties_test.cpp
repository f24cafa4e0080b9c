/*
 * Compares the party art with a small table of expected values, then checks the drawing helpers
 * under it on tiny textures whose pixels can be worked out by hand. The party tests walk THEMES
 * and use each count both as the expected table size and as the bound for party indices. Shared
 * sprites are checked for shape and naming, then hashed against fresh drawings. Indices just
 * outside the table must yield empty results and log entries instead of art.
 */
#include "assets/parties.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "assets/procedural_art.h"
#include "support/harness.h"

namespace {

using assets::Theme;

// Expected facts about one theme. Valid party indices run from 0 to count - 1, so the seven filmy
// parties end at index 6.
struct ThemeCase {
    Theme theme;
    const char* name;
    int count;
};

// The names also form the middle of the sprite names, and the counts add up to the 15 emblems
// expected further down.
constexpr ThemeCase THEMES[] = {{Theme::Political, "political", 8}, {Theme::Filmy, "filmy", 7}};

// Pixels lie row by row, so (16, 16) in a texture 32 wide is element 16 * 32 + 16 = 528. There is
// no bounds check: callers must keep x and y inside the texture.
int AlphaAt(const platform::Texture& t, int x, int y) {
    return assets::PixelAlpha(t.pixels[static_cast<size_t>(y) * t.width + x]);
}

// A sprite's texture has the size and name given, is clear in its corners and solid in its
// centre (the badge is round, everything outside it transparent).
void ExpectBadgeShape(const platform::SpritePtr& sprite, const std::string& name, int size) {
    // A failed ASSERT leaves this helper but not the test that called it, so the caller's loop
    // goes on with the next sprite.
    ASSERT_NE(sprite, nullptr) << name;
    ASSERT_NE(sprite->texture, nullptr) << name;
    const platform::Texture& t = *sprite->texture;
    EXPECT_EQ(sprite->name, name);
    EXPECT_EQ(t.name, name);
    ASSERT_EQ(t.width, size) << name;
    ASSERT_EQ(t.height, size) << name;
    // The pixel count has to be settled before AlphaAt indexes the buffer, or a short buffer would
    // be read past its end.
    ASSERT_EQ(t.pixels.size(), static_cast<size_t>(size * size)) << name;
    // The first pair spells out its type so that the list's element type can be deduced; the other
    // three are converted to it.
    for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
        EXPECT_EQ(AlphaAt(t, x, y), 0) << name << " corner " << x << "," << y;
    }
    EXPECT_EQ(AlphaAt(t, size / 2, size / 2), 255) << name << " centre";
}

TEST(PartiesTest, TablesHaveDistinctPartiesAndColours) {
    // Declared outside the theme loop, so a full name may not recur in the other theme either.
    // Short names and colour pairs start afresh for each theme.
    std::set<std::string> allNames;
    for (const ThemeCase& c : THEMES) {
        const auto& parties = assets::Parties(c.theme);
        ASSERT_EQ(static_cast<int>(parties.size()), c.count) << c.name;
        EXPECT_EQ(assets::PartyCount(c.theme), c.count);
        EXPECT_STREQ(assets::ThemeName(c.theme), c.name);
        std::set<std::string> shortNames;
        std::set<std::pair<uint32_t, uint32_t>> colourPairs;
        for (const assets::PartyInfo& p : parties) {
            EXPECT_FALSE(p.name.empty());
            EXPECT_FALSE(p.shortName.empty());
            EXPECT_TRUE(allNames.insert(p.name).second) << "duplicate name " << p.name;
            EXPECT_TRUE(shortNames.insert(p.shortName).second) << "duplicate " << p.shortName;
            // Colours are compared after packing to bytes, so two that differ by less than a byte
            // step count as equal.
            const uint32_t primary = assets::PackColor(p.primary);
            const uint32_t secondary = assets::PackColor(p.secondary);
            EXPECT_NE(primary, secondary) << p.name;
            // The pair is ordered: two parties may share one colour, or use the same two swapped,
            // but not the same primary with the same secondary.
            EXPECT_TRUE(colourPairs.insert({primary, secondary}).second) << p.name;
        }
    }
}

TEST(PartiesTest, EmblemsAndStickersAreBadgesWithTheirNames) {
    for (const ThemeCase& c : THEMES) {
        const auto sprites = assets::PartySpriteList(c.theme);
        const auto stickers = assets::PartyStickersList(c.theme);
        // Both sizes are asserted before the loop indexes the two lists with the same i.
        ASSERT_EQ(static_cast<int>(sprites.size()), c.count);
        ASSERT_EQ(static_cast<int>(stickers.size()), c.count);
        for (int i = 0; i < c.count; ++i) {
            // For the last filmy party this is "filmy-6", which gives "party-filmy-6" for the
            // emblem and "sticker-filmy-6-0" for its first pose.
            const std::string id = std::string(c.name) + "-" + std::to_string(i);
            // The lists and the single look-ups hand out the same shared art.
            EXPECT_EQ(sprites[i], assets::PartySprite(c.theme, i));
            ExpectBadgeShape(sprites[i], "party-" + id, assets::PARTY_SPRITE_SIZE);
            const auto& set = stickers[i].partyStickerArray;
            ASSERT_EQ(static_cast<int>(set.size()), assets::STICKER_COUNT) << id;
            EXPECT_EQ(set, assets::PartyStickerSet(c.theme, i).partyStickerArray);
            for (int pose = 0; pose < assets::STICKER_COUNT; ++pose) {
                ExpectBadgeShape(set[pose], "sticker-" + id + "-" + std::to_string(pose),
                                 assets::STICKER_SIZE);
            }
        }
    }
}

// Hashes stand in for whole pictures: equal hashes show that a redraw matches the shared art, and
// the size of a set of hashes shows how many pictures differ.
TEST(PartiesTest, ArtIsTheSameWhenDrawnAgainAndDiffersBetweenParties) {
    std::set<uint64_t> emblemHashes;
    std::set<uint64_t> stickerHashes;
    int stickerCount = 0;
    for (const ThemeCase& c : THEMES) {
        for (int i = 0; i < c.count; ++i) {
            const uint64_t shared = assets::PixelHash(*assets::PartySprite(c.theme, i)->texture);
            EXPECT_EQ(assets::PixelHash(assets::DrawPartyEmblem(c.theme, i)), shared);
            // Drawing a second time would expose state left behind by the first drawing, such as a
            // random sequence that carries on.
            EXPECT_EQ(assets::PixelHash(assets::DrawPartyEmblem(c.theme, i)), shared);
            emblemHashes.insert(shared);
            const auto set = assets::PartyStickerSet(c.theme, i).partyStickerArray;
            for (int pose = 0; pose < assets::STICKER_COUNT; ++pose) {
                const uint64_t sticker = assets::PixelHash(*set[pose]->texture);
                EXPECT_EQ(assets::PixelHash(assets::DrawPartySticker(c.theme, i, pose)), sticker);
                stickerHashes.insert(sticker);
                ++stickerCount;
            }
        }
    }
    // Eight political and seven filmy emblems. One set serves both themes, so an emblem repeated
    // across themes would lower the count as well.
    EXPECT_EQ(emblemHashes.size(), 15u);
    // The set drops duplicates while the counter does not, so they agree only if no two stickers
    // match across poses, parties and themes.
    EXPECT_EQ(static_cast<int>(stickerHashes.size()), stickerCount);
}

TEST(PartiesTest, UnknownPartiesGiveNothingAndAWarning) {
    test::Harness h;
    platform::Device::Scope scope(h.device());
    // One index below the range, the first one past each table's end, and one far beyond. Index 7
    // is valid for political but not for filmy.
    const std::pair<Theme, int> missing[] = {
        {Theme::Political, -1}, {Theme::Political, 8}, {Theme::Filmy, 7}, {Theme::Filmy, 1000}};
    for (auto [theme, index] : missing) {
        EXPECT_EQ(assets::PartySprite(theme, index), nullptr) << index;
        EXPECT_TRUE(assets::PartyStickerSet(theme, index).partyStickerArray.empty()) << index;
        EXPECT_EQ(assets::DrawPartyEmblem(theme, index).pixels.size(), 0u);
    }
    // The party exists here and the pose is wrong: STICKER_COUNT is the first pose past the end,
    // and -1 lies before the first.
    EXPECT_EQ(assets::DrawPartySticker(Theme::Filmy, 0, assets::STICKER_COUNT).width, 0);
    EXPECT_EQ(assets::DrawPartySticker(Theme::Filmy, 0, -1).width, 0);
    EXPECT_TRUE(h.log().Contains(platform::LogLevel::Warning, "political theme has no party 8"));
    // The loop makes twelve calls with an unknown party, so not every such call adds an entry. A
    // change in which of them warn changes this number.
    EXPECT_EQ(h.log().Count("no party"), 8);
}

// The drawing helpers, checked where a slip would show in every picture.
TEST(ProceduralArtTest, PacksColoursAsAbgr) {
    // Red ends in the lowest byte and alpha in the highest, so bytes 11 22 33 44 read back as
    // 0x44332211.
    EXPECT_EQ(assets::PackColor(platform::Color::FromBytes(0x11, 0x22, 0x33, 0x44)), 0x44332211u);
    // Channels are clamped before packing: 2.0 becomes FF and -1.0 becomes 00.
    EXPECT_EQ(assets::PackColor({2.0f, -1.0f, 0.0f, 1.0f}), 0xFF0000FFu);
    EXPECT_EQ(assets::PackColor(assets::UnpackColor(0x80C04020u)), 0x80C04020u);
}

TEST(ProceduralArtTest, ShapesCoverTheirAreaWithSoftEdges) {
    platform::Texture t = assets::BlankTexture("t", 32, 32);
    // With pixel centres at half coordinates, column 25 is centred at 25.5, exactly 9.5 from the
    // middle, while column 27 lies 11.5 away and stays clear.
    assets::FillCircle(t, 16, 16, 9.5f, platform::Color::Red());
    EXPECT_EQ(t.pixels[16 * 32 + 16], 0xFF0000FFu);
    EXPECT_EQ(AlphaAt(t, 27, 16), 0);
    const int rim = AlphaAt(t, 25, 16);  // its centre lies on the edge: about half covered
    EXPECT_GT(rim, 100);
    EXPECT_LT(rim, 150);

    // A square polygon and a rectangle of the same area cover the same pixels.
    platform::Texture a = assets::BlankTexture("a", 16, 16);
    platform::Texture b = assets::BlankTexture("b", 16, 16);
    // The edges fall on whole pixels, so no pixel is partly covered. FillRect takes two corners,
    // not a size: 2 to 10 is eight pixels each way.
    const platform::Vector2 square[] = {{2, 2}, {10, 2}, {10, 10}, {2, 10}};
    assets::FillPolygon(a, square, platform::Color::White());
    assets::FillRect(b, 2, 2, 10, 10, platform::Color::White());
    EXPECT_EQ(a.pixels, b.pixels);

    // Blending half white over opaque black gives mid grey and stays opaque.
    platform::Texture g = assets::BlankTexture("g", 1, 1);
    assets::Fill(g, platform::Color::Black());
    // Half of 255 is 127.5, which rounds up to 0x80 in each colour channel.
    assets::BlendPixel(g, 0, 0, platform::Color::White(), 0.5f);
    EXPECT_EQ(g.pixels[0], 0xFF808080u);
    // Nothing is checked afterwards; the call has to return without writing outside the one-pixel
    // buffer.
    assets::BlendPixel(g, 5, 5, platform::Color::White(), 1.0f);  // off the texture: ignored
}

TEST(ProceduralArtTest, TextStaysInsideItsMeasuredWidth) {
    EXPECT_TRUE(assets::HasGlyph('a'));
    EXPECT_TRUE(assets::HasGlyph('7'));
    EXPECT_FALSE(assets::HasGlyph('~'));
    EXPECT_EQ(assets::TextWidth("", 2), 0);
    EXPECT_EQ(assets::TextWidth("AB", 2), 22);

    platform::Texture t = assets::BlankTexture("t", 40, 20);
    assets::DrawText(t, "HE", 3, 2, 2, platform::Color::White());
    // The bounds start inverted, so a texture left blank would give minX 40 and maxX -1 and fail.
    int minX = t.width, maxX = -1, minY = t.height, maxY = -1;
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            if (AlphaAt(t, x, y) == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    EXPECT_EQ(minX, 3);
    // The last inked column is start plus width minus one, so the measured width includes no gap
    // after the final letter.
    EXPECT_EQ(maxX, 3 + assets::TextWidth("HE", 2) - 1);
    EXPECT_EQ(minY, 2);
    EXPECT_EQ(maxY, 2 + assets::GLYPH_HEIGHT * 2 - 1);
}

}  // namespace
