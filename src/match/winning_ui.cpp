/*
 * Shows the winning colour's text, figure and animation together, then a routine hides the figures
 * two seconds later.
 */
#include "match/winning_ui.h"

#include <string>

#include "core/screen_fader.h"
#include "platform/game_object.h"
#include "platform/ui/text.h"

void WinningUI::AnimateWinnnerText(PlayerType colour) {
    // Indexed by the colour's value, as Players is, so both must keep PlayerType's order.
    static constexpr const char* TRIGGERS[4] = {"BluePlayerHasWon", "GreenPlayerHasWon",
                                                "RedPlayerHasWon", "YellowPlayerHasWon"};
    const int c = static_cast<int>(colour);
    if (winningPlayerText) winningPlayerText->text = std::string(ToString(colour)) + " HAS WON!";
    if (Players[c]) Players[c]->SetActive(true);
    if (animator) animator->SetTrigger(TRIGGERS[c]);
    StartCoroutine(DisableLater());
}

platform::Routine WinningUI::DisableLater() {
    co_await platform::WaitForSeconds{2};
    Disable();
}

// The winner text stays as it was set.
void WinningUI::Disable() {
    for (platform::GameObject* p : Players) {
        if (p) p->SetActive(false);
    }
}

void WinningUI::Credits() {
    // Without a fader, leaving_ stays false, so a later press can still fade.
    if (!fader || leaving_) return;
    leaving_ = true;
    fader->FadeTo("CreditsScene");
}
