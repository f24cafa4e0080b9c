#pragma once

#include <optional>

#include "match/match_events.h"
#include "platform/device.h"
#include "ui/main_menu_ui.h"

// Turns what happens in the game into achievements: the first launch, and, from the matches of
// the device, the first match played to its result, captures, wins, wins per theme and wins
// against three rivals. It decides which achievement an event earns and posts its id through
// the achievement manager (and so through the portal's account manager when there is one). An
// achievement already unlocked is not posted again.
//
// "A player of this device" is the local seat against the computer and online, and every seat in
// pass-and-play, where all players share the device. A win is finishing first; the timed and
// turn-limited matches are won with the first token home, as they are played.
class AchievementEvents : public MatchListener {
  public:
    // The store's counter of the rival tokens the players of this device have sent home.
    static constexpr const char* CAPTURES_KEY = "Captures";

    // Listens to the device's matches until it goes.
    explicit AchievementEvents(platform::Device& device);
    ~AchievementEvents() override;
    AchievementEvents(const AchievementEvents&) = delete;
    AchievementEvents& operator=(const AchievementEvents&) = delete;

    // The start-up's question, once per run: the first launch on this device earns its
    // achievement.
    void ProgramStarted();

    void OnMatchStarted(const MatchStart& start) override;
    void OnMoveEnded(PlayerType seat, const std::vector<PlayerType>& captured) override;
    void OnSeatFinished(PlayerType seat, int place) override;
    void OnMatchEnded(const std::vector<PlayerType>& order, MatchEndReason reason) override;

  private:
    // True when a player of this device plays that seat in the present match.
    bool PlayedHere(PlayerType seat) const;
    // Posts the achievement unless it is unlocked already.
    void Earn(const char* id);
    // The stored capture count; a count that cannot be one is logged and starts again from 0.
    int StoredCaptures() const;

    platform::Device& device_;
    std::optional<MatchStart> match_;
    MainMenuUI::Mode theme_ = MainMenuUI::Mode::Political;
    bool ended_ = false;
};
