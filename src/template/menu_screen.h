#pragma once

#include <array>

#include "platform/device_static.h"
#include "platform/ref.h"
#include "template/screen_base.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

class ScreenFader;

// The start menu: "Single Player" leads into the board game's menu scene; the login panel's
// "Online" and "Local" do too ("Local" after loading the local profile). From here the
// achievements and the credits open, "Audio" switches the sound manager's sound switch and the
// studio's logo opens its page.
class MenuScreen : public ScreenBase {
  public:
    static constexpr const char* NEXT_SCENE = "MainMenu";

    platform::GameObject* menuScreenGO = nullptr;
    platform::GameObject* loginScreenGO = nullptr;
    // [0] shows while the sound is on, [1] while it is off.
    std::array<platform::GameObject*, 2> soundUI{};
    // The login panel's parts for a signed-in and a signed-out player.
    platform::GameObject* onlineObj = nullptr;
    platform::GameObject* offlineObj = nullptr;
    platform::Text* vessaPlayerName = nullptr;
    ScreenFader* fade = nullptr;

    // The registered start menu, or the first one in the loaded scenes.
    static MenuScreen* Instance();

    void Awake() override;

    using ScreenBase::InitScreen;
    // Shows the menu panel (not the login panel) and takes input 0.1 s later.
    void InitScreen() override;
    // Leaves the start menu and fades into the board game's menu scene.
    void SceneLoad();
    // Shows the login panel in the signed-in or signed-out state.
    void ShowLoginUI();
    // Lets the menu take input at once (before the login panel shows after a refused login).
    void EnableInputAndLoginGUI() { isUpdateInput = true; }
    // Acts on "Single Player", "Achievements", "Audio", "Credits", "Online", "Local" and
    // "Brenn Logo".
    void ButtonClick(platform::Button* button) override;

  private:
    void ToggleSound();
    void FadeToNextScene();

    static inline platform::DeviceStatic<platform::Ref<MenuScreen>> instance_;
};
