/*
 * Runs the pause page on ScreenBase's show, wait and exit steps: opening shows the root at once,
 * input follows after the wait, and closing goes by button name.
 */
#include "template/pause_screen.h"

#include <string>

#include "template/instance_lookup.h"

PauseScreen* PauseScreen::Instance() {
    return LookUpInstance(instance_);
}

void PauseScreen::Awake() {
    ScreenBase::Awake();
    RegisterInstance(instance_, this);
}

void PauseScreen::InitScreen() {
    ScreenBase::InitScreen(false);
    OnScreenLoadComplete();
}

void PauseScreen::ButtonClick(platform::Button* button) {
    ScreenBase::ButtonClick(button);
    const std::string name = NameOf(button);
    if (name == "Resume" || name == "Restart") ExitScreen();
}
