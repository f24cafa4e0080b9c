#pragma once

#include "rules/board_rules.h"
#include "rules/match_types.h"

// Where the board's squares lie: the classic cross on a 15 x 15 grid. The scene builder places
// the squares by it and the artwork draws the board from it, so the two always agree.
namespace board {

// Side of one square in world units.
constexpr float CELL = 2.0f;

// A place on the 15 x 15 grid of the cross, by column (left to right) and row (top to bottom);
// grid cell (7, 7) is the centre of the board.
struct GridCell {
    float col, row;
};
// Where a square lies on the grid. A goal sits between the grid's cells, on its colour's side
// of the centre.
GridCell CellOf(const rules::BoardSquare& square);
// Where a colour's yard slot (0..3) lies on the grid.
GridCell YardSlotCell(PlayerType colour, int slot);

}  // namespace board
