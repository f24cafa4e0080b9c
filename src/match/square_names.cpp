/*
 * Converts between positions on a colour's path and the names of squares. Positions count from the
 * colour's own start square, so both directions shift by StartSquare and wrap at TRACK_SQUARES.
 * SquareNameAt goes from position to name, and PositionOf reads a name back for the same colour.
 */
#include "match/square_names.h"

#include <charconv>

namespace squares {

int StartSquare(PlayerType colour) {
    switch (colour) {
        case PlayerType::RED:
            return 0;
        case PlayerType::GREEN:
            return 13;
        case PlayerType::YELLOW:
            return 26;
        case PlayerType::BLUE:
            return 39;
    }
    return 0;
}

// For GREEN this is (13 + 50) % 52 = 11, so T11 is its last track square and T12 is not on its
// path.
int EntranceSquare(PlayerType colour) { return (StartSquare(colour) + 50) % TRACK_SQUARES; }

std::string TrackName(int index) { return "T" + std::to_string(index); }

std::string HomeName(PlayerType colour, int step) {
    return std::string("H-") + ToString(colour) + "-" + std::to_string(step);
}

std::string GoalName(PlayerType colour) { return std::string("G-") + ToString(colour); }

std::string YardName(PlayerType colour, int slot) {
    return std::string("Y-") + ToString(colour) + "-" + std::to_string(slot);
}

std::string SquareNameAt(PlayerType colour, int pos) {
    if (pos < 0) return "yard";
    if (pos <= 50) return TrackName((StartSquare(colour) + pos) % TRACK_SQUARES);
    // Positions 51..55 become steps 1..5, so 53 gives step 3.
    if (pos < GOAL_POSITION) return HomeName(colour, pos - 50);
    return GoalName(colour);
}

int PositionOf(PlayerType colour, std::string_view name) {
    auto number = [](std::string_view digits) {
        int v = -1;
        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        // The digits must fill the whole rest of the name: "7x" or nothing at all gives -1.
        return (ec == std::errc() && p == digits.data() + digits.size()) ? v : -1;
    };
    if (name.size() > 1 && name[0] == 'T') {
        const int index = number(name.substr(1));
        if (index < 0 || index >= TRACK_SQUARES) return -1;
        // Adding 52 first keeps the remainder from going negative: T5 for BLUE is (5 - 39 + 52) %
        // 52 = 18.
        const int pos = (index - StartSquare(colour) + TRACK_SQUARES) % TRACK_SQUARES;
        // 51 is the square just behind the start, which this colour turns off the track before
        // reaching.
        return pos <= 50 ? pos : -1;
    }
    const std::string home = std::string("H-") + ToString(colour) + "-";
    if (name.starts_with(home)) {
        const int step = number(name.substr(home.size()));
        return step >= 1 && step <= HOME_SQUARES ? 50 + step : -1;
    }
    if (name == GoalName(colour)) return GOAL_POSITION;
    return -1;
}

}  // namespace squares
