#pragma once

#include <string>
#include <string_view>

#include "rules/board_rules.h"
#include "rules/match_types.h"

// How the squares of the board are named: T0..T51 along the direction of play (T0 is RED's
// start square, GREEN's is T13, YELLOW's T26, BLUE's T39), H-<COLOUR>-1..5 up a home column and
// G-<COLOUR> for a goal; yard slots are Y-<COLOUR>-1..4. Positions along a colour's path are
// those of rules/board_rules.h. The names are for people, records and tests: the rules work on
// the numbers.
namespace squares {

constexpr int TRACK_SQUARES = rules::TRACK_LENGTH;
constexpr int HOME_SQUARES = rules::HOME_LENGTH;
constexpr int GOAL_POSITION = rules::GOAL;

using rules::EntranceSquare;
using rules::StartSquare;

std::string TrackName(int index);
std::string HomeName(PlayerType colour, int step);  // step 1..5
std::string GoalName(PlayerType colour);
std::string YardName(PlayerType colour, int slot);  // slot 1..4
// The name of a square of the board ("" for none).
std::string NameOf(const rules::BoardSquare& square);
// The square with that name; none for a yard slot or a name that is no square.
rules::BoardSquare SquareNamed(std::string_view name);
// The square at a position along a colour's path ("yard" for -1).
std::string SquareNameAt(PlayerType colour, int pos);
// The position along a colour's path of the square with that name; -1 for a yard slot or a
// name that is not on the colour's path.
int PositionOf(PlayerType colour, std::string_view squareName);

}  // namespace squares
