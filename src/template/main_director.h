#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/device_static.h"
#include "platform/ref.h"
#include "platform/routine.h"

class ScreenBase;

// The start-up director of the start scene: keeps the objects tagged "DoNotDestroy" across scene
// loads, measures the screen's shape, brings up the start menu one frame after the preloader
// asks for it (removing the preloader) and routes saving to the local or the cloud profile.
class MainDirector : public platform::Behaviour {
  public:
    // The tag of the start scene's objects that live until the program ends.
    static constexpr const char* DO_NOT_DESTROY_TAG = "DoNotDestroy";

    // The screen shown last through InitScreen(bool).
    static inline platform::DeviceStatic<platform::Ref<ScreenBase>> _currentScreen;

    std::string menuLoadCallBack;
    // The next LoadMenu is the first.
    bool isInit = true;
    bool isGameLoad = false;
    std::vector<std::string> pendingPurchase;

    // The registered director, or the first one in the loaded scenes.
    static MainDirector* Instance();

    // Registers, sets GlobalClass::isWide and keeps the "DoNotDestroy" objects.
    void Awake() override;
    // Loads the start data now.
    void WaitBeforeLoadingData();
    // The first call brings up the start menu one frame later; later calls show the loading
    // screen for "Menu".
    void LoadMenu(const std::string& callBack);
    // A profile has loaded: the start menu leads into the board game.
    void OnDataLoadComplete();
    // Saves the profile where it lives: the local store, or the portal's cloud.
    void SaveData();
    // Assets are freed with their last user; there is nothing to unload by hand.
    void RemoveUnUsedAssets() {}

  private:
    friend class PreloaderScreen;  // its start step loads the start data

    // Opens the start menu and selects the local profile.
    void LoadInitData();
    platform::Routine MenuLoadAfterFrame();
    void OnMenuLoadComplete();

    static inline platform::DeviceStatic<platform::Ref<MainDirector>> _instance;
};
