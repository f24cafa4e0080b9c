/*
 * Plays the menu from outside: Tick finds the next control by name, queues a tap at its middle and
 * returns, so a pass makes one tap at most. The next step comes from what the screen and the
 * menu's selection show at that moment, not from a script, which lets a tap that changed nothing
 * be tried again. WalkMenu handles the carousel and a game against the computer and hands an
 * online plan to WalkLobby. The flags keep what the robot does not read back from the menu: the
 * count chosen, the quick match asked for, the match started or left.
 */
#include "app/menu_robot.h"

#include "assets/parties.h"
#include "core/screen_fader.h"
#include "match/game_manager.h"
#include "online/lobby.h"
#include "platform/net/network_client.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace {

const char* ThemePrefix(MainMenuUI::Mode m) {
    return m == MainMenuUI::Mode::Filmy ? "Filmy" : "Political";
}

// The carousel order, left to right.
int CardOf(MainMenuUI::Mode m) {
    // WalkMenu compares these numbers to choose a direction: from card 2 to card 0 it taps left
    // twice, reading the selection again in between.
    return m == MainMenuUI::Mode::Political ? 0 : (m == MainMenuUI::Mode::Filmy ? 1 : 2);
}

}  // namespace

bool IsPossible(const MenuPlan& plan, std::string& why) {
    // Must come first, because the conversion below turns every mode but Filmy into Political, and
    // Cricket would pass as that.
    if (plan.theme == MainMenuUI::Mode::Cricket) {
        why = "the cricket theme has no matches";
        return false;
    }
    const assets::Theme theme =
        plan.theme == MainMenuUI::Mode::Filmy ? assets::Theme::Filmy : assets::Theme::Political;
    if (plan.party < 0 || plan.party >= assets::PartyCount(theme)) {
        why = "--party takes 0.." + std::to_string(assets::PartyCount(theme) - 1) + " in the " +
              assets::ThemeName(theme) + " theme";
        return false;
    }
    if (plan.players < 2 || plan.players > 4) {
        why = "--players takes 2, 3 or 4";
        return false;
    }
    // WalkMenu only steps the board rightwards until the index matches, so a number the selector
    // never shows would keep it tapping.
    if (plan.board < 0 || plan.board > 2) {
        why = "--board takes 0, 1 or 2";
        return false;
    }
    return true;
}

bool MenuRobot::Visible(const std::string& name) const {
    return device_.Find(name) != nullptr;
}

bool MenuRobot::TapOn(const std::string& name) {
    platform::GameObject* o = device_.Find(name);
    auto* rect = o ? o->GetComponent<platform::RectTransform>() : nullptr;
    // Nothing is recorded on a failed tap, so the interval does not restart and the next Tick may
    // try again.
    if (!rect) return false;
    const platform::Rect r = rect->ScreenRect();
    device_.input.PushTap({r.x + r.width / 2, r.y + r.height / 2});
    lastTapFrame_ = device_.time.frameCount;
    lastTapTime_ = device_.time.unscaledTime;
    ++taps_;
    return true;
}

void MenuRobot::Tick() {
    if (lastTapFrame_ == device_.time.frameCount) return;  // the last tap is not handled yet
    // Unscaled time runs on while game time is stopped. The last tap starts at -0.25, so at time 0
    // the difference is exactly 0.25 and the first tap may go out.
    if (device_.time.unscaledTime - lastTapTime_ < TAP_INTERVAL) return;
    if (const MainMenuUI* menu = device_.FindObjectOfType<MainMenuUI>()) {
        WalkMenu(*menu);
        return;
    }
    // In a match: back in the menu afterwards, the robot does not go looking for another.
    if (GameManager::instance.Get().Get()) started_ = true;
    if (leaveAfterMatch_ && !left_) LeaveEndedMatch();
}

void MenuRobot::WalkMenu(const MainMenuUI& menu) {
    if (started_) return;
    // A menu without a fader or image counts as faded in.
    if (menu.fader && menu.fader->img && menu.fader->img->color.a > 0.05f) return;  // still dark
    const std::string t = ThemePrefix(plan_.theme);
    if (Visible("MainMenuPanel")) {
        const int card = CardOf(MainMenuUI::selectedMode.Get());
        const int want = CardOf(plan_.theme);
        if (card != want) {
            TapOn(card > want ? "LeftThemeButton" : "RightThemeButton");
        } else {
            TapOn("PlayButton");
        }
        // Sent back to the start of the menu (the host left the room): the way in again.
        quickMatchAsked_ = false;
        return;
    }
    if (plan_.online) {
        WalkLobby(t);
        return;
    }
    if (!Visible(t + "PlayerSelection")) {
        TapOn(t + "VsComputerButton");
        return;
    }
    const int party = GameManager::selectedPartyIndex.Get();
    if (party != plan_.party) {
        if (plan_.theme == MainMenuUI::Mode::Political) {
            TapOn("PoliticalParty" + std::to_string(plan_.party));
        } else {
            // Filmy has no button per party and is stepped: from 1 to a planned 4 takes three
            // right taps, one per pass.
            TapOn(party > plan_.party ? "FilmyLeftSelect" : "FilmyRightSelect");
        }
    } else if (menu.buttonIndex != plan_.board) {
        TapOn(t + "BoardRightButton");
    } else if (!countChosen_) {
        // After the board: the count buttons take the board the selector shows.
        countChosen_ = TapOn(t + "P" + std::to_string(plan_.players) + "Button");
    } else {
        // Stays false when the button is not found, so the next pass tries again; once true,
        // WalkMenu does nothing more.
        started_ = TapOn(t + "StartGameButton");
    }
}

void MenuRobot::WalkLobby(const std::string& t) {
    platform::GameObject* panel = device_.Find(t + "Lobby");
    if (!panel) {
        TapOn(t + "Online" + std::to_string(plan_.players) + "PButton");
        return;
    }
    if (!Visible(t + "RoomPanel")) {
        // QUICK MATCH does nothing until the lobby has heard the service's room list.
        const Lobby* lobby = panel->GetComponent<Lobby>();
        if (!quickMatchAsked_ && lobby && lobby->roomListReceived) {
            // Remembered only when the tap was queued, so that the wait for a room does not press
            // the button again.
            quickMatchAsked_ = TapOn(t + "QuickMatchButton");
        }
        return;
    }
    // The waiting room: the host starts once everybody is in; a member waits for the host.
    const platform::net::NetworkClient& client = platform::net::NetworkClient::Of(device_);
    const platform::net::Room* room = client.CurrentRoom();
    if (!client.IsMasterClient() || !room ||
        static_cast<int>(client.PlayerList().size()) < room->maxPlayers) {
        return;
    }
    // Does not set started_: Tick does that once a match exists, and until then the tap is
    // repeated at the usual interval.
    TapOn(t + "RoomStartButton");
}

void MenuRobot::LeaveEndedMatch() {
    GameManager* gm = GameManager::instance.Get().Get();
    if (!gm || !gm->gameOver) return;
    for (platform::Button* b : gm->exitButtonArray) {
        // The first button that can be pressed wins; empty entries and disabled buttons are passed
        // over, and with none ready a later Tick looks again.
        if (b && b->IsInteractable()) {
            left_ = TapOn(b->gameObject().name);
            return;
        }
    }
}
