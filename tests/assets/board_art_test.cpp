/*
 * Compares the drawn boards with the geometry the board builder produces, so that neither can
 * shift without the other. A square's position goes through PixelUnder to the pixel drawn there,
 * and SeatHue or Difference then judges that pixel by colour or by contrast. The remaining tests
 * cover the textures themselves, unknown looks, the corner mapping and the scenery around the
 * board.
 */
#include "assets/board_art.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "assets/procedural_art.h"
#include "match/node.h"
#include "match/spawn_node.h"
#include "platform/camera.h"
#include "scenes/board_builder.h"
#include "support/harness.h"

namespace {

using platform::Color;

// The seat colour a pixel shows, by hue; none for greys, creams and dark pixels.
std::optional<PlayerType> SeatHue(uint32_t pixel) {
    const Color c = assets::UnpackColor(pixel);
    const float hi = std::max({c.r, c.g, c.b});
    const float lo = std::min({c.r, c.g, c.b});
    // Dark pixels are sorted out first, which also keeps a black one from dividing by zero. The
    // second test is saturation: a cream of (1, 0.8, 0.7) has 0.3 and counts as no colour.
    if (hi < 0.33f || (hi - lo) / hi < 0.35f) return std::nullopt;
    float hue = 0;
    if (hi == c.r) {
        // Adding 6 keeps the hue from going negative when blue exceeds green: (1, 0, 0.2) gives
        // 5.8 and so 348 degrees, which is still red.
        hue = 60 * std::fmod((c.g - c.b) / (hi - lo) + 6, 6.0f);
    } else if (hi == c.g) {
        hue = 60 * ((c.b - c.r) / (hi - lo) + 2);
    } else {
        hue = 60 * ((c.r - c.g) / (hi - lo) + 4);
    }
    // The bands leave gaps on purpose: an orange at 28 degrees belongs to no seat and is not
    // pushed to the nearest one.
    if (hue < 20 || hue > 330) return PlayerType::RED;
    if (hue >= 35 && hue <= 70) return PlayerType::YELLOW;
    if (hue >= 90 && hue <= 170) return PlayerType::GREEN;
    if (hue >= 195 && hue <= 250) return PlayerType::BLUE;
    return std::nullopt;
}

// Adds up the absolute differences of the three low bytes and ignores the top one, so the result
// runs from 0 to 765. Colours 20 apart in each of the three give 60, which just fails the tests
// below that ask for more than 60.
int Difference(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        sum +=
            std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    }
    return sum;
}

uint32_t PixelUnder(const platform::Texture& t, platform::Vector3 local) {
    const platform::Vector2 p = assets::BoardPixelAt(local);
    const int x = static_cast<int>(std::floor(p.x));
    const int y = static_cast<int>(std::floor(p.y));
    // A position off the board is reported as a failure, but the test goes on; the clamps below
    // then keep the read inside the pixel array.
    EXPECT_TRUE(x >= 0 && y >= 0 && x < t.width && y < t.height) << x << "," << y;
    return t.pixels[static_cast<size_t>(std::clamp(y, 0, t.height - 1)) * t.width +
                    std::clamp(x, 0, t.width - 1)];
}

// Turns the colour into text, so that a failed comparison prints seat names.
std::string Name(std::optional<PlayerType> t) {
    return t ? ToString(*t) : "none";
}

TEST(BoardArtTest, LooksAreDeterministicSharedAndDistinct) {
    std::set<uint64_t> hashes;
    const auto shared = assets::BoardTextures();
    for (int look = 0; look < assets::BOARD_LOOK_COUNT; ++look) {
        SCOPED_TRACE(look);
        const platform::Texture a = assets::DrawBoard(look);
        EXPECT_EQ(a.width, assets::BOARD_TEXTURE_SIZE);
        EXPECT_EQ(a.height, assets::BOARD_TEXTURE_SIZE);
        EXPECT_EQ(a.name, std::string("board-") + assets::BoardLookName(look));
        // Draws the look a second time: equal hashes show that drawing depends on nothing but the
        // look.
        EXPECT_EQ(assets::PixelHash(a), assets::PixelHash(assets::DrawBoard(look)));
        ASSERT_NE(shared[look], nullptr);
        // Compares pointers, not pixels: both ways of asking have to hand out the same shared
        // texture.
        EXPECT_EQ(shared[look], assets::BoardTexture(look));
        EXPECT_EQ(assets::PixelHash(a), assets::PixelHash(*shared[look]));
        // Opaque everywhere: the board plane shows no holes.
        EXPECT_TRUE(std::all_of(a.pixels.begin(), a.pixels.end(),
                                [](uint32_t p) { return assets::PixelAlpha(p) == 255; }));
        hashes.insert(assets::PixelHash(a));
    }
    // A set drops duplicates, so two looks with the same pixels would leave fewer than three
    // hashes.
    EXPECT_EQ(hashes.size(), 3u);
}

TEST(BoardArtTest, AnUnknownLookHasNoTexture) {
    test::Harness h;
    platform::Device::Scope scope(h.device());
    // Valid looks run from 0 to 2, so 3 and -1 lie just outside. Drawing gives an empty texture,
    // while the shared lookup gives null and logs the number.
    EXPECT_EQ(assets::DrawBoard(3).width, 0);
    EXPECT_EQ(assets::BoardTexture(-1), nullptr);
    EXPECT_TRUE(h.LogContains("Board look -1 does not exist"));
    EXPECT_STREQ(assets::BoardLookName(7), "unknown");
}

TEST(BoardArtTest, BoardCornersMapToTheTextureCorners) {
    // The board is 15 squares wide and centred on the origin, so its edge lies 7.5 squares out.
    // Texture rows count downwards while z grows upwards, which is why the top left corner has
    // positive z.
    const float edge = 7.5f * board::CELL;
    const platform::Vector2 topLeft = assets::BoardPixelAt({-edge, 0, edge});
    const platform::Vector2 bottomRight = assets::BoardPixelAt({edge, 0, -edge});
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 0);
    EXPECT_FLOAT_EQ(bottomRight.x, static_cast<float>(assets::BOARD_TEXTURE_SIZE));
    EXPECT_FLOAT_EQ(bottomRight.y, static_cast<float>(assets::BOARD_TEXTURE_SIZE));
}

// Every square the board builder makes has its drawing under it, in every look: start squares,
// home columns and goals in their seat's colour, plain squares in none, stars unlike any plain
// square, yard slots unlike the middle of their yard, and each yard's corner in its colour.
TEST(BoardArtTest, DrawingsLineUpWithTheBuiltSquares) {
    test::Harness h;
    // The graph points at objects of the built scene, so it is usable only while the harness
    // lives.
    board::Graph graph;
    h.BuildScene("Board", [&](platform::Device& d) { graph = board::Build(d); });
    const std::set<int> safe(board::SAFE_SQUARES.begin(), board::SAFE_SQUARES.end());
    std::set<int> starts;
    for (PlayerType c : ALL_COLOURS) starts.insert(board::StartSquare(c));

    for (int look = 0; look < assets::BOARD_LOOK_COUNT; ++look) {
        SCOPED_TRACE(assets::BoardLookName(look));
        const platform::Texture& t = *assets::BoardTexture(look);
        auto at = [&](const platform::GameObject& o) {
            return PixelUnder(t, o.transform.position());
        };

        // Collects the pixels of this look's plain squares; the star squares are compared with
        // them afterwards, so this loop has to run first.
        std::vector<uint32_t> plain;
        for (int i = 0; i < board::TRACK_SQUARES; ++i) {
            const Node* n = graph.track[i];
            EXPECT_EQ(n->allowsKilling, safe.count(i) == 0) << i;
            if (safe.count(i) == 0) {
                plain.push_back(at(n->gameObject()));
                EXPECT_EQ(SeatHue(plain.back()), std::nullopt) << "plain square T" << i;
            }
        }
        for (int i : safe) {
            const uint32_t p = at(graph.track[i]->gameObject());
            // Start squares are covered further down, where they must show their seat's colour.
            if (starts.count(i)) continue;
            // A star has to stand out from each plain square of the same look, not just from an
            // average one.
            for (uint32_t q : plain) ASSERT_GT(Difference(p, q), 60) << "star square T" << i;
        }
        for (PlayerType c : ALL_COLOURS) {
            const int k = static_cast<int>(c);
            // A start square carries an arrow in its middle; its colour shows beside it.
            const platform::Vector3 start =
                graph.track[board::StartSquare(c)]->transform().position() +
                platform::Vector3{0.3f, 0, 0.3f} * board::CELL;
            EXPECT_EQ(Name(SeatHue(PixelUnder(t, start))), ToString(c)) << "start square";
            for (const Node* n : graph.home[k]) {
                EXPECT_EQ(Name(SeatHue(at(n->gameObject()))), ToString(c)) << n->gameObject().name;
            }
            EXPECT_EQ(Name(SeatHue(at(graph.goal[k]->gameObject()))), ToString(c)) << "goal";

            platform::Vector3 middle;
            // A quarter of each of the four slots adds up to the middle of the yard. The signs of
            // its x and z later pick the board corner that belongs to this seat.
            for (const SpawnNode* s : graph.yards[k]) middle += s->transform().position() * 0.25f;
            const uint32_t between = PixelUnder(t, middle);
            for (const SpawnNode* s : graph.yards[k]) {
                EXPECT_GT(Difference(at(s->gameObject()), between), 60) << s->gameObject().name;
            }
            // The yard's outer corner: half a square in from the board's corner on its side.
            const platform::Vector3 corner{middle.x > 0 ? 14.0f : -14.0f, 0,
                                           middle.z > 0 ? 14.0f : -14.0f};
            EXPECT_EQ(Name(SeatHue(PixelUnder(t, corner))), ToString(c)) << "yard corner";
        }
    }
}

TEST(BoardArtTest, SceneryStaysOffTheSquaresAndBringsItsBackdrop) {
    test::Harness h;
    platform::GameObject* areas[assets::BOARD_LOOK_COUNT] = {};
    platform::Camera* cam = nullptr;
    h.BuildScene("Scenery", [&](platform::Device& d) {
        platform::GameObject* camObject = d.CreateObject("Main Camera");
        camObject->tag = "MainCamera";
        cam = camObject->AddComponent<platform::Camera>();
        for (int look = 0; look < assets::BOARD_LOOK_COUNT; ++look) {
            areas[look] = d.CreateObject("Area" + std::to_string(look));
            // Switched off before the scenery is built, so that the backdrop check below depends
            // on the area being switched on.
            areas[look]->SetActive(false);
            assets::BuildScenery(d, areas[look], look);
        }
    });
    const float edge = 7.5f * board::CELL;
    for (int look = 0; look < assets::BOARD_LOOK_COUNT; ++look) {
        SCOPED_TRACE(look);
        platform::GameObject* area = areas[look];
        ASSERT_GT(area->transform.childCount(), 0);
        for (platform::Transform* child : area->transform.children()) {
            const platform::Vector3 p = child->localPosition;
            const platform::Vector3 s = child->localScale;
            // A piece is clear of the board when its near side lies beyond the edge along x or
            // along z; one axis is enough. The scale is taken as the full width: a piece 4 wide
            // centred 2 beyond the edge just touches it and passes, and the small tolerance
            // absorbs rounding.
            const bool outsideX = std::abs(p.x) - s.x * 0.5f >= edge - 1e-3f;
            const bool outsideZ = std::abs(p.z) - s.z * 0.5f >= edge - 1e-3f;
            EXPECT_TRUE(outsideX || outsideZ) << child->gameObject().name;
        }
        // Switching the area on is what has to bring its backdrop to the camera.
        area->SetActive(true);
        EXPECT_EQ(cam->backgroundColor, assets::BoardBackdropColour(look));
        // Switched off again, so that no two looks are active together when the next one is
        // checked.
        area->SetActive(false);
    }
}

}  // namespace
