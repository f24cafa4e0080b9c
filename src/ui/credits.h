#pragma once

#include "platform/behaviour.h"

class ScreenFader;

// The credits: any press of the primary input (a tap anywhere, space or enter) fades back to
// the menu.
class Credits : public platform::Behaviour {
  public:
    ScreenFader* fader = nullptr;

    // Watches the keys that count as the primary input.
    void Update() override;
    // A tap on the credits.
    void OnTap() override { Menu(); }
    // Fades out and loads "MainMenu" (once, however often it is pressed).
    void Menu();

  private:
    bool leaving_ = false;
};
