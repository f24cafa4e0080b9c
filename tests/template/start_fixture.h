/*
 * Builds the start scene in one call, so that tests can tap its buttons by name and read the
 * results off the components. Open registers the scene to fade to, then has the harness run Build,
 * which creates the objects and keeps a pointer to the components a test may need. Each button
 * reports to the screen it was made for.
 */
#pragma once

// A small start scene for tests: the director, the preloader, the start menu with its login
// panel, the loading, credits and achievement screens, the local profile and a fader, with a
// stand-in "MainMenu" scene to fade to.
#include <string>

#include "core/screen_fader.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screen_fixture.h"
#include "support/harness.h"
#include "template/achievement_screen.h"
#include "template/credits_screen.h"
#include "template/loading_screen.h"
#include "template/local_data_manager.h"
#include "template/main_director.h"
#include "template/menu_screen.h"
#include "template/preloader_screen.h"

namespace screen_test {

// The pointers are null until Build has run and own nothing: the components belong to the device's
// objects. The builder captures this, so the struct has to be alive when the scene is built.
struct StartScene {
    MainDirector* director = nullptr;
    PreloaderScreen* preloader = nullptr;
    MenuScreen* menu = nullptr;
    LoadingScreen* loading = nullptr;
    CreditsScreen* credits = nullptr;
    AchievementScreen* achievements = nullptr;
    LocalDataManager* local = nullptr;
    ScreenFader* fader = nullptr;

    // Registers "MainMenu" and builds the start scene "Start" in the harness's device.
    void Open(test::Harness& h) {
        h->scenes.Register(MenuScreen::NEXT_SCENE,
                           [](platform::Device& d) { d.CreateObject("MenuSceneMarker"); });
        h.BuildScene("Start", [this](platform::Device& d) { Build(d); });
    }

    void Build(platform::Device& d) {
        using platform::Color;
        director = d.CreateObject("Director")->AddComponent<MainDirector>();
        platform::GameObject* profile = d.CreateObject("LocalData");
        profile->tag = MainDirector::DO_NOT_DESTROY_TAG;
        local = profile->AddComponent<LocalDataManager>();

        platform::Transform* canvas = &ui_kit::MakeCanvas(d, "Canvas")->transform;
        menu = MakeScreen<MenuScreen>(d, canvas, "MenuScreen");
        // RootOf returns child 0, the panel MakeScreen adds first. Both menu panels hang below it,
        // so hiding the root hides them too.
        platform::Transform* root = RootOf(menu);
        menu->menuScreenGO = ui_kit::MakePanel(d, root, "MenuPanel");
        platform::Transform* panel = &menu->menuScreenGO->transform;
        // Buttons are 80 high and 100 apart, from -300 to 0 here and on to 100 and 200 in the
        // login panel, so no two overlap even with both panels active.
        MakeScreenButton(d, panel, menu, "Single Player", -300);
        MakeScreenButton(d, panel, menu, "Achievements", -200);
        MakeScreenButton(d, panel, menu, "Audio", -100);
        MakeScreenButton(d, panel, menu, "Credits", 0);
        // Index 0 is the on mark, index 1 the off mark; hiding the second leaves one of the pair
        // showing.
        menu->soundUI = {ui_kit::MakeBox(d, panel, "SoundOn", {0, 0}, {10, 10}),
                         ui_kit::MakeBox(d, panel, "SoundOff", {0, 0}, {10, 10})};
        menu->soundUI[1]->SetActive(false);
        menu->loginScreenGO = ui_kit::MakePanel(d, root, "LoginPanel", Color::Black());
        platform::Transform* login = &menu->loginScreenGO->transform;
        MakeScreenButton(d, login, menu, "Online", 100);
        MakeScreenButton(d, login, menu, "Local", 200);
        menu->onlineObj = ui_kit::MakeBox(d, login, "SignedIn", {0, 0}, {10, 10});
        menu->offlineObj = ui_kit::MakeBox(d, login, "SignedOut", {0, 0}, {10, 10});
        menu->vessaPlayerName =
            ui_kit::MakeText(d, &menu->onlineObj->transform, "Nickname", "", {0, 0}, {10, 10});

        loading = MakeScreen<LoadingScreen>(d, canvas, "LoadingScreen");
        credits = MakeScreen<CreditsScreen>(d, canvas, "CreditsScreen");
        MakeScreenButton(d, RootOf(credits), credits, "Back");
        achievements = MakeScreen<AchievementScreen>(d, canvas, "AchievementScreen");
        MakeScreenButton(d, RootOf(achievements), achievements, "Back");

        // The preloader shows as made: it has no root of its own to hide.
        preloader = d.CreateObject("Preloader", canvas)->AddComponent<PreloaderScreen>();

        platform::GameObject* fade = ui_kit::MakePanel(d, canvas, "Fader");
        fader = fade->AddComponent<ScreenFader>();
        fader->img = fade->AddComponent<platform::Image>();
        // The fader's image must not catch taps, or it could take those meant for the buttons.
        fader->img->raycastTarget = false;
        menu->fade = fader;
    }
};

}  // namespace screen_test
