/*
 * Registers the credits page on Awake; "Back" brings up the start menu, when one is found, before
 * closing this page.
 */
#include "template/credits_screen.h"

#include "template/instance_lookup.h"
#include "template/menu_screen.h"

CreditsScreen* CreditsScreen::Instance() {
    return LookUpInstance(instance_);
}

void CreditsScreen::Awake() {
    ScreenBase::Awake();
    RegisterInstance(instance_, this);
}

void CreditsScreen::ButtonClick(platform::Button* button) {
    if (NameOf(button) == "Back") {
        if (MenuScreen* menu = MenuScreen::Instance()) menu->InitScreen();
        ExitScreen();
    }
}
