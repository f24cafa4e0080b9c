#include "assets/effect_art.h"

#include <algorithm>
#include <cmath>

#include "assets/piece_art.h"
#include "assets/procedural_art.h"
#include "platform/device.h"
#include "ui/look_at_camera.h"
#include "ui/mesh_creator.h"

namespace assets {

namespace {

using platform::Color;
using platform::GameObject;
using platform::Texture;
using platform::Vector3;

// The board's square side, in world units (a token's square is this wide).
constexpr float SQUARE = 2.0f;
// Where the board is, below a token's origin; the floor parts float just above it.
constexpr float FLOOR = -TOKEN_STAND_HEIGHT + 0.06f;

platform::SpritePtr BurstStarSprite() {
    static const platform::SpritePtr sprite = [] {
        auto s = std::make_shared<platform::Sprite>();
        s->name = "burst-star";
        s->texture = std::make_shared<const Texture>(DrawBurstStar());
        return s;
    }();
    return sprite;
}

// The soft ring under a token that may move, as a texture for the shock rings.
platform::TexturePtr RingTexture() {
    static const platform::TexturePtr texture = std::make_shared<const Texture>(DrawGlow());
    return texture;
}

std::shared_ptr<platform::Material> OwnMaterial(const std::string& name, Color colour,
                                                platform::TexturePtr texture = nullptr) {
    auto m = std::make_shared<platform::Material>();
    m->name = name;
    m->color = colour;
    m->texture = std::move(texture);
    return m;
}

// A part of an effect: a child of root with a mesh of its own material.
EffectPlayer::Part MeshPart(GameObject& root, const std::string& name, platform::MeshKind kind,
                            Color colour, Vector3 at, platform::TexturePtr texture = nullptr) {
    platform::Device& d = root.device();
    GameObject* o = d.CreateObject(name, &root.transform);
    o->transform.localPosition = at;
    auto* r = o->AddComponent<platform::MeshRenderer>();
    r->mesh = kind;
    EffectPlayer::Part part;
    part.transform = &o->transform;
    part.material = OwnMaterial(root.name + "-" + name, colour, std::move(texture));
    r->material = part.material;
    return part;
}

// A sprite that keeps facing the camera.
EffectPlayer::Part StarPart(GameObject& root, const std::string& name, Color colour, Vector3 at) {
    GameObject* o = root.device().CreateObject(name, &root.transform);
    o->transform.localPosition = at;
    auto* s = o->AddComponent<platform::SpriteRenderer>();
    s->sprite = BurstStarSprite();
    s->color = colour;
    o->AddComponent<LookAtCamera>()->mode = LookAtCamera::Mode::CameraForward;
    EffectPlayer::Part part;
    part.transform = &o->transform;
    part.sprite = s;
    return part;
}

// A part's stretch: how long it plays, and how it scales and fades over that time.
EffectPlayer::Part Over(EffectPlayer::Part part, float duration, Vector3 scaleFrom, Vector3 scaleTo,
                        float alphaFrom, float alphaTo) {
    part.duration = duration;
    part.scaleFrom = scaleFrom;
    part.scaleTo = scaleTo;
    part.alphaFrom = alphaFrom;
    part.alphaTo = alphaTo;
    return part;
}

float EaseOut(float u) {
    return 1 - (1 - u) * (1 - u);
}

}  // namespace

Texture DrawBurstStar() {
    Texture t = BlankTexture("burst-star", BURST_STAR_SIZE, BURST_STAR_SIZE);
    const float c = BURST_STAR_SIZE * 0.5f;
    Star(t, c, c, c * 0.98f, c * 0.34f, 8, -90, WithAlpha(Color::White(), 0.8f));
    Star(t, c, c, c * 0.7f, c * 0.3f, 8, -67.5f, WithAlpha(Color::White(), 0.9f));
    FillCircle(t, c, c, c * 0.3f, Color::White());
    return t;
}

platform::Prefab CaptureEffect(PlayerType colour, const platform::Transform* board) {
    return {
        std::string("CaptureEffect-") + ToString(colour), [colour, board](GameObject& root) {
            const Color seat = SeatColour(colour);
            auto* player = root.AddComponent<EffectPlayer>();

            // The square lights up in the captured colour: a flat square of its own that
            // draws over the board's squares (a floor plane would sort among them).
            MeshCreator::Initialize();
            EffectPlayer::Part square = MeshPart(root, "SquareFlash", platform::MeshKind::Custom,
                                                 Shade(seat, 0.25f), {0, FLOOR, 0});
            square.transform->gameObject().GetComponent<platform::MeshRenderer>()->customMesh =
                MeshCreator::SquareMesh();
            if (board) square.transform->SetRotation(board->rotation());
            const float side = SQUARE / 10;  // the square mesh is 10 wide
            player->parts.push_back(
                Over(square, 0.7f, {side, 1, side}, {side * 1.15f, 1, side * 1.15f}, 0.95f, 0));

            // A shock ring spreads over the board.
            EffectPlayer::Part ring = MeshPart(root, "ShockRing", platform::MeshKind::Plane, seat,
                                               {0, FLOOR + 0.02f, 0}, RingTexture());
            player->parts.push_back(Over(ring, 0.55f, {3, 1, 3}, {11, 1, 11}, 1, 0));

            // Shards of the colour, and golden sparks between them, fly out and fall.
            constexpr int SHARDS = 12;
            for (int i = 0; i < SHARDS; ++i) {
                const float a = 2 * platform::PI * (i + 0.5f) / SHARDS;
                const bool spark = i % 3 == 2;
                EffectPlayer::Part shard =
                    MeshPart(root, "Shard" + std::to_string(i), platform::MeshKind::Box,
                             spark ? Color::FromBytes(255, 226, 120) : Shade(seat, 0.12f * (i % 2)),
                             {0, -0.8f, 0});
                const float speed = (i % 2 == 0) ? 10.0f : 7.0f;
                shard.velocity = {std::cos(a) * speed, 9.0f + 2.0f * (i % 3), std::sin(a) * speed};
                shard.gravity = 30;
                shard.spin = {240.0f + 40 * i, 180, 300.0f - 20 * i};
                const float size = spark ? 0.5f : 0.75f;
                const float end = size * 0.25f;
                player->parts.push_back(
                    Over(shard, 0.85f, {size, size, size}, {end, end, end}, 1, 1));
            }

            // A star of the colour bursts over the pawn's head, with a white flash at its
            // heart.
            EffectPlayer::Part star = StarPart(root, "Star", Shade(seat, 0.15f), {0, 0.8f, 0});
            player->parts.push_back(Over(star, 0.45f, {2, 2, 2}, {8, 8, 8}, 1, 0));
            EffectPlayer::Part flash = StarPart(root, "Flash", Color::White(), {0, 0.9f, 0});
            player->parts.push_back(Over(flash, 0.25f, {1, 1, 1}, {4.5f, 4.5f, 4.5f}, 1, 0));
        }};
}

platform::Prefab ReturnEffect(PlayerType colour) {
    return {std::string("ReturnEffect-") + ToString(colour), [colour](GameObject& root) {
                const Color seat = SeatColour(colour);
                auto* player = root.AddComponent<EffectPlayer>();

                // A column of light rises from the slot and thins away.
                EffectPlayer::Part column =
                    MeshPart(root, "LightColumn", platform::MeshKind::Cylinder, Shade(seat, 0.75f),
                             {0, FLOOR + 0.25f, 0});
                column.velocity = {0, 5.5f, 0};  // its foot stays on the board as it grows
                player->parts.push_back(
                    Over(column, 0.7f, {2.4f, 0.5f, 2.4f}, {0.4f, 8, 0.4f}, 0.85f, 0));

                // A ring closes in on the slot.
                EffectPlayer::Part ring = MeshPart(root, "ClosingRing", platform::MeshKind::Plane,
                                                   Shade(seat, 0.6f), {0, FLOOR, 0}, RingTexture());
                player->parts.push_back(Over(ring, 0.5f, {9, 1, 9}, {2.5f, 1, 2.5f}, 0.3f, 1));

                // A sparkle pops over the pawn's head as the ring arrives.
                EffectPlayer::Part star =
                    StarPart(root, "Sparkle", Color::FromBytes(255, 244, 190), {0, 0.8f, 0});
                star.delay = 0.25f;
                player->parts.push_back(Over(star, 0.45f, {1, 1, 1}, {7, 7, 7}, 1, 0));
            }};
}

void EffectPlayer::Awake() {
    starts_.clear();
    colours_.clear();
    for (size_t i = 0; i < parts.size(); ++i) {
        Part& p = parts[i];
        starts_.push_back(p.transform ? p.transform->localPosition : Vector3::Zero());
        colours_.push_back(p.material ? p.material->color
                                      : (p.sprite ? p.sprite->color : Color::White()));
        Pose(p, i);
    }
}

void EffectPlayer::Update() {
    elapsed_ += device().time.deltaTime;
    for (size_t i = 0; i < parts.size(); ++i) Pose(parts[i], i);
}

bool EffectPlayer::finished() const {
    return std::all_of(parts.begin(), parts.end(),
                       [this](const Part& p) { return elapsed_ >= p.delay + p.duration; });
}

void EffectPlayer::Pose(Part& p, size_t index) {
    if (!p.transform) return;
    GameObject& o = p.transform->gameObject();
    const float t = elapsed_ - p.delay;
    const bool playing = t >= 0 && t < p.duration;
    if (o.activeSelf() != playing) o.SetActive(playing);
    if (!playing) return;
    const float u = p.duration > 0 ? t / p.duration : 1;
    p.transform->localPosition =
        starts_[index] + p.velocity * t + Vector3{0, -0.5f * p.gravity * t * t, 0};
    p.transform->localScale = Vector3::Lerp(p.scaleFrom, p.scaleTo, EaseOut(u));
    if (p.spin.SqrMagnitude() > 0) p.transform->Rotate(p.spin * device().time.deltaTime);
    Color c = colours_[index];
    c.a *= platform::math::Lerp(p.alphaFrom, p.alphaTo, u);
    if (p.material) p.material->color = c;
    if (p.sprite) p.sprite->color = c;
}

}  // namespace assets
