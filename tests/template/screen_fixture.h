#pragma once

// Small builders for test scenes of the screen framework: a canvas, screens with their root
// child, buttons wired to their screen's ButtonClick, and a stand-in account manager.
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/ui/button.h"
#include "scenes/ui_kit.h"
#include "template/account_link.h"
#include "template/screen_base.h"

namespace screen_test {

// A screen object under parent with its root (child 0) filling it.
template <class T>
T* MakeScreen(platform::Device& d, platform::Transform* parent, const std::string& name) {
    platform::GameObject* o = ui_kit::MakePanel(d, parent, name);
    ui_kit::MakePanel(d, &o->transform, name + "Root", platform::Color::Black());
    return o->AddComponent<T>();
}

// The root of a screen made by MakeScreen (also before the screen wakes).
inline platform::Transform* RootOf(ScreenBase* screen) {
    return screen->transform().GetChild(0);
}

// A button named name under parent whose clicks go to screen's ButtonClick.
inline platform::Button* MakeScreenButton(platform::Device& d, platform::Transform* parent,
                                          ScreenBase* screen, const std::string& name,
                                          float y = 0) {
    platform::Button* b =
        ui_kit::MakeButton(d, parent, name, name, {0.5f, 0.5f}, {300, 80}, {0, y});
    b->onClick.AddListener([screen, b] { screen->ButtonClick(b); });
    return b;
}

// Records what the screens and achievements ask of the account manager.
class FakeAccount : public platform::Behaviour, public AccountLink {
  public:
    bool loggedIn = false;
    std::vector<std::string> posted;
    int saves = 0;
    int listRequests = 0;
    int adverts = 0;
    int logins = 0;

    bool IsLoggedIn() const override { return loggedIn; }
    std::string Nickname() const override { return "Kestrel"; }
    void LoginToVessa() override { ++logins; }
    void PostAchievements(const std::string& id) override { posted.push_back(id); }
    void SaveDataToVessa() override { ++saves; }
    void GetAchievementsList() override { ++listRequests; }
    void ShowAdd() override { ++adverts; }
};

}  // namespace screen_test
