/*
 * Registers the game-over page and, at each showing, requests an advert after the input wait
 * starts; without an account manager that request is skipped.
 */
#include "template/game_over_screen.h"

#include "template/account_link.h"
#include "template/instance_lookup.h"

GameOverScreen* GameOverScreen::Instance() {
    return LookUpInstance(instance_);
}

void GameOverScreen::Awake() {
    ScreenBase::Awake();
    RegisterInstance(instance_, this);
}

void GameOverScreen::InitScreen() {
    ScreenBase::InitScreen(false);
    OnScreenLoadComplete();
    if (AccountLink* account = AccountLink::Find()) account->ShowAdd();
}
