/*
 * Fades a quad by changing the alpha of its own material from coroutines, one step per frame.
 * Start must run first, since it makes the material both fades work on; the collider brackets the
 * visible time.
 */
#include "template/screen_fade.h"

#include "platform/device.h"
#include "platform/physics.h"
#include "template/instance_lookup.h"

void ScreenFade::Start() {
    if (auto* renderer = gameObject().GetComponent<platform::MeshRenderer>()) {
        // The renderer and this object share the new copy, so alpha changes show on screen. A
        // renderer without a material gets a default one.
        thisMaterial_ = renderer->material
                            ? std::make_shared<platform::Material>(*renderer->material)
                            : std::make_shared<platform::Material>();
        renderer->material = thisMaterial_;
    } else {
        device().log.Warning("ScreenFade on " + gameObject().name + " has no renderer to fade");
    }
    RegisterInstance(screenFade, this);
}

void ScreenFade::ShowFadeInEffect() {
    if (!thisMaterial_) return;
    StartCoroutine(FadeIn());
}

void ScreenFade::ShowFadeOutEffect() {
    if (!thisMaterial_) return;
    StartCoroutine(FadeOut());
}

platform::Routine ScreenFade::FadeIn() {
    // Touches are blocked from the first step, before the quad is opaque.
    SetColliderEnabled(true);
    // Single-precision steps: from 0 this takes 101 frames and ends just above 1.
    while (thisMaterial_->color.a < 1) {
        thisMaterial_->color.a += fadeRate;
        co_await platform::NextFrame{};
    }
}

platform::Routine ScreenFade::FadeOut() {
    while (thisMaterial_->color.a > 0) {
        thisMaterial_->color.a -= fadeRate;
        co_await platform::NextFrame{};
    }
    // Reached at once when alpha is already 0 or less.
    SetColliderEnabled(false);
}

void ScreenFade::SetColliderEnabled(bool value) {
    if (auto* box = gameObject().GetComponent<platform::BoxCollider>()) box->enabled = value;
}
