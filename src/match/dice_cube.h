#pragma once

#include <array>
#include <functional>

#include "platform/animator.h"
#include "platform/behaviour.h"
#include "platform/routine.h"

// The shared die: ten tumbling faces over two seconds, then the result goes to the turn engine
// (or, online, to the room).
class DiceCube : public platform::Behaviour {
  public:
    int value = 6;
    int iterations = 10;
    float iterationDelay = 0.2f;
    std::array<platform::GameObject*, 6> faces{};  // face k shows value k + 1
    bool isRolling = false;
    platform::Animator* diceAnim = nullptr;

    // Rolls: fixValue -1 is a free roll, whose callback runs for every six drawn; any other value
    // is shown at every step.
    platform::Routine Roll(int fixValue, std::function<void()> callback);
    // The tumble and its sound.
    void DiceAnimPlay();
    // Shows face faceIndex (0..5) and hides the others.
    void SetValue(int faceIndex);

  private:
    // Online: tells the other members which face shows.
    void AnnounceFace(int faceIndex);
};
