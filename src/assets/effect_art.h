#pragma once

// Generated effects of the match: the burst where a token is captured and the flash where it
// comes back in its yard. Each is a template for Instantiate made around a token's origin (which
// stands TOKEN_STAND_HEIGHT above the board); its own EffectPlayer plays it once, in under a
// second, after which it draws nothing until its object is destroyed.
//
// The effects take no random draws: they look the same every time, and a match that shows them
// rolls exactly the dice it would roll without them.

#include <memory>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/prefab.h"
#include "platform/render.h"
#include "rules/match_types.h"

namespace assets {

// A starburst for sprites to tint: a white core with eight rays, transparent outside,
// BURST_STAR_SIZE square, "burst-star".
constexpr int BURST_STAR_SIZE = 96;
platform::Texture DrawBurstStar();

// Seconds until every part of an effect has played out.
constexpr float CAPTURE_BURST_SECONDS = 0.9f;
constexpr float RETURN_FLASH_SECONDS = 0.8f;

// The capture, for the captured seat's colour: the square under the token flashes in that colour,
// a shock ring spreads over the board, shards of the colour fly out and a star of the colour
// bursts facing the camera. board: the board the square belongs to, whose turn the flash takes.
platform::Prefab CaptureEffect(PlayerType colour, const platform::Transform* board);
// The return to the yard: a column of light in the seat's colour rises from the yard slot, a
// ring closes in on it and a sparkle facing the camera pops at the token's head.
platform::Prefab ReturnEffect(PlayerType colour);

// Plays the parts of an effect: each moves from where it starts with its velocity and gravity,
// spins, scales and fades over its own stretch of the effect's time, and hides when its stretch
// is over. The effect's time is game time: it stands still while the game is paused.
class EffectPlayer : public platform::Behaviour {
  public:
    struct Part {
        platform::Transform* transform = nullptr;
        float delay = 0;             // seconds after the effect starts
        float duration = 1;          // seconds it plays
        platform::Vector3 velocity;  // local units a second
        float gravity = 0;           // local units a second squared, downwards
        platform::Vector3 spin;      // degrees a second about the local axes
        platform::Vector3 scaleFrom = platform::Vector3::One();
        platform::Vector3 scaleTo = platform::Vector3::One();
        float alphaFrom = 1;
        float alphaTo = 1;
        // What fades: the part's own material (a copy, so that its fading is its own) or sprite.
        std::shared_ptr<platform::Material> material;
        platform::SpriteRenderer* sprite = nullptr;
    };

    std::vector<Part> parts;

    void Awake() override;
    // Advances every part by the frame time.
    void Update() override;
    // Seconds since the effect started.
    float elapsed() const { return elapsed_; }
    // True once every part has played out.
    bool finished() const;

  private:
    void Pose(Part& part, size_t index);

    float elapsed_ = 0;
    std::vector<platform::Vector3> starts_;  // each part's local position at the start
    std::vector<platform::Color> colours_;   // each part's colour at full strength
};

}  // namespace assets
