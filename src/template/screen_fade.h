#pragma once

#include <memory>

#include "platform/behaviour.h"
#include "platform/device_static.h"
#include "platform/ref.h"
#include "platform/render.h"
#include "platform/routine.h"

// Fades a full-screen quad's material in or out by fadeRate of alpha per frame. While shown, its
// box collider is on and takes the touches meant for what lies behind.
class ScreenFade : public platform::Behaviour {
  public:
    // Alpha change per frame.
    float fadeRate = 0.01f;
    // The fade that started last.
    static inline platform::DeviceStatic<platform::Ref<ScreenFade>> screenFade;

    // Takes the renderer's material (a copy of its own, so the fade touches no other quad).
    void Start() override;
    // Turns the collider on and raises alpha every frame until it reaches 1.
    void ShowFadeInEffect();
    // Lowers alpha every frame until it reaches 0, then turns the collider off.
    void ShowFadeOutEffect();
    // The material being faded, or none before the start.
    const platform::Material* material() const { return thisMaterial_.get(); }

  private:
    platform::Routine FadeIn();
    platform::Routine FadeOut();
    void SetColliderEnabled(bool value);

    std::shared_ptr<platform::Material> thisMaterial_;
};
