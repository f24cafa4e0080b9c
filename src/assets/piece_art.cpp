/*
 * Builds the look and motion of the game pieces in code: meshes for pawn, stand, arrow, chair and
 * trophy, textures for die, markers and interface, and the components that animate them. Textures
 * start in the Draw functions, which paint a fresh one on each call; the material and sprite
 * getters wrap them and keep the result in function-local statics, so callers share one immutable
 * copy built on first use. Meshes go through MeshBuilder in the same way, and per-seat things
 * through PerColour. The three motion components record a rest pose in Awake and write poses
 * relative to it in Update, so Awake must run first.
 */
#include "assets/piece_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "assets/procedural_art.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/transform.h"

namespace assets {

using platform::Color;
using platform::Mesh;
using platform::Texture;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr Color Rgb(int r, int g, int b) {
    return Color::FromBytes(r, g, b);
}

constexpr Color IVORY = Rgb(250, 246, 234);
constexpr Color PIP = Rgb(34, 32, 44);

// Builds a mesh triangle by triangle, turning each so that its front faces outward.
class MeshBuilder {
  public:
    // Returns the index that Triangle and Quad expect. Equal points are not merged, so
    // neighbouring faces never share a vertex.
    int Add(Vector3 p) {
        mesh_.vertices.push_back(p);
        return static_cast<int>(mesh_.vertices.size()) - 1;
    }
    // The outward vector only has to lie on the correct side of the triangle; its length does not
    // matter. If the winding a, b, c gives a normal that points against it, swapping b and c
    // reverses the winding.
    void Triangle(int a, int b, int c, Vector3 outward) {
        const auto& v = mesh_.vertices;
        const Vector3 n = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        // The cross product is twice the triangle's area, so slivers below about half a millionth
        // of a square unit are dropped. Their normal would be too short to tell which way they
        // face. The vertices already added stay in the mesh, unused.
        if (n.SqrMagnitude() < 1e-12f) return;  // no area
        if (Vector3::Dot(n, outward) < 0) std::swap(b, c);
        mesh_.triangles.insert(mesh_.triangles.end(), {a, b, c});
    }
    // The corners must go round the outline in order, either way round, because the quad is split
    // along the diagonal from a to c.
    void Quad(int a, int b, int c, int d, Vector3 outward) {
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }
    // An axis-aligned box.
    void Box(Vector3 centre, Vector3 size) {
        const Vector3 h = size * 0.5f;
        const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int a = 0; a < 3; ++a) {
            // The two axes that span the face. For a = 1 (the y faces) these are z and x.
            const Vector3 u = axes[(a + 1) % 3];
            const Vector3 w = axes[(a + 2) % 3];
            for (float side : {-1.0f, 1.0f}) {
                const Vector3 n = axes[a] * side;
                const Vector3 c = centre + Vector3::Scale(n, h);
                const Vector3 du = Vector3::Scale(u, h), dw = Vector3::Scale(w, h);
                // C++ does not fix the order in which these Add calls run, so the vertex numbering
                // may differ between compilers; each index still belongs to its own corner. A box
                // comes to 6 faces, 24 vertices and 12 triangles.
                Quad(Add(c - du - dw), Add(c + du - dw), Add(c + du + dw), Add(c - du + dw), n);
            }
        }
    }
    // A solid of revolution about y: profile points (radius, height) from the bottom up, the
    // outline running out from the axis, up the side and back in.
    void Lathe(const std::vector<Vector2>& profile, int segments) {
        // The profile has to start and end at radius 0, otherwise the solid is left open at that
        // end. A profile of fewer than two points adds nothing.
        for (size_t i = 0; i + 1 < profile.size(); ++i) {
            const Vector2 p0 = profile[i], p1 = profile[i + 1];
            // Outward in the profile's plane: the segment turned a quarter clockwise.
            const Vector2 n{p1.y - p0.y, -(p1.x - p0.x)};
            for (int s = 0; s < segments; ++s) {
                const float a0 = 2 * platform::PI * static_cast<float>(s) / segments;
                const float a1 = 2 * platform::PI * static_cast<float>(s + 1) / segments;
                // The outward direction is taken at the middle of the slice, halfway between its
                // two edges, so it suits both triangles of the patch.
                const float am = (a0 + a1) * 0.5f;
                const Vector3 outward{n.x * std::cos(am), n.y, n.x * std::sin(am)};
                auto at = [](Vector2 p, float a) {
                    return Vector3{p.x * std::cos(a), p.y, p.x * std::sin(a)};
                };
                const int i00 = Add(at(p0, a0)), i01 = Add(at(p0, a1));
                const int i10 = Add(at(p1, a0)), i11 = Add(at(p1, a1));
                // At radius 0 both points of a ring fall on the axis, and the triangle with its
                // edge on that ring has no area. The arrow's tip band therefore yields 8 triangles
                // for its 8 segments, while a band with two real rings yields 16.
                if (p0.x > 0) Triangle(i00, i01, i11, outward);
                if (p1.x > 0) Triangle(i00, i11, i10, outward);
            }
        }
    }
    // Moves the mesh out, so the builder is spent after this call.
    std::shared_ptr<const Mesh> Finish() { return std::make_shared<const Mesh>(std::move(mesh_)); }

  private:
    Mesh mesh_;
};

platform::MaterialPtr MakeMaterial(std::string name, Color colour,
                                   platform::TexturePtr texture = nullptr) {
    auto m = std::make_shared<platform::Material>();
    m->name = std::move(name);
    m->color = colour;
    m->texture = std::move(texture);
    return m;
}

platform::SpritePtr MakeSprite(Texture texture) {
    auto s = std::make_shared<platform::Sprite>();
    // The name has to be copied before the next line moves the texture away.
    s->name = texture.name;
    s->texture = std::make_shared<const Texture>(std::move(texture));
    return s;
}

// Clamping keeps the array lookups in bounds for a value outside the four seats: -1 would land in
// slot 0 and 9 in slot 3.
int Index(PlayerType colour) {
    return std::clamp(static_cast<int>(colour), 0, 3);
}

// One shared thing per seat colour, made on first use.
template <class T, class Make>
const std::array<T, 4>& PerColour(Make make) {
    // Each lambda has a type of its own, so each calling function gets its own instantiation and
    // its own array, even where T is the same; body and ring materials do not mix. Only the first
    // call runs make, so a lambda must not depend on anything that changes between calls.
    static const std::array<T, 4> all = [&make] {
        std::array<T, 4> out;
        for (PlayerType c : ALL_COLOURS) out[static_cast<size_t>(Index(c))] = make(c);
        return out;
    }();
    return all;
}

// A pawn's outline in 2D: head, body and foot, standing in a box of height h around (cx, cy).
void PawnIcon(Texture& t, float cx, float cy, float h, Color colour) {
    // Image rows run downward, so the head sits at negative offsets. The head reaches 0.42 h above
    // the centre and the foot 0.42 h below it, so the figure fills 84% of h. Head, body and foot
    // overlap slightly to leave no gaps between them.
    FillCircle(t, cx, cy - 0.26f * h, 0.16f * h, colour);
    const Vector2 body[4] = {{cx - 0.08f * h, cy - 0.14f * h},
                             {cx + 0.08f * h, cy - 0.14f * h},
                             {cx + 0.22f * h, cy + 0.3f * h},
                             {cx - 0.22f * h, cy + 0.3f * h}};
    FillPolygon(t, body, colour);
    FillRoundedRect(t, cx - 0.3f * h, cy + 0.26f * h, cx + 0.3f * h, cy + 0.42f * h, 0.05f * h,
                    colour);
}

// Pip centres of a face as fractions of its side.
std::vector<Vector2> PipLayout(int value) {
    // L and H lie 0.24 either side of the middle, which keeps each layout centred. A value without
    // a face gives an empty list, so callers simply draw no pips.
    constexpr float L = 0.26f, M = 0.5f, H = 0.74f;
    switch (value) {
        case 1:
            return {{M, M}};
        case 2:
            return {{L, L}, {H, H}};
        case 3:
            return {{L, L}, {M, M}, {H, H}};
        case 4:
            return {{L, L}, {H, L}, {L, H}, {H, H}};
        case 5:
            return {{L, L}, {H, L}, {M, M}, {L, H}, {H, H}};
        case 6:
            return {{L, L}, {H, L}, {L, M}, {H, M}, {L, H}, {H, H}};
        default:
            return {};
    }
}

// Eases from 0 to 1 with no speed at either end; a quarter of the way in it has reached only
// 0.156. Input outside 0..1 is clamped.
float SmoothStep(float t) {
    t = platform::math::Clamp01(t);
    return t * t * (3 - 2 * t);
}

}  // namespace

Color SeatColour(PlayerType colour) {
    switch (colour) {
        case PlayerType::BLUE:
            return Color::FromBytes(40, 110, 230);
        case PlayerType::GREEN:
            return Color::FromBytes(40, 170, 70);
        case PlayerType::RED:
            return Color::FromBytes(220, 50, 50);
        case PlayerType::YELLOW:
            return Color::FromBytes(240, 200, 30);
    }
    // Reached only by a value outside the four seats.
    return Color::White();
}

// ---- Tokens and markers

std::shared_ptr<const Mesh> PawnMesh() {
    // The finished pawn is centred on its origin and runs from y = -1 to 1. Its widest radius, at
    // the foot, is 0.42 * 1.25 = 0.525.
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshBuilder b;
        std::vector<Vector2> profile = {{0, -0.8f},     {0.42f, -0.8f}, {0.42f, -0.68f},
                                        {0.3f, -0.56f}, {0.17f, -0.2f}, {0.13f, 0.18f},
                                        {0.27f, 0.24f}, {0.27f, 0.31f}, {0.12f, 0.35f}};
        // The head: a ball of radius 0.24 on the neck.
        for (int deg : {-40, 0, 40, 70}) {
            // The angle is measured up from the ball's equator, with the centre at height 0.56. At
            // -40 degrees the ring has radius 0.18 and height 0.41, just above the neck at 0.35;
            // the closing point at 0.8 is the top of the ball.
            const float a = static_cast<float>(deg) * platform::DEG2RAD;
            profile.push_back({0.24f * std::cos(a), 0.56f + 0.24f * std::sin(a)});
        }
        profile.push_back({0, 0.8f});
        for (Vector2& p : profile) p = p * 1.25f;  // drawn 1.6 tall, made 2 tall
        b.Lathe(profile, 10);
        return b.Finish();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> TokenBaseMesh() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshBuilder b;
        // The origin lies TOKEN_STAND_HEIGHT above the underside, so the stand hangs below the
        // point it is placed at. The step from radius 0.65 to 0.58 bevels its upper edge.
        const float y = -TOKEN_STAND_HEIGHT;
        b.Lathe({{0, y}, {0.65f, y}, {0.65f, y + 0.1f}, {0.58f, y + 0.16f}, {0, y + 0.16f}}, 12);
        return b.Finish();
    }();
    return mesh;
}

platform::MaterialPtr TokenBodyMaterial(PlayerType colour) {
    return PerColour<platform::MaterialPtr>([](PlayerType c) {
        return MakeMaterial(std::string("token-body-") + ToString(c), SeatColour(c));
    })[static_cast<size_t>(Index(colour))];
}

platform::MaterialPtr TokenRingMaterial(PlayerType colour) {
    return PerColour<platform::MaterialPtr>([](PlayerType c) {
        return MakeMaterial(std::string("token-ring-") + ToString(c), Shade(SeatColour(c), -0.35f));
    })[static_cast<size_t>(Index(colour))];
}

std::shared_ptr<const Mesh> ArrowMesh() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshBuilder b;
        // The tip is the lowest point, at y = -0.35, so the arrow points down; the shaft rises
        // from the wide end of the cone to 0.55.
        b.Lathe({{0, -0.35f}, {0.35f, 0.05f}, {0.14f, 0.05f}, {0.14f, 0.55f}, {0, 0.55f}}, 8);
        return b.Finish();
    }();
    return mesh;
}

platform::MaterialPtr ArrowMaterial() {
    static const platform::MaterialPtr material = MakeMaterial("arrow", Rgb(255, 236, 120));
    return material;
}

Texture DrawGlow() {
    Texture t = BlankTexture("glow", GLOW_SIZE, GLOW_SIZE);
    const float half = GLOW_SIZE * 0.5f;
    for (int y = 0; y < GLOW_SIZE; ++y) {
        for (int x = 0; x < GLOW_SIZE; ++x) {
            // Distances are measured from pixel centres, hence the half pixel, and scaled so that
            // d is 1 at the edge of the square.
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1) continue;
            // A bright band at 0.7 of the radius fading both ways, and a faint fill inside.
            const float band = std::exp(-std::pow((d - 0.68f) / 0.17f, 2.0f));
            // The fill stops at 0.68, exactly where the band peaks, so taking the larger of the
            // two hides the step. The last factor brings alpha to 0 at the rim: it is 0.22 in the
            // centre, about 0.69 on the band and 0 at d = 1.
            const float alpha = std::max(band, d < 0.68f ? 0.22f : 0.0f) * (1 - d * d * d);
            BlendPixel(t, x, y, Color(1, 0.95f, 0.6f, alpha), 1);
        }
    }
    return t;
}

platform::MaterialPtr GlowMaterial() {
    static const platform::MaterialPtr material =
        MakeMaterial("glow", Color::White(), std::make_shared<const Texture>(DrawGlow()));
    return material;
}

platform::SpritePtr GlowSprite() {
    static const platform::SpritePtr sprite = MakeSprite(DrawGlow());
    return sprite;
}

Texture DrawTokenShadow() {
    Texture t = BlankTexture("token-shadow", SHADOW_SIZE, SHADOW_SIZE);
    const float half = SHADOW_SIZE * 0.5f;
    for (int y = 0; y < SHADOW_SIZE; ++y) {
        for (int x = 0; x < SHADOW_SIZE; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Besides leaving the corners clear, this keeps the base of the power below from going
            // negative, which with a fractional exponent would give NaN.
            if (d >= 1) continue;
            // Dense in the middle, where the foot meets the board, and soft at the rim.
            const float alpha = 0.55f * std::pow(1 - d * d, 1.6f);
            BlendPixel(t, x, y, Color(0.05f, 0.04f, 0.08f, alpha), 1);
        }
    }
    return t;
}

// A higher level gives a stronger shadow, and levels outside the range take the nearest one. The
// materials share a single texture and differ only in the alpha of their colour.
platform::MaterialPtr TokenShadowMaterial(int level) {
    static const std::array<platform::MaterialPtr, SHADOW_LEVELS> materials = [] {
        std::array<platform::MaterialPtr, SHADOW_LEVELS> out;
        auto texture = std::make_shared<const Texture>(DrawTokenShadow());
        for (int k = 0; k < SHADOW_LEVELS; ++k) {
            // Runs evenly from 0.25 at level 0 to 1 at the last level; four levels would give
            // 0.25, 0.5, 0.75 and 1. SHADOW_LEVELS must be at least 2, or this divides by zero.
            const float strength = 0.25f + 0.75f * static_cast<float>(k) / (SHADOW_LEVELS - 1);
            out[k] = MakeMaterial("token-shadow-" + std::to_string(k), Color(1, 1, 1, strength),
                                  texture);
        }
        return out;
    }();
    return materials[std::clamp(level, 0, SHADOW_LEVELS - 1)];
}

// ---- The die

Texture DrawDieFace(int value) {
    if (value < 1 || value > 6) return BlankTexture("", 0, 0);
    const float s = static_cast<float>(DIE_FACE_SIZE);
    Texture t = BlankTexture("die-face-" + std::to_string(value), DIE_FACE_SIZE, DIE_FACE_SIZE);
    // The whole square is filled first, so the corners outside the rounded face are opaque too and
    // the cube shows no holes.
    Fill(t, Shade(IVORY, -0.18f));
    FillRoundedRect(t, 3, 3, s - 3, s - 3, 14, IVORY);
    const bool one = value == 1;
    for (const Vector2& p : PipLayout(value)) {
        const float r = s * (one ? 0.13f : 0.09f);
        // The shade goes down first, one pixel lower, so that just a thin crescent of it shows
        // under the pip.
        FillCircle(t, p.x * s, p.y * s + 1, r, WithAlpha(Color::Black(), 0.2f));
        FillCircle(t, p.x * s, p.y * s, r, one ? Rgb(200, 34, 44) : PIP);
    }
    return t;
}

platform::MaterialPtr DieFaceMaterial(int value) {
    static const std::array<platform::MaterialPtr, 6> faces = [] {
        std::array<platform::MaterialPtr, 6> out;
        for (int v = 1; v <= 6; ++v) {
            Texture t = DrawDieFace(v);
            // Copied out first because function arguments may be evaluated in any order: reading
            // t.name in the call below could happen after t has been moved from.
            std::string name = t.name;
            out[static_cast<size_t>(v - 1)] =
                MakeMaterial(name, Color::White(), std::make_shared<const Texture>(std::move(t)));
        }
        return out;
    }();
    if (value < 1 || value > 6) {
        Debug::LogWarning("The die has no face " + std::to_string(value));
        return nullptr;
    }
    return faces[static_cast<size_t>(value - 1)];
}

// ---- Roll controls

Texture DrawRollControl(PlayerType colour) {
    const float s = static_cast<float>(ROLL_CONTROL_SIZE);
    Texture t =
        BlankTexture(std::string("roll-") + ToString(colour), ROLL_CONTROL_SIZE, ROLL_CONTROL_SIZE);
    const Color seat = SeatColour(colour);
    FillRoundedRect(t, 4, 4, s - 4, s - 4, 28, Shade(seat, -0.3f));
    FillRoundedRect(t, 8, 8, s - 8, s - 8, 24, seat);
    FillRoundedRect(t, 10, 10, s - 10, s * 0.45f, 20, WithAlpha(Color::White(), 0.18f));
    // A die on the pad, slightly turned.
    const float c = s * 0.5f, h = s * 0.26f;
    // The radius runs to the corners, so h times 1.41 (about the square root of 2) makes h half
    // the side. A corner at 45 degrees would set the square upright; 35 turns it by 10, and the
    // pips below use the same 10 degrees, so change both together.
    std::vector<Vector2> square = RegularPolygonPoints(c + 3, c + 4, h * 1.41f, 4, 35);
    FillPolygon(t, square, WithAlpha(Color::Black(), 0.25f));
    square = RegularPolygonPoints(c, c, h * 1.41f, 4, 35);
    FillPolygon(t, square, IVORY);
    for (const Vector2& p : PipLayout(5)) {
        const float a = -10 * platform::DEG2RAD;
        // Turns a fraction of the face into an offset from its centre, drawn in by 0.82. A pip at
        // 0.26 lands at -0.48 * 0.82 h, about -0.39 h, before it is rotated.
        const float dx = (p.x - 0.5f) * 2 * h * 0.82f, dy = (p.y - 0.5f) * 2 * h * 0.82f;
        FillCircle(t, c + dx * std::cos(a) - dy * std::sin(a),
                   c + dx * std::sin(a) + dy * std::cos(a), h * 0.17f, PIP);
    }
    return t;
}

platform::MaterialPtr RollControlMaterial(PlayerType colour) {
    return PerColour<platform::MaterialPtr>([](PlayerType c) {
        Texture t = DrawRollControl(c);
        std::string name = t.name;
        return MakeMaterial(name, Color::White(), std::make_shared<const Texture>(std::move(t)));
    })[static_cast<size_t>(Index(colour))];
}

// ---- The prize in the middle of the board

std::shared_ptr<const Mesh> ChairMesh() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshBuilder b;
        // The chair stands on y = 0 with its back towards +z. The boxes touch or run into each
        // other to avoid gaps: the legs end at 0.96, inside a seat that starts at 0.95.
        b.Box({0, 1.1f, 0}, {1.8f, 0.3f, 1.7f});             // seat
        b.Box({0, 2.15f, 0.72f}, {1.8f, 1.9f, 0.26f});       // back
        b.Box({0, 3.05f, 0.72f}, {1.2f, 0.3f, 0.3f});        // crest
        b.Box({-0.82f, 1.55f, -0.05f}, {0.2f, 0.6f, 1.5f});  // arms
        b.Box({0.82f, 1.55f, -0.05f}, {0.2f, 0.6f, 1.5f});
        for (float x : {-0.75f, 0.75f}) {
            for (float z : {-0.7f, 0.7f}) b.Box({x, 0.48f, z}, {0.24f, 0.96f, 0.24f});  // legs
        }
        return b.Finish();
    }();
    return mesh;
}

platform::MaterialPtr ChairMaterial() {
    static const platform::MaterialPtr material = MakeMaterial("chair", Rgb(168, 104, 48));
    return material;
}

std::shared_ptr<const Mesh> TrophyMesh() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshBuilder b;
        // The foot stands on y = 0. The profile returns to the axis at the rim's height, so the
        // cup is closed with a flat top rather than hollow.
        b.Lathe({{0, 0},
                 {0.72f, 0},
                 {0.72f, 0.28f},
                 {0.38f, 0.34f},
                 {0.13f, 0.5f},
                 {0.13f, 1.0f},
                 {0.3f, 1.12f},
                 {0.6f, 1.5f},
                 {0.76f, 2.2f},
                 {0.62f, 2.26f},
                 {0, 2.26f}},
                12);
        // Handles on both sides.
        b.Box({-0.86f, 1.75f, 0}, {0.16f, 0.55f, 0.16f});
        b.Box({0.86f, 1.75f, 0}, {0.16f, 0.55f, 0.16f});
        return b.Finish();
    }();
    return mesh;
}

platform::MaterialPtr TrophyMaterial() {
    static const platform::MaterialPtr material = MakeMaterial("trophy", Rgb(236, 186, 52));
    return material;
}

// ---- Interface sprites

Texture DrawSeatBar(PlayerType colour) {
    const float w = static_cast<float>(SEAT_BAR_WIDTH), h = static_cast<float>(SEAT_BAR_HEIGHT);
    Texture t =
        BlankTexture(std::string("bar-") + ToString(colour), SEAT_BAR_WIDTH, SEAT_BAR_HEIGHT);
    const Color seat = SeatColour(colour);
    FillRoundedRect(t, 0, 0, w, h, 18, Color::White());
    FillRoundedRect(t, 3, 3, w - 3, h - 3, 15, Shade(seat, -0.15f));
    // Covers the upper 55% of the darker fill, which stays visible below as a shaded lower edge.
    // The white bar underneath shows as a 3-pixel rim.
    FillRoundedRect(t, 3, 3, w - 3, h * 0.55f, 15, seat);
    FillRoundedRect(t, 8, 6, w - 8, h * 0.3f, 8, WithAlpha(Color::White(), 0.2f));
    PawnIcon(t, 32, h * 0.5f, h * 0.72f, Color::White());
    const std::string name = ToString(colour);
    const int scale = 3;
    // Centres the name in the space between the pawn, which takes the first 58 pixels, and an
    // 8-pixel margin on the right. A name wider than that space would start left of 58 and run
    // into the pawn.
    const int x = 58 + (static_cast<int>(w) - 8 - 58 - TextWidth(name, scale)) / 2;
    const int y = (SEAT_BAR_HEIGHT - GLYPH_HEIGHT * scale) / 2;
    DrawText(t, name, x + 2, y + 2, scale, WithAlpha(Color::Black(), 0.3f));
    DrawText(t, name, x, y, scale, Color::White());
    return t;
}

platform::SpritePtr SeatBarSprite(PlayerType colour) {
    return PerColour<platform::SpritePtr>([](PlayerType c) {
        return MakeSprite(DrawSeatBar(c));
    })[static_cast<size_t>(Index(colour))];
}

Texture DrawColourIndicator(PlayerType colour) {
    const float s = static_cast<float>(COLOUR_SPRITE_SIZE), c = s * 0.5f;
    Texture t = BlankTexture(std::string("colour-") + ToString(colour), COLOUR_SPRITE_SIZE,
                             COLOUR_SPRITE_SIZE);
    const Color seat = SeatColour(colour);
    FillCircle(t, c, c, c - 1, Color::White());
    // The radii differ by 3, which leaves a white ring 3 pixels wide around the seat colour.
    FillCircle(t, c, c, c - 4, seat);
    FillEllipse(t, c, c - s * 0.18f, s * 0.3f, s * 0.14f, WithAlpha(Color::White(), 0.2f));
    PawnIcon(t, c, c + 2, s * 0.6f, Color::White());
    return t;
}

platform::SpritePtr ColourSprite(PlayerType colour) {
    return PerColour<platform::SpritePtr>([](PlayerType c) {
        return MakeSprite(DrawColourIndicator(c));
    })[static_cast<size_t>(Index(colour))];
}

Texture DrawPanel() {
    Texture t = BlankTexture("panel", 96, 96);
    FillRoundedRect(t, 0, 0, 96, 96, 22, Color(1, 1, 1, 0.35f));
    FillRoundedRect(t, 2, 2, 94, 94, 20, Color::White());
    return t;
}

platform::SpritePtr PanelSprite() {
    static const platform::SpritePtr sprite = MakeSprite(DrawPanel());
    return sprite;
}

Texture DrawButton() {
    Texture t = BlankTexture("button", 192, 64);
    FillRoundedRect(t, 0, 2, 192, 64, 24, Rgb(150, 150, 150));  // the lip below
    // Ends at row 58, so the grey shape drawn before it shows as a lip along the bottom 6 rows.
    FillRoundedRect(t, 0, 0, 192, 58, 24, Color::White());
    FillRoundedRect(t, 8, 4, 184, 26, 12, WithAlpha(Color::White(), 0.6f));
    return t;
}

platform::SpritePtr ButtonSprite() {
    static const platform::SpritePtr sprite = MakeSprite(DrawButton());
    return sprite;
}

// ---- Motion

void TokenDance::Awake() {
    rest_.clear();
    // A null part still gets an entry, because Update pairs parts and rest positions by index.
    for (platform::Transform* p : parts) rest_.push_back(p ? p->localPosition : Vector3{});
}

void TokenDance::Update() {
    const bool dancing = animator && animator->GetBool("Dance");
    // A time of 0 marks a token at rest. In the first frame after the dance stops, time_ is still
    // above 0, so the code below runs once more with no lift and puts the parts back; after that
    // their positions are left alone.
    if (!dancing && time_ == 0) return;
    time_ = dancing ? time_ + device().time.deltaTime : 0;
    // The absolute value turns each half wave into a hop, so one hop lasts 1 / hopsPerSecond. At 2
    // hops a second the token touches down every 0.5 s.
    const float lift =
        dancing ? height * std::abs(std::sin(platform::PI * hopsPerSecond * time_)) : 0;
    // Parts added after Awake have no rest position and are skipped.
    for (size_t i = 0; i < parts.size() && i < rest_.size(); ++i) {
        if (parts[i]) parts[i]->localPosition = rest_[i] + Vector3{0, lift, 0};
    }
}

void DieTumble::Awake() {
    rest_ = transform().localPosition;
}

// Moves between three states: tumbling while elapsed_ is 0 or more, settling while settle_ is 0 or
// more, and still when both are negative. A trigger starts a tumble from any of them, even in the
// middle of another one.
void DieTumble::Update() {
    const float dt = device().time.deltaTime;
    sinceTrigger_ += dt;
    if (animator && animator->ConsumeTrigger("Tumble")) {
        // A pause longer than a tumble's step means a new roll: it starts with a high toss.
        if (sinceTrigger_ > 0.5f) turns_ = 0;
        sinceTrigger_ = 0;
        elapsed_ = 0;
        settle_ = -1;
        // turns_ counts the tumbles of the current roll and sets the height of the toss; tumbles_
        // runs on across rolls and varies the axes and the spin.
        ++turns_;
        ++tumbles_;
    }
    if (elapsed_ >= 0) {
        elapsed_ += dt;
        // A duration of 0 or less finishes the tumble at once instead of dividing by zero.
        const float p = duration > 0 ? platform::math::Clamp01(elapsed_ / duration) : 1;
        if (p >= 1) {
            // Whole quarter turns of a die with the same face all round look as it did unturned.
            transform().localRotation = platform::Quaternion::Identity();
            transform().localPosition = rest_;
            // Hands over from tumbling to settling.
            elapsed_ = -1;
            settle_ = 0;
            return;
        }
        // Over on one axis, then the other, a half turn about the upright, and a toss that
        // lowers as the roll goes on.
        const float e = SmoothStep(p);
        // The leading axis alternates with every tumble and the spin reverses on every third, so
        // the pattern of movement repeats only after six.
        const bool odd = tumbles_ % 2 == 1;
        const Vector3 first = odd ? Vector3::Right() : Vector3::Forward();
        const Vector3 second = odd ? Vector3::Forward() : Vector3::Right();
        const float spin = (tumbles_ % 3 == 0 ? -180.0f : 180.0f) * e;
        transform().localRotation = platform::Quaternion::AngleAxis(spin, Vector3::Up()) *
                                    platform::Quaternion::AngleAxis(90 * e, first) *
                                    platform::Quaternion::AngleAxis(90 * e, second);
        // The first toss of a roll has the full height, the second 0.82 of it, the third 0.67;
        // from the eighth on it stays at 0.3.
        const float toss = hop * std::max(0.3f, std::pow(0.82f, static_cast<float>(turns_ - 1)));
        // Uses p rather than the eased value, so the arc is even in time, peaks halfway and comes
        // back to the rest height at the end.
        transform().localPosition = rest_ + Vector3{0, toss * std::sin(platform::PI * p), 0};
        return;
    }
    if (settle_ >= 0) {
        settle_ += dt;
        // The next tumble of the same roll follows within a few hundredths of a second: only
        // a die left alone rocks.
        constexpr float WAIT = 0.04f;
        if (settle_ < WAIT) return;
        // With settleSeconds at 0 this holds as soon as the wait is over, so the division below is
        // never reached with a zero divisor.
        if (settle_ >= WAIT + settleSeconds) {
            transform().localRotation = platform::Quaternion::Identity();
            transform().localPosition = rest_;
            settle_ = -1;
            return;
        }
        // A rock on its edge that dies away, with a last small bounce.
        const float q = (settle_ - WAIT) / settleSeconds;
        const float fade = (1 - q) * (1 - q);
        // Three half swings of at most 9 degrees, each smaller than the last. The first is near 6
        // degrees at q = 1/6, and both factors reach 0 at q = 1, so the die ends flat without a
        // jump.
        const float rock = 9 * fade * std::sin(3 * platform::PI * q);
        // The same axis as the second one of the tumble that has just ended.
        const Vector3 axis = tumbles_ % 2 == 0 ? Vector3::Right() : Vector3::Forward();
        transform().localRotation = platform::Quaternion::AngleAxis(rock, axis);
        transform().localPosition =
            rest_ + Vector3{0, 0.12f * fade * std::abs(std::sin(2 * platform::PI * q)), 0};
    }
}

void RollControlPulse::Awake() {
    // The pad must be set before Awake runs, since its scale at that moment is what the pulse
    // grows from and returns to.
    if (pad) rest_ = pad->localScale;
}

void RollControlPulse::Update() {
    if (!pad) return;
    const bool active = animator && animator->GetBool("isInteractive");
    if (!active) {
        // Restores the scale once, when the pulse stops. Resetting the time also makes the next
        // pulse start from the rest size.
        if (time_ != 0) pad->localScale = rest_;
        time_ = 0;
        return;
    }
    time_ += device().time.deltaTime;
    // Swings between 1 and 1 + amount and never below the rest size; with an amount of 0.1 it
    // peaks at 1.1 halfway through a pulse. Only x and z are scaled, so the pad keeps its
    // thickness.
    const float swell =
        1 + amount * (0.5f - 0.5f * std::cos(2 * platform::PI * pulsesPerSecond * time_));
    pad->localScale = {rest_.x * swell, rest_.y, rest_.z * swell};
}

}  // namespace assets
