/*
 * Turns clicks on the start menu into actions: ButtonClick compares the button's name and opens
 * another screen, flips the sound or leaves for NEXT_SCENE through one fade helper. InitScreen
 * puts the menu panel in front, and ShowLoginUI later lays the login panel over it. Panels, fader
 * and the other screens are tested before use, so a scene that lacks one still runs.
 */
#include "template/menu_screen.h"

#include <string>

#include "core/global_class.h"
#include "core/screen_fader.h"
#include "platform/device.h"
#include "platform/ui/text.h"
#include "services/audio_manager.h"
#include "template/account_link.h"
#include "template/achievement_screen.h"
#include "template/credits_screen.h"
#include "template/instance_lookup.h"
#include "template/local_data_manager.h"

namespace {
void SetActive(platform::GameObject* o, bool value) {
    if (o) o->SetActive(value);
}
}  // namespace

MenuScreen* MenuScreen::Instance() {
    return LookUpInstance(instance_);
}

void MenuScreen::Awake() {
    ScreenBase::Awake();
    RegisterInstance(instance_, this);
}

void MenuScreen::InitScreen() {
    ScreenBase::InitScreen(false);
    SetActive(menuScreenGO, true);
    SetActive(loginScreenGO, false);
    OnScreenLoadComplete();
}

void MenuScreen::SceneLoad() {
    ExitScreen();
    FadeToNextScene();
}

void MenuScreen::ShowLoginUI() {
    SetActive(loginScreenGO, true);
    AccountLink* account = AccountLink::Find();
    // A scene without an account link counts as signed out, the same as a link with nobody logged
    // in.
    if (account && account->IsLoggedIn()) {
        SetActive(offlineObj, false);
        SetActive(onlineObj, true);
        if (vessaPlayerName) vessaPlayerName->text = account->Nickname();
    } else {
        SetActive(offlineObj, true);
        SetActive(onlineObj, false);
        device().log.Info("no player logged in ");
    }
}

void MenuScreen::ButtonClick(platform::Button* button) {
    ScreenBase::ButtonClick(button);
    const std::string name = NameOf(button);
    if (name == "Single Player") {
        SetActive(menuScreenGO, false);
        ExitScreen();
        SceneLoad();
    } else if (name == "Achievements") {
        ExitScreen();
        if (AchievementScreen* screen = AchievementScreen::instance()) screen->InitScreen();
    } else if (name == "Audio") {
        ToggleSound();
    } else if (name == "Brenn Logo") {
        device().application.OpenURL(GlobalClass::BrennLink.Get());
    } else if (name == "Credits") {
        if (CreditsScreen* credits = CreditsScreen::Instance()) credits->InitScreen();
        ExitScreen();
    } else if (name == "Online") {
        // Input is stopped directly instead of through ExitScreen, so the screen's root is not
        // hidden here while the fade runs.
        isUpdateInput = false;
        SetActive(loginScreenGO, false);
        FadeToNextScene();
    } else if (name == "Local") {
        SetActive(loginScreenGO, false);
        if (LocalDataManager* local = LocalDataManager::Instance()) {
            local->InitLocalDataManager();
        } else {
            device().log.Warning("No local profile in the scene");
        }
    }
}

void MenuScreen::ToggleSound() {
    // The scene's sound manager keeps the switch (stored, and obeyed by every effect); without
    // one, only the template's volume changes, for this run.
    AudioManager* sound = AudioManager::instance();
    // Read before SwitchSound, since the volume and both icons below follow from the old state.
    // Without a manager, volume 1 gives turnOff true, so the volume becomes 0 and soundUI[1]
    // shows; any volume other than 1 counts as off and goes to 1.
    const bool turnOff = sound ? sound->Sound() : GlobalClass::SoundVoulme.Get() == 1;
    if (sound) sound->SwitchSound();
    GlobalClass::SoundVoulme = turnOff ? 0 : 1;
    SetActive(soundUI[0], !turnOff);
    SetActive(soundUI[1], turnOff);
}

void MenuScreen::FadeToNextScene() {
    if (fade) {
        fade->FadeTo(NEXT_SCENE);
    } else {
        device().scenes.LoadScene(NEXT_SCENE);
    }
}
