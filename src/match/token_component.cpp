/*
 * Passes taps and pointing on a token's object to its Token record, and offers small setters for
 * its sticker, dance and markers. Parts that are not set are skipped.
 */
#include "match/token_component.h"

#include "match/game_manager.h"
#include "match/token.h"

void TokenComponent::OnTap() {
    GameManager* gm = GameManager::instance.Get().Get();
    if (!gm || !tokenInstance) return;
    // A tap on a token is a tap on its square or its yard slot, if its seat may choose by tap.
    if (gm->MayChoose(tokenInstance->tokenType, ChoiceSource::Tap)) tokenInstance->Interact();
}

void TokenComponent::OnPointerOver() {
    // Path marks on pointing belong to pass-and-play alone; in other modes pointing does nothing.
    if (GameManager::gameMode.Get() == GameMode::local && tokenInstance) tokenInstance->Highlight();
}

void TokenComponent::OnPointerExit() {
    if (GameManager::gameMode.Get() == GameMode::local && tokenInstance) {
        tokenInstance->Unhighlight();
    }
}

void TokenComponent::OnTriggerEnter(platform::Collider&) {
    isColliding = true;
}

void TokenComponent::OnTriggerExit(platform::Collider&) {
    isColliding = false;
}

void TokenComponent::SetPartySprite(platform::SpritePtr sprite) {
    if (partySprite) partySprite->sprite = std::move(sprite);
}

void TokenComponent::SetTokenAnimator(bool enabled) {
    if (tokenAnimator) tokenAnimator->SetBool(ANIMATOR_DANCE, enabled);
}

void TokenComponent::SetMarkers(bool shown) {
    if (arrowMarker) arrowMarker->SetActive(shown);
    // SeatBars also reads this marker's active state to decide whether the number badge may show.
    if (glowMarker) glowMarker->SetActive(shown);
}
