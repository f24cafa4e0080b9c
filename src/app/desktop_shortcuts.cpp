/*
 * Maps a key to a scene object, found by name or through the running match, and pushes a tap on
 * it, so a shortcut reaches the game as input and not as a direct call. Whether an active target
 * was there becomes the caller's answer.
 */
#include "app/desktop_shortcuts.h"

#include <string>

#include "match/game_manager.h"
#include "match/roll_dice_button.h"
#include "platform/ui/event_system.h"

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
    if (key == Key::Escape) return TapOn(device, device.Find("PauseButton"));
    if (platform::EventSystem* es = platform::EventSystem::Of(device); es && es->focusedField()) {
        return false;  // the keys are typing
    }
    GameManager* gm = GameManager::instance.Get().Get();
    if (!gm) return false;
    switch (key) {
        case Key::Space:
        case Key::Enter: {
            // A missing or inactive roll button makes TapOn return false, and the seat's own die
            // control is tried next.
            if (TapOn(device, device.Find("RollDiceButton"))) return true;
            RollDiceButton* control = gm->Rolldice[static_cast<int>(gm->mePlayer)];
            return control && control->isInteractive && TapOn(device, &control->gameObject());
        }
        case Key::Num1:
        case Key::Num2:
        case Key::Num3:
        case Key::Num4: {
            // Relies on Num1 to Num4 being consecutive values of Key: Num3 gives 2 + 1 = 3.
            const int k = static_cast<int>(key) - static_cast<int>(Key::Num1) + 1;
            return TapOn(device, device.Find(std::string("Token-") + ToString(gm->mePlayer) + "-" +
                                             std::to_string(k)));
        }
        default:
            return false;
    }
}
