#pragma once

#include "platform/behaviour.h"
#include "platform/math.h"

namespace platform {
class Transform;
}

// One element of a screen: where it stands when the screen is shown without animation
// (targetPos) and where it goes when the screen exits (exitPos; zero means back to where it was
// made). Slides are not animated: an animated move leaves the element where it is.
class GuiMove : public platform::Behaviour {
  public:
    platform::Vector3 targetPos;
    platform::Vector3 exitPos;
    // Settings for an animated slide, which no move uses.
    bool ignoreTimeScale = true;
    float tweenDuration = 0.5f;
    // Positions relative to the parent (true) or in world space.
    bool isLocal = true;

    // Remembers the element's place at creation.
    void Awake() override;
    // Puts the element back where it was made, then moves it to targetPos (unless animated).
    void InitialseCompement(bool shouldTween);
    // Moves the element to exitPos, or to where it was made when exitPos is zero.
    void Reset(bool shouldTween);
    // Where the element was made.
    platform::Vector3 initPosition() const { return initPos_; }

  private:
    void MoveToPos(bool shouldTween, platform::Vector3 position);
    void Place(platform::Vector3 position);

    platform::Vector3 initPos_;
    platform::Transform* trans_ = nullptr;
};
