/*
 * Implements the life of a screen: Awake finds the root, Start may hide it, InitScreen shows it,
 * OnScreenLoadComplete starts the delay before input, and ExitScreen undoes both. isUpdateInput
 * gates UpdateLoop and decides what the button handlers log, but showing a screen does not set it,
 * so a derived screen has to call OnScreenLoadComplete itself.
 */
#include "template/screen_base.h"

#include "platform/device.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "template/gui_move.h"
#include "template/main_director.h"

namespace {
// Real seconds between a screen being shown and it taking input.
constexpr float INPUT_DELAY = 0.1f;
}  // namespace

void ScreenBase::Awake() {
    trans = gameObject().GetComponent<platform::RectTransform>();
    // The root is found by position, so reordering the children changes what gets shown and
    // hidden. Without a child, ShowRoot does nothing.
    platform::Transform* root = transform().GetChild(0);
    screenBaseObj_ = root ? &root->gameObject() : nullptr;
}

void ScreenBase::Start() {
    if (disableScreenOnCreate_) ShowRoot(false);
}

void ScreenBase::Update() {
    if (isUpdateInput) UpdateLoop();
}

void ScreenBase::InitScreen() {
    InitScreen(false);
}

void ScreenBase::InitScreen(bool isGUITween) {
    ShowRoot(true);
    for (GuiMove* element : screenObjects) {
        // The argument is inverted: isGUITween false passes true, which leaves the elements where
        // they were made.
        if (element) element->InitialseCompement(!isGUITween);
    }
    // Only this overload records the current screen; the one taking a source does not.
    MainDirector::_currentScreen.Get().Reset(this);
}

void ScreenBase::InitScreen(const std::string& source) {
    callSource_ = source;
    ShowRoot(true);
}

void ScreenBase::OnScreenLoadComplete() {
    StartCoroutine(EnableInputAfterWait());
}

void ScreenBase::UpdateCreditGold(int /*credit*/, int /*gold*/) {}

void ScreenBase::ExitScreen() {
    isUpdateInput = false;
    // A screen that does not start hidden also keeps its root visible on exit, though its input
    // stops and its elements are reset.
    if (disableScreenOnCreate_) ShowRoot(false);
    for (GuiMove* element : screenObjects) {
        if (element) element->Reset(true);
    }
}

void ScreenBase::ButtonTouchDown(platform::Button* button) {
    if (!isUpdateInput) LogInactive(button);
}

void ScreenBase::ButtonTouchUP(platform::Button* button) {
    if (!isUpdateInput) LogInactive(button);
}

void ScreenBase::ButtonClick(platform::Button* button) {
    if (!isUpdateInput) {
        LogInactive(button);
    } else if (isLogEnabled) {
        device().log.Info("On Button Click: " + NameOf(button));
    }
}

void ScreenBase::ShowRoot(bool visible) {
    if (screenBaseObj_) screenBaseObj_->SetActive(visible);
}

std::string ScreenBase::NameOf(const platform::Button* button) {
    // An empty name stands for a null button, so callers can compare names without a check.
    return button ? button->gameObject().name : std::string();
}

platform::Routine ScreenBase::EnableInputAfterWait() {
    // An exit during the wait does not cancel it: the flag is set when the wait ends anyway.
    co_await platform::WaitForSecondsRealtime{INPUT_DELAY};
    isUpdateInput = true;
}

void ScreenBase::LogInactive(const platform::Button* button) const {
    device().log.Info(NameOf(button) + " is not in active screen");
}
