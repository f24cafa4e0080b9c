#pragma once

// Generated artwork of the pieces and the match interface: the seat colours, the pawns with
// their base rings, the arrow and glow markers, the die's faces, the roll controls, the chair
// and the trophy, the seat bars, the colour indicators, panels and buttons; and the small
// behaviours that move them (the dance, the tumble, the pulse of a control that may roll).
//
// Meshes are in their object's own units and face outwards: a triangle's front is the side
// that (v1 - v0) x (v2 - v0) points to. Everything is made once per process on first use and
// shared: immutable, the same on every device and every run.

#include <memory>
#include <vector>

#include "platform/animator.h"
#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/render.h"
#include "rules/match_types.h"

namespace assets {

// The colour of a seat, its tokens and its corner of the board.
platform::Color SeatColour(PlayerType colour);

// ---- Tokens and markers
// How far above its square a token's origin stands (a square holds its tokens that high): the
// model hangs below the origin, so that the pawn stands on the board.
constexpr float TOKEN_STAND_HEIGHT = 2.0f;
// The pawn: 2 tall from y = -1 to 1, 1.05 wide at its foot, a round head on top.
std::shared_ptr<const platform::Mesh> PawnMesh();
// The base ring a pawn stands on, for the token's own object: a low disc 0.16 thick and 1.3
// wide, its bottom TOKEN_STAND_HEIGHT below the origin.
std::shared_ptr<const platform::Mesh> TokenBaseMesh();
// The pawn's colour ("token-body-<COLOUR>") and its darker ring ("token-ring-<COLOUR>").
platform::MaterialPtr TokenBodyMaterial(PlayerType colour);
platform::MaterialPtr TokenRingMaterial(PlayerType colour);
// The marker over a token that may move: an arrow pointing down, its tip at y = -0.35 and its
// tail at 0.55, 0.7 wide.
std::shared_ptr<const platform::Mesh> ArrowMesh();
platform::MaterialPtr ArrowMaterial();
// The glow under a token that may move: a soft ring ("glow", GLOW_SIZE square, transparent
// outside) for a plane.
constexpr int GLOW_SIZE = 64;
platform::Texture DrawGlow();
platform::MaterialPtr GlowMaterial();
// The same glow as a sprite, for a halo around an interface element.
platform::SpritePtr GlowSprite();

// The soft contact shadow under a token: a dark blot fading to nothing at its edge
// ("token-shadow", SHADOW_SIZE square) for a plane. Its materials come in SHADOW_LEVELS
// strengths, from the faintest (0) to the full shadow of a token standing on the board.
constexpr int SHADOW_SIZE = 64;
constexpr int SHADOW_LEVELS = 8;
platform::Texture DrawTokenShadow();
platform::MaterialPtr TokenShadowMaterial(int level);

// ---- The die
// A face of the die: an ivory square with value pips (1..6), DIE_FACE_SIZE square,
// "die-face-<value>"; a blank 0x0 texture for another value.
constexpr int DIE_FACE_SIZE = 96;
platform::Texture DrawDieFace(int value);
// The material of a face for a box showing it on every side; nullptr for another value.
platform::MaterialPtr DieFaceMaterial(int value);

// ---- Roll controls
// The pad of a seat's roll control: a rounded square in the seat's colour with a die on it,
// ROLL_CONTROL_SIZE square, "roll-<COLOUR>", for a plane.
constexpr int ROLL_CONTROL_SIZE = 128;
platform::Texture DrawRollControl(PlayerType colour);
platform::MaterialPtr RollControlMaterial(PlayerType colour);

// ---- The prize in the middle of the board
// The chair of the election theme: seat, back, arms and legs, about 1.8 wide and 3 tall,
// standing on y = 0 and facing -z.
std::shared_ptr<const platform::Mesh> ChairMesh();
platform::MaterialPtr ChairMaterial();
// The trophy of the film theme: a cup on a stem, about 1.5 wide and 2.3 tall, on y = 0.
std::shared_ptr<const platform::Mesh> TrophyMesh();
platform::MaterialPtr TrophyMaterial();

// ---- Interface sprites
// A seat bar: the seat's colour with a pawn and its name, SEAT_BAR_WIDTH x SEAT_BAR_HEIGHT,
// "bar-<COLOUR>".
constexpr int SEAT_BAR_WIDTH = 176;
constexpr int SEAT_BAR_HEIGHT = 72;
platform::Texture DrawSeatBar(PlayerType colour);
platform::SpritePtr SeatBarSprite(PlayerType colour);
// The local colour indicator: a disc in the seat's colour with a pawn, COLOUR_SPRITE_SIZE
// square, "colour-<COLOUR>".
constexpr int COLOUR_SPRITE_SIZE = 64;
platform::Texture DrawColourIndicator(PlayerType colour);
platform::SpritePtr ColourSprite(PlayerType colour);
// A white rounded panel ("panel", 96 square) and button ("button", 192 x 64) for images to tint.
platform::Texture DrawPanel();
platform::SpritePtr PanelSprite();
platform::Texture DrawButton();
platform::SpritePtr ButtonSprite();

// ---- Motion
// A token's dance: while its animator's "Dance" is set, the parts hop; otherwise they stand
// where they were when it woke.
class TokenDance : public platform::Behaviour {
  public:
    platform::Animator* animator = nullptr;
    std::vector<platform::Transform*> parts;
    float height = 0.35f;  // of a hop
    float hopsPerSecond = 2;

    void Awake() override;
    void Update() override;

  private:
    std::vector<platform::Vector3> rest_;
    float time_ = 0;
};

// The die's tumble: each "Tumble" trigger of its animator tosses it and rolls it over on two
// axes at once with a spin about the upright, so that a roll reads as a die thrown: the first
// tosses are high and the later ones lower, and once the triggers stop it rocks briefly and
// settles. Every tumble ends on a whole number of quarter turns about the die's own axes; the
// faces show their pips on every side, so the face rolled is the face seen.
class DieTumble : public platform::Behaviour {
  public:
    platform::Animator* animator = nullptr;
    float duration = 0.18f;  // seconds of a tumble
    float hop = 0.9f;        // height of the first toss
    float settleSeconds = 0.22f;

    void Awake() override;
    void Update() override;
    bool still() const { return elapsed_ < 0 && settle_ < 0; }

  private:
    platform::Vector3 rest_;
    float elapsed_ = -1;  // below zero when not tumbling
    float settle_ = -1;   // seconds into the settle; below zero when not settling
    float sinceTrigger_ = 1e6f;
    int turns_ = 0;    // tumbles since the roll began
    int tumbles_ = 0;  // tumbles ever, to vary the way it rolls
};

// A roll control's pulse: while its animator's "isInteractive" is set, the pad swells and
// shrinks; otherwise it rests.
class RollControlPulse : public platform::Behaviour {
  public:
    platform::Animator* animator = nullptr;
    platform::Transform* pad = nullptr;
    float amount = 0.12f;
    float pulsesPerSecond = 1.5f;

    void Awake() override;
    void Update() override;

  private:
    platform::Vector3 rest_;
    float time_ = 0;
};

}  // namespace assets
