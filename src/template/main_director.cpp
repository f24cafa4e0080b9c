/*
 * Brings up the start menu and routes saving by the selected profile. LoadInitData starts the
 * first menu load as a coroutine that waits a frame; OnMenuLoadComplete then opens the menu and
 * removes the preloader. Once a profile has loaded, OnDataLoadComplete sends the menu on.
 */
#include "template/main_director.h"

#include "core/global_class.h"
#include "platform/device.h"
#include "template/account_link.h"
#include "template/instance_lookup.h"
#include "template/loading_screen.h"
#include "template/local_data_manager.h"
#include "template/menu_screen.h"
#include "template/preloader_screen.h"

MainDirector* MainDirector::Instance() {
    return LookUpInstance(_instance);
}

void MainDirector::Awake() {
    RegisterInstance(_instance, this);
    const platform::Application& app = device().application;
    // Height over width below 1.5 counts as wide: height 2048 and width 1536 give 1.33, which is
    // wide, while 1920 and 1080 give 1.78, which is not. The width is tested first to avoid
    // dividing by 0.
    GlobalClass::isWide =
        app.screenWidth > 0 &&
        static_cast<float>(app.screenHeight) / static_cast<float>(app.screenWidth) < 1.5f;
    for (platform::GameObject* o : device().FindGameObjectsWithTag(DO_NOT_DESTROY_TAG)) {
        device().DontDestroyOnLoad(o);
    }
}

void MainDirector::WaitBeforeLoadingData() {
    LoadInitData();
}

void MainDirector::LoadInitData() {
    LoadMenu("MenuScreen");
    GlobalClass::playerProfile = Profile::Local;
}

void MainDirector::LoadMenu(const std::string& callBack) {
    menuLoadCallBack = callBack;
    if (isInit) {
        StartCoroutine(MenuLoadAfterFrame());
        isInit = false;
    } else if (LoadingScreen* loading = LoadingScreen::instance()) {
        loading->InitLoadingScreen("Menu");
    }
}

platform::Routine MainDirector::MenuLoadAfterFrame() {
    co_await platform::NextFrame{};
    OnMenuLoadComplete();
}

void MainDirector::OnMenuLoadComplete() {
    if (MenuScreen* menu = MenuScreen::Instance()) menu->InitScreen();
    menuLoadCallBack.clear();
    LoadingScreen* loading = LoadingScreen::instance();
    if (loading && loading->isScreenActive) loading->OnLoadingComplete();
    if (PreloaderScreen* preloader = PreloaderScreen::instance()) {
        preloader->ExitScreen();
        // The preloader's whole object goes, not just the component, and only after its exit has
        // run.
        device().Destroy(&preloader->gameObject());
    }
}

void MainDirector::OnDataLoadComplete() {
    if (MenuScreen* menu = MenuScreen::Instance()) menu->SceneLoad();
}

void MainDirector::SaveData() {
    // The selected profile alone decides the target: a missing manager is logged and nothing is
    // saved, with no fallback to the other one.
    if (GlobalClass::playerProfile.Get() == Profile::Local) {
        if (LocalDataManager* local = LocalDataManager::Instance()) {
            local->Save();
        } else {
            device().log.Warning("No local profile to save to");
        }
    } else if (AccountLink* account = AccountLink::Find()) {
        account->SaveDataToVessa();
    } else {
        device().log.Warning("No account manager to save the profile to");
    }
}
