#pragma once

#include <cstdint>

#include "rules/match_types.h"  // Required for: GameMode

// The theme on the menu's carousel. It picks the match scene, the words of the results and the
// lobby's room names; Cricket is shown but has no play menu.
enum class MatchTheme : int32_t { Filmy = 0, Political = 1, Cricket = 2 };

// The seat count of the coming match: always 2..4 (above 4 stores 4, below 3 stores 2).
class PlayerCount {
  public:
    // Implicit: the count is written from plain ints.
    PlayerCount(int value = 4) { *this = value; }
    PlayerCount& operator=(int value) {
        value_ = value > 4 ? 4 : (value < 3 ? 2 : value);
        return *this;
    }
    operator int() const { return value_; }

  private:
    int value_ = 4;
};

// What the menu, the lobby and the command line decide before a match scene loads, and what
// the match leaves behind for the menu it returns to. One record per device: a fresh device
// starts from these values.
struct MatchSettings {
    // The board look, 0..2.
    int selectedBoard = 2;
    PlayerCount numberOfPlayers;
    GameMode gameMode = GameMode::online;
    // The timed variant and the turn-limited variant; at most one is set.
    bool isFirstVariant = false;
    bool isSecondVariant = false;
    // The user's party, and online the party each colour wears (-1: none chosen).
    int selectedPartyIndex = -1;
    int redPartyIndex = -1;
    int yellowPartyIndex = -1;
    int greenPartyIndex = -1;
    int bluePartyIndex = -1;
    MatchTheme theme = MatchTheme::Filmy;
    // Set by a match before it returns to the menu: open the lobby, or the party selection.
    bool startInLobby = false;
    bool startInPartySelect = false;

    // The current device's record.
    static MatchSettings& Current();
    // Puts the current device's record back to a fresh one.
    static void Reset() { Current() = MatchSettings{}; }
};

// One field of the current device's record, under the name a class has always given it
// (GameManager::selectedBoard, MainMenuUI::selectedMode): reads and writes go to the field.
template <auto Field>
class MatchSetting;

template <class T, T MatchSettings::*Field>
class MatchSetting<Field> {
  public:
    T& Get() const { return MatchSettings::Current().*Field; }
    operator T&() const { return Get(); }
    const MatchSetting& operator=(T value) const {
        Get() = value;
        return *this;
    }
    // Puts the field back to a fresh record's value.
    void Reset() const { Get() = MatchSettings{}.*Field; }
};

// The player count reads as a plain int (std::min, comparisons); writes keep it in 2..4.
template <>
class MatchSetting<&MatchSettings::numberOfPlayers> {
  public:
    int Get() const { return MatchSettings::Current().numberOfPlayers; }
    operator int() const { return Get(); }
    const MatchSetting& operator=(int value) const {
        MatchSettings::Current().numberOfPlayers = value;
        return *this;
    }
    void Reset() const {
        MatchSettings::Current().numberOfPlayers = MatchSettings{}.numberOfPlayers;
    }
};
