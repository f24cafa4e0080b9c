#include "app/desktop_shortcuts.h"

#include <string>

#include "match/game_manager.h"
#include "match/roll_dice_button.h"
#include "platform/ui/event_system.h"
#include "services/ads_manager.h"
#include "ui/pause_menu_ui.h"

namespace {

bool TapOn(platform::Device& device, platform::GameObject* target) {
    if (!target || !target->activeInHierarchy()) return false;
    device.input.PushTapOn(*target);
    return true;
}

}  // namespace

bool HandleDesktopShortcut(platform::Device& device, platform::Key key) {
    using platform::Key;
    platform::Device::Scope scope(device);
    // A full-screen advert covers the game: no key reaches what is beneath it.
    if (AdsManager* ads = AdsManager::instance.Get().Get(); ads && ads->IsShowingAdvert()) {
        return false;
    }
    if (key == Key::Escape) return TapOn(device, device.Find("PauseButton"));
    // Behind the open pause panel the board takes no keys; Esc above closes the panel.
    for (PauseMenuUI* pause : device.FindObjectsOfType<PauseMenuUI>()) {
        if (pause->IsOpen()) return false;
    }
    if (platform::EventSystem* es = platform::EventSystem::Of(device); es && es->focusedField()) {
        return false;  // the keys are typing
    }
    GameManager* gm = GameManager::instance.Get().Get();
    if (!gm) return false;
    // In pass-and-play the keys belong to whoever's turn it is; elsewhere to the local seat.
    const PlayerType seat = GameManager::gameMode.Get() == GameMode::local && gm->currentPlayer
                                ? gm->currentPlayer->playerType
                                : gm->mePlayer;
    switch (key) {
        case Key::Space:
        case Key::Enter: {
            if (TapOn(device, device.Find("RollDiceButton"))) return true;
            RollDiceButton* control = gm->Rolldice[static_cast<int>(seat)];
            return control && control->isInteractive && TapOn(device, &control->gameObject());
        }
        case Key::Num1:
        case Key::Num2:
        case Key::Num3:
        case Key::Num4: {
            const int k = static_cast<int>(key) - static_cast<int>(Key::Num1) + 1;
            return TapOn(device, device.Find(std::string("Token-") + ToString(seat) + "-" +
                                             std::to_string(k)));
        }
        default:
            return false;
    }
}
