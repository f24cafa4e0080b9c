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
    // Online: tumbles until the room's value for the roll under way is here (the room service
    // draws every value) and lands on it. ownRoll: this device rolled, so the other members are
    // shown its faces; otherwise the device shows a roll that another member made.
    platform::Routine RollToRoomValue(bool ownRoll);
    // The tumble and its sound.
    void DiceAnimPlay();
    // Shows face faceIndex (0..5) and hides the others.
    void SetValue(int faceIndex);

  private:
    // Online: tells the other members which face shows.
    void AnnounceFace(int faceIndex);
};
