/*
 * Shows the in-game bar, closes it on "End" and toggles its home button.
 */
#include "template/game_play_screen.h"

#include "platform/game_object.h"
#include "template/instance_lookup.h"

GamePlayScreen* GamePlayScreen::Instance() {
    return LookUpInstance(instance_);
}

// Shares its slot with Awake, so the later call wins; null empties the slot and the next
// Instance() searches the scenes again.
void GamePlayScreen::SetInstance(GamePlayScreen* screen) {
    RegisterInstance(instance_, screen);
}

void GamePlayScreen::Awake() {
    ScreenBase::Awake();
    RegisterInstance(instance_, this);
}

void GamePlayScreen::InitScreen() {
    ScreenBase::InitScreen(false);
    OnScreenLoadComplete();
}

void GamePlayScreen::EnableHomeButton(bool value) {
    if (homeButton) homeButton->SetActive(value);
}

void GamePlayScreen::ButtonClick(platform::Button* button) {
    ScreenBase::ButtonClick(button);
    if (NameOf(button) == "End") ExitScreen();
}
