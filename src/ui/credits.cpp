/*
 * Turns a tap or key press into one switch to the menu scene; leaving_ blocks repeats while a fade
 * is running.
 */
#include "ui/credits.h"

#include "platform/device.h"
#include "ui/screen_fader.h"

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
