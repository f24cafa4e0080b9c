#pragma once

#include "platform/animator.h"
#include "platform/behaviour.h"
#include "platform/render.h"

class Token;

// The behaviour on each token object: taps and pointing, its trigger volume, its sticker and
// its dance.
class TokenComponent : public platform::Behaviour {
  public:
    static constexpr const char* ANIMATOR_DANCE = "Dance";

    bool isColliding = false;
    Token* tokenInstance = nullptr;
    platform::SpriteRenderer* partySprite = nullptr;
    platform::Animator* tokenAnimator = nullptr;
    platform::GameObject* arrowMarker = nullptr;
    platform::GameObject* glowMarker = nullptr;
    // The token's number over it, shown while its seat picks a token on this device.
    platform::GameObject* numberBadge = nullptr;

    // A tap acts only for the seat whose turn it is, and only when that seat is played on this
    // device or the match is pass-and-play.
    void OnTap() override;
    void OnPointerOver() override;
    void OnPointerExit() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    void SetPartySprite(platform::SpritePtr sprite);
    void SetTokenAnimator(bool enabled);
    // Shows or hides the arrow and glow markers together.
    void SetMarkers(bool shown);
};
