#include "match/board_layout.h"

#include <vector>

namespace board {

namespace {

using Cell = GridCell;
constexpr int HOME_SQUARES = rules::HOME_LENGTH;
constexpr int TRACK_SQUARES = rules::TRACK_LENGTH;

// The track on a 15 x 15 grid, clockwise from RED's start square on the left arm.
std::vector<Cell> TrackCells() {
    std::vector<Cell> cells;
    auto run = [&](int c0, int r0, int dc, int dr, int n) {
        for (int i = 0; i < n; ++i) cells.push_back({float(c0 + dc * i), float(r0 + dr * i)});
    };
    run(1, 6, 1, 0, 5);    // left arm, upper row, towards the centre
    run(6, 5, 0, -1, 6);   // top arm, left column, upwards
    run(7, 0, 1, 0, 1);    // top end
    run(8, 0, 0, 1, 6);    // top arm, right column, downwards
    run(9, 6, 1, 0, 6);    // right arm, upper row, outwards
    run(14, 7, 1, 0, 1);   // right end
    run(14, 8, -1, 0, 6);  // right arm, lower row, inwards
    run(8, 9, 0, 1, 6);    // bottom arm, right column, downwards
    run(7, 14, 1, 0, 1);   // bottom end
    run(6, 14, 0, -1, 6);  // bottom arm, left column, upwards
    run(5, 8, -1, 0, 6);   // left arm, lower row, outwards
    run(0, 7, 1, 0, 1);    // left end
    run(0, 6, 1, 0, 1);    // back to the corner before RED's start
    return cells;
}

// First home square of each colour and the step towards the centre, by PlayerType.
constexpr Cell HOME_FIRST[4] = {{7, 13}, {7, 1}, {1, 7}, {13, 7}};
constexpr Cell HOME_STEP[4] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
// Centre of each colour's yard, by PlayerType.
constexpr Cell YARD_CENTRE[4] = {{2.5f, 11.5f}, {11.5f, 2.5f}, {2.5f, 2.5f}, {11.5f, 11.5f}};

}  // namespace

GridCell CellOf(const rules::BoardSquare& square) {
    const int c = static_cast<int>(square.colour);
    if (square.index < 0 && square.kind != rules::BoardSquare::Kind::goal) return {7, 7};
    switch (square.kind) {
        case rules::BoardSquare::Kind::track: {
            static const std::vector<Cell> cells = TrackCells();  // the same for every device
            if (square.index >= TRACK_SQUARES) break;
            return cells[square.index];
        }
        case rules::BoardSquare::Kind::home:
            if (square.index > HOME_SQUARES) break;
            return {HOME_FIRST[c].col + HOME_STEP[c].col * (square.index - 1),
                    HOME_FIRST[c].row + HOME_STEP[c].row * (square.index - 1)};
        case rules::BoardSquare::Kind::goal:
            return {7 - HOME_STEP[c].col * 0.75f, 7 - HOME_STEP[c].row * 0.75f};
        case rules::BoardSquare::Kind::none:
            break;
    }
    return {7, 7};
}

GridCell YardSlotCell(PlayerType colour, int slot) {
    const int c = static_cast<int>(colour);
    return {YARD_CENTRE[c].col + (slot % 2 == 0 ? -1.0f : 1.0f),
            YARD_CENTRE[c].row + (slot < 2 ? -1.0f : 1.0f)};
}

}  // namespace board
