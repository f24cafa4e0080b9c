#pragma once

#include <string>

#include "platform/behaviour.h"

namespace platform {
class Button;
class GameObject;
namespace draw {
class ColorGrading;
}
}  // namespace platform

class DynamicCamera;
class Ground;
class ScreenFader;

// The match's pause panel: view options (follow camera, colour effects, a quarter turn of the
// board) and the ways out. The behaviour stays on an active object and shows or hides the panel;
// the match goes on behind it (online it could not stop for one member), and a local seat's turn
// waits for its player anyway.
class PauseMenuUI : public platform::Behaviour {
  public:
    ScreenFader* fader = nullptr;
    Ground* ground = nullptr;
    DynamicCamera* cam = nullptr;
    platform::draw::ColorGrading* cc = nullptr;  // the camera's colour effects
    platform::GameObject* panel = nullptr;       // what the pause button opens

    // Hides the panel when the match starts.
    void Start() override;
    // Opens the panel, closes it, or does whichever it is not (the pause button and its key).
    void Open();
    void Close();
    void TogglePanel();

    // Follow the action with the camera, or stand at the camera's fixed overview.
    void SetDynamicCam(bool isDynamic);
    // Switches the colour effects on or off.
    void SetCC(bool isEnabled);
    // Kept for the panel's volume slider; the sound switches live with the sound manager.
    void SetVolume(float /*value*/) {}
    // Fades out to the menu.
    void Menu();
    // Fades out and plays this match scene again from its start.
    void Retry();
    // Turns the board's target a quarter turn about the vertical axis.
    void Rotate();
    // Nothing to quit from inside a match.
    void Quit() {}
    // The screen framework's button hook; nothing here.
    void ButtonClick(platform::Button* /*button*/) {}

  private:
    void LeaveTo(const std::string& sceneName);
};
