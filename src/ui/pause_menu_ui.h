#pragma once

#include <string>

#include "platform/behaviour.h"
#include "services/advert_gate.h"

namespace platform {
class Button;
class GameObject;
class Text;
namespace draw {
class ColorGrading;
}
}  // namespace platform

class DynamicCamera;
class Ground;
class ScreenFader;

// The match's pause panel: view options (follow camera, colour effects, a quarter turn of the
// board) and the ways out. The behaviour stays on an active object and shows or hides the panel.
// Offline the match stands still while the panel is open: game time stops (every clock, the
// computer seats, the die, the moves and the advert timer run on it) and comes back when the
// panel closes or the scene is left. Online one member cannot stop a shared match: the panel says
// so in one line and the match goes on;
// offline its line says that the match waits.
class PauseMenuUI : public platform::Behaviour, public AdvertGate {
  public:
    ScreenFader* fader = nullptr;
    Ground* ground = nullptr;
    DynamicCamera* cam = nullptr;
    platform::draw::ColorGrading* cc = nullptr;  // the camera's colour effects
    platform::GameObject* panel = nullptr;       // what the pause button opens
    platform::Text* notice = nullptr;            // the line that says whether the match waits
    // The ways out. Online there is no retry: a match of a room cannot be started over by one
    // member, so the button goes and the two others share the row.
    platform::GameObject* resumeButton = nullptr;
    platform::GameObject* retryButton = nullptr;
    platform::GameObject* menuButton = nullptr;

    // What the panel says about the match behind it.
    static constexpr const char* ONLINE_NOTICE = "Online the match goes on without a pause";
    static constexpr const char* OFFLINE_NOTICE = "The match waits until you resume";

    // Hides the panel when the match starts.
    void Start() override;
    // Opens the panel, closes it, or does whichever it is not (the pause button and its key).
    void Open();
    void Close();
    void TogglePanel();
    bool IsOpen() const;
    // An open pause panel holds interstitials back: the advert would swallow its buttons.
    bool HoldsAdvertsBack() const override { return IsOpen(); }
    // Game time is stopped by this panel.
    bool holdsTime() const { return holdsTime_; }
    // Gives game time back if the panel still holds it.
    void OnDestroy() override;

    // Follow the action with the camera, or stand at the camera's fixed overview.
    void SetDynamicCam(bool isDynamic);
    // Switches the colour effects on or off.
    void SetCC(bool isEnabled);
    // Kept for the panel's volume slider; the sound switches live with the sound manager.
    void SetVolume(float /*value*/) {}
    // Fades out to the menu; online this device leaves the room first, as the end panels' exit
    // does, so that nobody waits for it.
    void Menu();
    // Fades out and plays this match scene again from its start. Online (where the panel shows
    // no such button) it leaves the room for the lobby instead.
    void Retry();
    // Turns the board's target a quarter turn about the vertical axis.
    void Rotate();
    // Nothing to quit from inside a match.
    void Quit() {}
    // The screen framework's button hook; nothing here.
    void ButtonClick(platform::Button* /*button*/) {}

  private:
    void LeaveTo(const std::string& sceneName);
    // Online: leaves the room and the match (for the lobby, or the menu); false offline.
    bool LeaveOnlineMatch(bool toLobby);
    void HoldTime();
    void ReleaseTime();

    bool holdsTime_ = false;
    float savedTimeScale_ = 1;
};
