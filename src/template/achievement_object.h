#pragma once

#include "platform/behaviour.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

// One entry of the achievement list: difficulty, title, description, status and the lock's
// icon and shade.
class AchievementObject : public platform::Behaviour {
  public:
    platform::Text* difficulty = nullptr;
    platform::Text* achTitle = nullptr;
    platform::Text* achDescription = nullptr;
    platform::Text* achStatus = nullptr;
    platform::Image* lockedIcon = nullptr;
    platform::Image* lockedShade = nullptr;

    // Takes the difficulty text from the child "Difficulty Status" and the shade from the child
    // "Locked Shade".
    void Awake() override;
};
