#pragma once

#include <string>

#include "platform/behaviour.h"
#include "platform/routine.h"

namespace platform {
class Image;
}

// Darkens the screen over about a second of game time and then loads a scene; brightens it
// again when a scene starts.
class ScreenFader : public platform::Behaviour {
  public:
    platform::Image* img = nullptr;  // full-screen black overlay

    void Start() override;
    // Fades out and then loads sceneName.
    void FadeTo(const std::string& sceneName);

  private:
    platform::Routine FadeIn();
    platform::Routine FadeOut(std::string sceneName);
    void SetOpacity(float t);
};
