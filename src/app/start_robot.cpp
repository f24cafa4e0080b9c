/*
 * Gets past the start scene by tapping one menu button through the device's input queue. Tick
 * returns early until every wait is over, and done_ then stops it for good.
 */
#include "app/start_robot.h"

#include "core/screen_fader.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "template/menu_screen.h"
#include "template/preloader_screen.h"

bool StartRobot::TapOn(const std::string& name) {
    platform::GameObject* o = device_.Find(name);
    auto* rect = o ? o->GetComponent<platform::RectTransform>() : nullptr;
    if (!rect) return false;
    const platform::Rect r = rect->ScreenRect();
    device_.input.PushTap({r.x + r.width / 2, r.y + r.height / 2});
    ++taps_;
    return true;
}

void StartRobot::Tick() {
    if (done_) return;
    if (device_.FindObjectOfType<PreloaderScreen>()) {
        sawPreloader_ = true;
        return;  // the start menu is not up yet
    }
    const MenuScreen* menu = device_.FindObjectOfType<MenuScreen>();
    if (!menu || !menu->isUpdateInput) return;
    if (menu->fade && menu->fade->img && menu->fade->img->color.a > 0.05f) return;  // still dark
    // When the button is not found, done_ stays false and the next Tick tries again.
    done_ = TapOn("Single Player");
}
