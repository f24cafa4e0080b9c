/*
 * Leaves the credits for the menu; leaving_ is set before the fade or direct load, so later
 * presses start nothing more.
 */
#include "ui/credits.h"

#include "core/screen_fader.h"
#include "platform/device.h"

void Credits::Update() {
    const platform::Input& input = device().input;
    if (input.GetKeyDown(platform::Key::Space) || input.GetKeyDown(platform::Key::Enter)) Menu();
}

void Credits::Menu() {
    if (leaving_) return;
    leaving_ = true;
    if (fader) {
        fader->FadeTo("MainMenu");
    } else {
        device().scenes.LoadScene("MainMenu");
    }
}
