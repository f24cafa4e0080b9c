#pragma once

// The ids of the board game's eight achievements, as the game's events post them. Their titles,
// unlock keys and flag positions are set up with the achievement manager in the start scene.
namespace achievement_ids {

// The game is opened for the first time on the device.
inline constexpr const char* FIRST_LAUNCH = "firstLaunch";
// A match is played to its result.
inline constexpr const char* FIRST_MATCH = "firstMatch";
// A player of this device finishes a match first.
inline constexpr const char* FIRST_WIN = "firstWin";
// A player of this device sends a rival's token back to its yard.
inline constexpr const char* FIRST_CAPTURE = "firstCapture";
// The players of this device have sent CAPTURES_FOR_YARD_KEEPER rival tokens home in all.
inline constexpr const char* YARD_KEEPER = "yardKeeper";
// A win in the election theme.
inline constexpr const char* ELECTION_WIN = "electionWin";
// A win in the film theme.
inline constexpr const char* FILM_WIN = "filmWin";
// A win in a match of four seats.
inline constexpr const char* FULL_TABLE_WIN = "fullTableWin";

inline constexpr int CAPTURES_FOR_YARD_KEEPER = 25;

}  // namespace achievement_ids
