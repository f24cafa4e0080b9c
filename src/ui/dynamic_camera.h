#pragma once

#include <optional>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace platform {
class Camera;
}
class GameManager;
class RollDiceButton;
class Token;

// Keeps the match camera over the action: it frames every token on the track together with
// the roll controls that matter now, and glides there within fixed bounds. It moves its own
// object (the main camera) and never turns it.
class DynamicCamera : public platform::Behaviour {
  public:
    // Every token of every seat, collected at start (the records live in the seats of gm).
    std::vector<Token*> tokens;
    // The seats' roll controls.
    std::vector<RollDiceButton*> buttons;
    // The match controller, taken from GameManager::instance at start.
    platform::Ref<GameManager> gm;
    // Added to the framed point; its y is the camera's height.
    platform::Vector3 offset;
    float smoothness = 20;
    // Bounds of the camera's ground position.
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    // Follow the action every frame.
    bool isDynamic = true;
    // The camera itself; kept for the scene, not used here.
    platform::Camera* cam = nullptr;

    // Collects the tokens; when not dynamic, frames the action for the first five seconds.
    void Start() override;
    // Frames the action once the match has started, while dynamic.
    void LateUpdate() override;

    // Moves the camera one glide step towards the framed point; nothing when there is nothing
    // to frame.
    void FrameTheAction();
    // Where the camera heads now: the framed centre plus offset, clamped to the bounds, at
    // height offset.y; none when no token is on the track and no control matters.
    std::optional<platform::Vector3> Target() const;

  private:
    void CollectTokens();
    platform::Routine InitialFraming();
};
