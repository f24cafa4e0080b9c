/*
 * Gives picture buttons a hover effect and keeps the more-games button out of sight. Awake makes a
 * matching picture transparent but leaves its object active; DisableMoreGames deactivates the
 * object it sits on when the sponsor flag is set. Start adds an event system if the device has
 * none. The pointer handlers scale through SetScale, which asks Reacts each time, so a changed
 * flag takes effect at once.
 */
#include "portal/branding.h"

#include "platform/device.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "portal/vessa_manager.h"

namespace {

bool SponsorFlag() {
    const VessaManager* account = VessaManager::instance();
    // With no account manager the flag reads as false, so pictures react as for a non-sponsor.
    return account && account->isSponsor;
}

std::string_view PictureName(const platform::Image& image) {
    return image.sprite ? std::string_view(image.sprite->name) : std::string_view();
}

}  // namespace

Branding::Branding() {
    Expose("DisableMoreGames", [this] { DisableMoreGames(); });
}

void Branding::Awake() {
    platform::Image* image = gameObject().GetComponent<platform::Image>();
    if (!image) return;
    isMoreGamesButton_ =
        PictureName(*image) == MORE_GAMES_PICTURE || gameObject().name == MORE_GAMES_OBJECT;
    if (isMoreGamesButton_) image->color.a = 0;
}

void Branding::Start() {
    if (platform::EventSystem::Of(device())) return;
    device().CreateObject("EventSystem");
    platform::EventSystem::Install(device());
}

bool Branding::Reacts() const {
    const platform::Image* image = gameObject().GetComponent<platform::Image>();
    if (!image) return false;
    // For a sponsor only the account service picture reacts; otherwise any object with an image
    // does.
    return PictureName(*image) == ACCOUNT_SERVICE_PICTURE ||
           gameObject().name == ACCOUNT_SERVICE_OBJECT || !SponsorFlag();
}

void Branding::SetScale(float scale) {
    if (Reacts()) transform().localScale = {scale, scale, scale};
}

void Branding::OnPointerOver() {
    // The event system reports the pointer every frame it stays; only its arrival counts.
    if (pointerInside_) return;
    pointerInside_ = true;
    SetScale(HOVER_SCALE);
}

void Branding::OnPointerExit() {
    pointerInside_ = false;
    SetScale(1);
}

void Branding::OnTap() {
    // pointerInside_ is left set, so after a tap the picture stays at normal size until the
    // pointer leaves and returns.
    SetScale(1);
}

void Branding::DisableMoreGames() {
    if (SponsorFlag()) gameObject().SetActive(false);
}
