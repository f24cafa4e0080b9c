#pragma once

#include <cstdint>
#include <string>

#include "platform/device.h"
#include "ui/main_menu_ui.h"

// What the menu robot sets up: a game against the computer with these choices, or (online) a
// quick match for that many players, where the room hands out the parties and the host's board.
struct MenuPlan {
    MainMenuUI::Mode theme = MainMenuUI::Mode::Political;
    int party = 2;
    int players = 4;
    int board = 0;
    bool online = false;
};

// True when the menu offers every choice of the plan; otherwise says why not.
bool IsPossible(const MenuPlan& plan, std::string& why);

// Walks the menu the way a person does, with taps at the places of the buttons on the screen:
// the theme on the carousel, Play, against the computer, the party, the board, the player count
// and Start. Online it taps the play menu's button for the player count and the lobby's QUICK
// MATCH, and in the waiting room, as its host, START once the room is full. Once the match is
// over it can leave through the end panel's exit button. It never calls the menu's operations
// itself, waits until the screen has faded in, and taps at a person's pace.
class MenuRobot {
  public:
    // Real seconds between two taps.
    static constexpr double TAP_INTERVAL = 0.25;

    MenuRobot(platform::Device& device, MenuPlan plan) : device_(device), plan_(plan) {}

    // Looks at the menu (or the ended match) and queues at most one tap for the coming frame.
    void Tick();
    // Leave the match through the end panel's exit button once it is over.
    void LeaveAfterMatch() { leaveAfterMatch_ = true; }
    // True once Start has been pressed (online: once the match has begun).
    bool started() const { return started_; }
    int taps() const { return taps_; }

  private:
    void WalkMenu(const MainMenuUI& menu);
    void WalkLobby(const std::string& theme);
    void LeaveEndedMatch();
    // True when an object of that name is active.
    bool Visible(const std::string& name) const;
    // Taps the middle of the named element on the screen; false when it is not showing.
    bool TapOn(const std::string& name);

    platform::Device& device_;
    MenuPlan plan_;
    bool started_ = false;
    bool countChosen_ = false;
    bool quickMatchAsked_ = false;
    bool leaveAfterMatch_ = false;
    bool left_ = false;
    int taps_ = 0;
    int64_t lastTapFrame_ = -1;
    double lastTapTime_ = -TAP_INTERVAL;
};
