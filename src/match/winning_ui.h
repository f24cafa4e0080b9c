#pragma once

#include <array>

#include "platform/animator.h"
#include "platform/behaviour.h"
#include "platform/routine.h"
#include "rules/match_types.h"

namespace platform {
class Text;
}
class ScreenFader;

// A winner banner the scene can bind: names the winning colour and plays its animation.
class WinningUI : public platform::Behaviour {
  public:
    platform::Text* winningPlayerText = nullptr;
    platform::Animator* animator = nullptr;
    std::array<platform::GameObject*, 4> Players{};  // by PlayerType
    ScreenFader* fader = nullptr;

    void AnimateWinnnerText(PlayerType colour);
    // Hides all four winner figures.
    void Disable();
    // Fades out to the credits (once, however often it is pressed).
    void Credits();

  private:
    platform::Routine DisableLater();
    bool leaving_ = false;
};
