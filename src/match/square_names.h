#pragma once

#include <string>
#include <string_view>

#include "match/match_types.h"

// How the squares of the board are named: T0..T51 along the direction of play (T0 is RED's
// start square, GREEN's is T13, YELLOW's T26, BLUE's T39), H-<COLOUR>-1..5 up a home column and
// G-<COLOUR> for a goal; yard slots are Y-<COLOUR>-1..4. A token's position along its own path
// is -1 in the yard, 0 on its start square, 50 on its entrance square, 51..55 in its home
// column and 56 on its goal.
namespace squares {

constexpr int TRACK_SQUARES = 52;
constexpr int HOME_SQUARES = 5;
constexpr int GOAL_POSITION = 56;

// The track index of a colour's start square.
int StartSquare(PlayerType colour);
// The track index of a colour's entrance square, the last before its home column.
int EntranceSquare(PlayerType colour);
std::string TrackName(int index);
std::string HomeName(PlayerType colour, int step);  // step 1..5
std::string GoalName(PlayerType colour);
std::string YardName(PlayerType colour, int slot);  // slot 1..4
// The square at a position along a colour's path ("yard" for -1).
std::string SquareNameAt(PlayerType colour, int pos);
// The position along a colour's path of the square with that name; -1 for a yard slot or a
// name that is not on the colour's path.
int PositionOf(PlayerType colour, std::string_view squareName);

}  // namespace squares
