/*
 * Closes the level choice on certain button names and, for "Story", also moves on to the scene
 * held in MenuScreen::NEXT_SCENE and exits the start menu.
 */
#include "template/level_selector_screen.h"

#include <string>

#include "core/screen_fader.h"
#include "platform/device.h"
#include "template/instance_lookup.h"
#include "template/menu_screen.h"

LevelSelectorScreen* LevelSelectorScreen::Instance() {
    return LookUpInstance(instance_);
}

void LevelSelectorScreen::Awake() {
    ScreenBase::Awake();
    RegisterInstance(instance_, this);
}

void LevelSelectorScreen::ButtonClick(platform::Button* button) {
    ScreenBase::ButtonClick(button);
    const std::string name = NameOf(button);
    if (name == "continue" || name == "New Game") {
        ExitScreen();
    } else if (name == "Story") {
        ExitScreen();
        // The fader is optional: without one the scene is loaded directly, so "Story" still leads
        // on, only without the fade.
        if (fade) {
            fade->FadeTo(MenuScreen::NEXT_SCENE);
        } else {
            device().scenes.LoadScene(MenuScreen::NEXT_SCENE);
        }
        if (MenuScreen* menu = MenuScreen::Instance()) menu->ExitScreen();
    }
    // "Back", "Next" and "Play" do nothing.
}
