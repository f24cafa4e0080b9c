#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/routine.h"

namespace platform {
class Button;
class GameObject;
class RectTransform;
}  // namespace platform

class GuiMove;

// The base of every full-screen page of the start scene (and of screens elsewhere). A screen's
// root is the first child of its object: showing and hiding the screen means activating and
// deactivating that child. A shown screen accepts input 0.1 s of real time after
// OnScreenLoadComplete; a click before that is logged and still acted on.
class ScreenBase : public platform::Behaviour {
  public:
    // The screen takes input and runs UpdateLoop every frame.
    bool isUpdateInput = false;
    // Log every accepted click.
    bool isLogEnabled = false;
    // The screen's moving elements.
    std::vector<GuiMove*> screenObjects;

    // Whether the root is hidden when the scene starts and when the screen exits (scene set-up).
    bool disableScreenOnCreate() const { return disableScreenOnCreate_; }
    void SetDisableScreenOnCreate(bool value) { disableScreenOnCreate_ = value; }
    // The screen's root object (child 0), or none.
    platform::GameObject* screenBaseObj() const { return screenBaseObj_; }
    const std::string& callSource() const { return callSource_; }

    // Takes the screen's rectangle and its root.
    void Awake() override;
    // Hides the root when the screen starts hidden.
    void Start() override;
    // Runs UpdateLoop while the screen takes input.
    void Update() override;

    // Shows the screen with its elements where they were made.
    virtual void InitScreen();
    // Shows the screen; with isGUITween the elements go to their target places. Input stays off.
    virtual void InitScreen(bool isGUITween);
    // Shows the screen for a caller, without placing elements.
    virtual void InitScreen(const std::string& source);
    // A text literal names a source (it would otherwise pick the flag overload).
    void InitScreen(const char* source) { InitScreen(std::string(source)); }
    // Starts the wait after which the screen takes input.
    virtual void OnScreenLoadComplete();
    // Does nothing here; kept for screens that show money.
    virtual void UpdateCreditGold(int credit, int gold);
    // Stops input, hides the root (when the screen starts hidden) and resets the elements.
    virtual void ExitScreen();
    // The screen's own step while it takes input.
    virtual void UpdateLoop() {}
    // A press or release on one of the screen's buttons: only logged while input is off.
    virtual void ButtonTouchDown(platform::Button* button);
    virtual void ButtonTouchUP(platform::Button* button);
    // A click on one of the screen's buttons: logged; screens act on the button's name after.
    virtual void ButtonClick(platform::Button* button);

  protected:
    // Shows or hides the root, when there is one.
    void ShowRoot(bool visible);
    // The name a button is known by.
    static std::string NameOf(const platform::Button* button);

    std::string callSource_;
    platform::RectTransform* trans = nullptr;
    platform::GameObject* screenBaseObj_ = nullptr;
    int layer = 32;

  private:
    platform::Routine EnableInputAfterWait();
    void LogInactive(const platform::Button* button) const;

    bool disableScreenOnCreate_ = true;
};
