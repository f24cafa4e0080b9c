#pragma once

#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/render.h"

// How a token looks while the rules carry it from square to square: its model hops along an
// eased arc over each step and squashes a little as it lands, and a soft shadow on the board
// under it shrinks and fades as it rises. Only the model and the shadow move; the token's own
// object goes exactly where the move puts it, so the rules, the captures and the record never
// see a hop. The arc follows how far the token has come towards the square it heads for, so a
// move that stands still (a paused match) holds its hop in the air.
class TokenHop : public platform::Behaviour {
  public:
    static constexpr float LIFT = 1.1f;         // height of a hop at its top
    static constexpr float LAND_RANGE = 0.06f;  // this close to its square, a hop has landed
    static constexpr float SQUASH = 0.16f;      // how much flatter the model lands
    static constexpr float SQUASH_SECONDS = 0.16f;
    static constexpr float SHADOW_FADE_HEIGHT = 3;  // the shadow is faintest this high up
    static constexpr float SHADOW_LIFT = 0.015f;    // over the board, under the glow marker

    // What is drawn of the token, its origin at the token's foot.
    platform::Transform* model = nullptr;
    // The shadow's plane (a child of the token) and its renderer.
    platform::Transform* shadow = nullptr;
    platform::MeshRenderer* shadowRenderer = nullptr;
    // The shadow's looks from faintest to strongest, given by the scene that makes the token;
    // the shadow fades through them as the token rises.
    std::vector<platform::MaterialPtr> shadowLevels;
    // How far the token's foot hangs below its origin, and the height of the board under it.
    float footDepth = 2;
    float groundY = 0;

    // A step starts: the token heads from where it stands to target.
    void Begin(platform::Vector3 target);
    // The token was put somewhere at once (back to its yard): no hop, the model at rest.
    void Cancel();

    bool hopping() const { return hopping_; }
    // Where the present (or last) hop set off from: the token's place as its step began.
    platform::Vector3 from() const { return from_; }
    // Nothing left to show of a hop: the model stands at rest on the token.
    bool settled() const {
        return !hopping_ && squashTime_ < 0 && residual_.x == 0 && residual_.y == 0 &&
               residual_.z == 0;
    }
    // How far the present hop has come, 0..1, on its eased path.
    float progress() const { return progress_; }
    // Hops landed so far, and where the last one touched down (the model's foot, in the world).
    int landings() const { return landings_; }
    platform::Vector3 lastLanding() const { return lastLanding_; }
    // Where the model's foot is in the world, and how high it is above the board.
    platform::Vector3 FootPosition() const;
    float Height() const;

    void Awake() override;
    void LateUpdate() override;

  private:
    void Land(platform::Vector3 at);
    void Pose(platform::Vector3 worldOffset, float squash);
    void PlaceShadow();

    bool hopping_ = false;
    platform::Vector3 from_, to_;
    float progress_ = 0;
    platform::Vector3 lastPosition_;
    int stillFrames_ = 0;
    platform::Vector3 residual_;  // what is left to settle after a hop cut short, world units
    float squashTime_ = -1;       // game seconds since the last landing; below zero when done
    int landings_ = 0;
    platform::Vector3 lastLanding_;
    platform::Vector3 modelRest_;
    platform::Vector3 modelScale_ = platform::Vector3::One();
    platform::Vector3 shadowScale_ = platform::Vector3::One();
    int shadowLevel_ = -1;
    // What the last pass left at rest: the token's world placement (its version) and the poses
    // it gave the model and the shadow. While none of them changes, a pass would write the same
    // values again, so it is skipped.
    struct Rest {
        bool known = false;
        uint64_t version = 0;
        platform::Vector3 modelPosition, modelScale, shadowPosition, shadowScale;
    };
    bool StillAtRest() const;
    void NoteRest();
    Rest rest_;
};
