/*
 * Checks the generated art by its results: single pixels sampled from drawn textures, hashes of
 * whole pictures, bounds and volumes of meshes, and transforms read back after stepped frames.
 * PixelAt takes positions as fractions, so the colour tests do not depend on a picture's size, and
 * Dark and SignedVolume reduce a pixel or a mesh to one value to compare. A harness is built only
 * where the log is read or frames must run.
 */
#include "assets/piece_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "assets/procedural_art.h"
#include "support/harness.h"

namespace {

using platform::Vector3;

// fx and fy run from 0 to 1 across the columns and the rows; on a picture 96 wide, 0.5 gives
// column 48. The clamp maps 1.0, which would be column 96, to 95. The texture must not be empty:
// with a width of 0 the upper bound would be -1, below the lower one, which std::clamp does not
// allow.
uint32_t PixelAt(const platform::Texture& t, float fx, float fy) {
    const int x = std::clamp(static_cast<int>(fx * static_cast<float>(t.width)), 0, t.width - 1);
    const int y = std::clamp(static_cast<int>(fy * static_cast<float>(t.height)), 0, t.height - 1);
    return t.pixels[static_cast<size_t>(y) * t.width + x];
}

// Adds the three channels and ignores alpha, so dark means an average below 0.5 per channel.
bool Dark(uint32_t pixel) {
    const platform::Color c = assets::UnpackColor(pixel);
    return c.r + c.g + c.b < 1.5f;
}

TEST(PieceArtTest, SpritesAndTexturesAreDeterministicSharedAndNamed) {
    struct Case {
        std::string name;
        int width, height;
        std::function<platform::Texture()> draw;
        platform::TexturePtr shared;
    };
    std::vector<Case> cases;
    for (PlayerType c : ALL_COLOURS) {
        const std::string colour = ToString(c);
        cases.push_back({"bar-" + colour, assets::SEAT_BAR_WIDTH, assets::SEAT_BAR_HEIGHT,
                         [c] { return assets::DrawSeatBar(c); },
                         assets::SeatBarSprite(c)->texture});
        cases.push_back({"colour-" + colour, assets::COLOUR_SPRITE_SIZE, assets::COLOUR_SPRITE_SIZE,
                         [c] { return assets::DrawColourIndicator(c); },
                         assets::ColourSprite(c)->texture});
        cases.push_back({"roll-" + colour, assets::ROLL_CONTROL_SIZE, assets::ROLL_CONTROL_SIZE,
                         [c] { return assets::DrawRollControl(c); },
                         assets::RollControlMaterial(c)->texture});
    }
    for (int v = 1; v <= 6; ++v) {
        cases.push_back({"die-face-" + std::to_string(v), assets::DIE_FACE_SIZE,
                         assets::DIE_FACE_SIZE, [v] { return assets::DrawDieFace(v); },
                         assets::DieFaceMaterial(v)->texture});
    }
    cases.push_back({"glow", assets::GLOW_SIZE, assets::GLOW_SIZE, assets::DrawGlow,
                     assets::GlowMaterial()->texture});
    cases.push_back({"panel", 96, 96, assets::DrawPanel, assets::PanelSprite()->texture});
    cases.push_back({"button", 192, 64, assets::DrawButton, assets::ButtonSprite()->texture});

    std::set<uint64_t> hashes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Texture t = c.draw();
        EXPECT_EQ(t.name, c.name);
        EXPECT_EQ(t.width, c.width);
        EXPECT_EQ(t.height, c.height);
        EXPECT_EQ(assets::PixelHash(t), assets::PixelHash(c.draw()));
        ASSERT_NE(c.shared, nullptr);
        EXPECT_EQ(assets::PixelHash(t), assets::PixelHash(*c.shared));
        hashes.insert(assets::PixelHash(t));
    }
    // Equal hashes collapse in the set, so the sizes agree only if no two pictures match.
    EXPECT_EQ(hashes.size(), cases.size()) << "every picture is its own";
    EXPECT_EQ(assets::SeatBarSprite(PlayerType::RED), assets::SeatBarSprite(PlayerType::RED));
    EXPECT_EQ(assets::SeatBarSprite(PlayerType::RED)->name, "bar-RED");
}

TEST(PieceArtTest, DieFacesShowTheirPips) {
    for (int v = 1; v <= 6; ++v) {
        SCOPED_TRACE(v);
        const platform::Texture t = assets::DrawDieFace(v);
        // The expected side is true for 1, 3 and 5. The one's pip is red, so v == 1 makes the left
        // side true whatever its pixel is, and its colour is tested after the loop.
        EXPECT_EQ(Dark(PixelAt(t, 0.5f, 0.5f)) || v == 1, v % 2 == 1) << "middle pip";
        // A two or a three has corner pips on one diagonal only, so top-left is dark and top-right
        // is not; from four on both are.
        EXPECT_EQ(Dark(PixelAt(t, 0.26f, 0.26f)), v >= 2) << "top-left pip";
        EXPECT_EQ(Dark(PixelAt(t, 0.74f, 0.26f)), v >= 4) << "top-right pip";
        EXPECT_EQ(Dark(PixelAt(t, 0.26f, 0.5f)), v == 6) << "middle-left pip";
        EXPECT_FALSE(Dark(PixelAt(t, 0.5f, 0.26f))) << "never a pip top-middle";
    }
    // The one is red, not dark.
    const platform::Color one = assets::UnpackColor(PixelAt(assets::DrawDieFace(1), 0.5f, 0.5f));
    EXPECT_GT(one.r, 0.6f);
    EXPECT_LT(one.g, 0.3f);

    test::Harness h;
    platform::Device::Scope scope(h.device());
    // Values outside 1 to 6 are refused: drawing 7 gives a texture of zero width, and asking for
    // the material of 0 gives null and a log line, which the harness is there to read.
    EXPECT_EQ(assets::DrawDieFace(7).width, 0);
    EXPECT_EQ(assets::DieFaceMaterial(0), nullptr);
    EXPECT_TRUE(h.LogContains("The die has no face 0"));
}

TEST(PieceArtTest, SeatArtIsInItsSeatsColour) {
    for (PlayerType c : ALL_COLOURS) {
        SCOPED_TRACE(ToString(c));
        const uint32_t seat = assets::PackColor(assets::SeatColour(c));
        // The lower half of a bar, beside the pawn and below the name, is the seat's colour a
        // little darker; a roll control's rim and an indicator's disc are the colour itself.
        const platform::Color bar =
            assets::UnpackColor(PixelAt(assets::DrawSeatBar(c), 0.95f, 0.8f));
        const platform::Color darker = assets::Shade(assets::SeatColour(c), -0.15f);
        EXPECT_NEAR(bar.r, darker.r, 0.02f);
        EXPECT_NEAR(bar.g, darker.g, 0.02f);
        EXPECT_NEAR(bar.b, darker.b, 0.02f);
        EXPECT_EQ(PixelAt(assets::DrawRollControl(c), 0.08f, 0.5f), seat);
        EXPECT_EQ(PixelAt(assets::DrawColourIndicator(c), 0.15f, 0.5f), seat);
        EXPECT_EQ(assets::TokenBodyMaterial(c)->color, assets::SeatColour(c));
    }
}

// Twice the enclosed volume's sign tells which way a closed mesh's triangles face: positive
// when every front faces out.
float SignedVolume(const platform::Mesh& m) {
    float v = 0;
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        const Vector3 a = m.vertices[m.triangles[i]];
        const Vector3 b = m.vertices[m.triangles[i + 1]];
        const Vector3 c = m.vertices[m.triangles[i + 2]];
        // Each triangle forms a tetrahedron with the origin, whose signed volume is a . (b x c) /
        // 6: the corners (1,0,0), (0,1,0), (0,0,1) add 1/6, and with two of them swapped they take
        // away 1/6. Over a closed mesh the parts outside it cancel, wherever the origin lies.
        v += Vector3::Dot(a, Vector3::Cross(b, c)) / 6;
    }
    return v;
}

TEST(PieceArtTest, MeshesFaceOutwardsAndKeepToTheirSizes) {
    struct Case {
        const char* name;
        std::shared_ptr<const platform::Mesh> mesh;
        Vector3 low, high;  // bounds as documented
        // Positive, so a mesh wound inside out fails, and large enough to catch one that is nearly
        // flat. The base's bounds hold 1.3 x 0.16 x 1.3, about 0.27, so its floor of 0.15 asks for
        // over half of that box.
        float minVolume;
    };
    const Case cases[] = {
        {"pawn", assets::PawnMesh(), {-0.53f, -1, -0.53f}, {0.53f, 1, 0.53f}, 0.2f},
        {"base", assets::TokenBaseMesh(), {-0.65f, -2, -0.65f}, {0.65f, -1.84f, 0.65f}, 0.15f},
        {"arrow", assets::ArrowMesh(), {-0.35f, -0.35f, -0.35f}, {0.35f, 0.55f, 0.35f}, 0.03f},
        {"chair", assets::ChairMesh(), {-0.95f, 0, -0.9f}, {0.95f, 3.2f, 0.9f}, 1.5f},
        {"trophy", assets::TrophyMesh(), {-0.95f, 0, -0.76f}, {0.95f, 2.26f, 0.76f}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.mesh, nullptr);
        ASSERT_FALSE(c.mesh->triangles.empty());
        EXPECT_EQ(c.mesh->triangles.size() % 3, 0u);
        // These asserts end the test before SignedVolume, which indexes the vertices without
        // checking.
        for (int i : c.mesh->triangles) {
            ASSERT_GE(i, 0);
            ASSERT_LT(i, static_cast<int>(c.mesh->vertices.size()));
        }
        for (const Vector3& p : c.mesh->vertices) {
            // The bounds are limits to stay within; nothing here requires a mesh to reach them.
            // The slack absorbs float rounding.
            EXPECT_TRUE(p.x >= c.low.x - 1e-4f && p.x <= c.high.x + 1e-4f) << p.x;
            EXPECT_TRUE(p.y >= c.low.y - 1e-4f && p.y <= c.high.y + 1e-4f) << p.y;
            EXPECT_TRUE(p.z >= c.low.z - 1e-4f && p.z <= c.high.z + 1e-4f) << p.z;
        }
        EXPECT_GT(SignedVolume(*c.mesh), c.minVolume);
        // Light enough for the software renderer to draw sixteen pawns.
        EXPECT_LT(c.mesh->triangles.size() / 3, 400u);
    }
}

TEST(PieceArtTest, DanceTumbleAndPulseMoveOnlyWhileAsked) {
    test::Harness h;
    platform::Animator* tokenAnimator = nullptr;
    platform::Animator* dieAnimator = nullptr;
    platform::Animator* controlAnimator = nullptr;
    platform::Transform* body = nullptr;
    platform::Transform* die = nullptr;
    platform::Transform* pad = nullptr;
    h.BuildScene("Pieces", [&](platform::Device& d) {
        platform::GameObject* token = d.CreateObject("Token");
        tokenAnimator = token->AddComponent<platform::Animator>();
        body = &d.CreateObject("Body", &token->transform)->transform;
        // A rest height other than zero shows that the dance returns to where the body was built,
        // not to the origin.
        body->localPosition = {0, 0.8f, 0};
        auto* dance = token->AddComponent<assets::TokenDance>();
        dance->animator = tokenAnimator;
        dance->parts = {body};

        platform::GameObject* dieObject = d.CreateObject("Dice");
        dieObject->transform.localPosition = {0, 6, 0};
        dieAnimator = dieObject->AddComponent<platform::Animator>();
        dieObject->AddComponent<assets::DieTumble>()->animator = dieAnimator;
        die = &dieObject->transform;

        platform::GameObject* control = d.CreateObject("RollDice");
        controlAnimator = control->AddComponent<platform::Animator>();
        pad = &d.CreateObject("Pad", &control->transform)->transform;
        pad->localScale = {2.6f, 1, 2.6f};
        auto* pulse = control->AddComponent<assets::RollControlPulse>();
        pulse->animator = controlAnimator;
        pulse->pad = pad;
    });
    h.Step(10);
    EXPECT_EQ(body->localPosition, Vector3(0, 0.8f, 0));
    EXPECT_EQ(die->localRotation, platform::Quaternion::Identity());
    EXPECT_EQ(pad->localScale, Vector3(2.6f, 1, 2.6f));

    tokenAnimator->SetBool("Dance", true);
    // The tumble is a trigger: it is used up once and the motion ends by itself. The dance and the
    // pulse follow bools and go on until these are cleared.
    dieAnimator->SetTrigger("Tumble");
    controlAnimator->SetBool("isInteractive", true);
    h.Step(6);  // a tenth of a second
    EXPECT_GT(body->localPosition.y, 0.9f);
    EXPECT_FALSE(dieAnimator->IsTriggerSet("Tumble")) << "the tumble took its trigger";
    EXPECT_GT(platform::Quaternion::Angle(die->localRotation, platform::Quaternion::Identity()), 5);
    EXPECT_GT(die->localPosition.y, 6);
    EXPECT_GT(pad->localScale.x, 2.6f);
    EXPECT_EQ(pad->localScale.y, 1);

    // With the 6 steps before, 30 frames or half a second have passed since the trigger. The dance
    // and the pulse are still switched on, so only the die is checked for rest here.
    h.Step(24);  // the tumble and the rock it settles with are over
    EXPECT_EQ(die->localRotation, platform::Quaternion::Identity());
    EXPECT_EQ(die->localPosition, Vector3(0, 6, 0));

    tokenAnimator->SetBool("Dance", false);
    controlAnimator->SetBool("isInteractive", false);
    // One frame after the bools are cleared must be enough to restore the built pose; there is no
    // easing out.
    h.Step();
    EXPECT_EQ(body->localPosition, Vector3(0, 0.8f, 0));
    EXPECT_EQ(pad->localScale, Vector3(2.6f, 1, 2.6f));
}

}  // namespace
