/*
 * Runs the advertising page: Awake registers it as the instance the lookup returns, and
 * ButtonClick picks an action by the pressed button's name. A name it does not list gets only the
 * base class's handling.
 */
#include "template/cross_promotion_screen.h"

#include <string>

#include "core/global_class.h"
#include "platform/device.h"
#include "template/instance_lookup.h"
#include "template/menu_screen.h"

CrossPromotionScreen* CrossPromotionScreen::instance() {
    return LookUpInstance(instance_);
}

void CrossPromotionScreen::Awake() {
    ScreenBase::Awake();
    RegisterInstance(instance_, this);
}

void CrossPromotionScreen::InitScreen() {
    ScreenBase::InitScreen(false);
    OnScreenLoadComplete();
}

void CrossPromotionScreen::ExitScreen() {
    ScreenBase::ExitScreen();
    // The base exit runs first, so this page's own exit comes before the start menu is shown; with
    // no menu found, the page just exits.
    if (MenuScreen* menu = MenuScreen::Instance()) menu->InitScreen();
}

void CrossPromotionScreen::ButtonClick(platform::Button* button) {
    ScreenBase::ButtonClick(button);
    const std::string name = NameOf(button);
    if (name == "Back") {
        ExitScreen();
    } else if (name == "Install") {
        device().log.Info("Install Selected");
    } else if (name == "Exit") {
        device().log.Info("Exit Selected");
        device().application.Quit();
    } else if (name == "More Games" || name == "Sponsor Logo") {
        device().application.OpenURL(GlobalClass::moreGamesAndroid.Get());
    } else if (name == "Brenn Logo") {
        device().application.OpenURL(GlobalClass::BrennLink.Get());
    }
}
