#pragma once

#include "platform/audio.h"
#include "platform/behaviour.h"
#include "platform/device_static.h"
#include "platform/ref.h"

// The match's own clips: the die roll, the token step and the match music.
class GameAudio : public platform::Behaviour {
  public:
    // The live holder; a new one takes the place only when none is set.
    static inline platform::DeviceStatic<platform::Ref<GameAudio>> instance;

    platform::ClipPtr DiceRollClip;
    platform::ClipPtr gameBg;
    platform::ClipPtr palyerMoveClip;

    void Awake() override;
    void DiceRollPlay();
    void PlayerMovePlay();
    void gameBgPlay();
};
