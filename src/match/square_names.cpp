/*
 * Converts between squares, positions along a colour's path and their text names. Names are built
 * by the small functions, and parsing reuses the same prefixes, so a change of format has to be
 * made on both sides. Position lookups go through the board rules in either direction.
 */
#include "match/square_names.h"

#include <charconv>

namespace squares {

namespace {

// The whole of digits as a number, or -1.
int Number(std::string_view digits) {
    // Text must be consumed to its end: "13" gives 13, while "13x" and empty text give -1.
    int v = -1;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    return (ec == std::errc() && p == digits.data() + digits.size()) ? v : -1;
}

}  // namespace

std::string TrackName(int index) {
    return "T" + std::to_string(index);
}

std::string HomeName(PlayerType colour, int step) {
    return std::string("H-") + ToString(colour) + "-" + std::to_string(step);
}

std::string GoalName(PlayerType colour) {
    return std::string("G-") + ToString(colour);
}

std::string YardName(PlayerType colour, int slot) {
    return std::string("Y-") + ToString(colour) + "-" + std::to_string(slot);
}

std::string NameOf(const rules::BoardSquare& square) {
    switch (square.kind) {
        case rules::BoardSquare::Kind::track:
            return TrackName(square.index);
        case rules::BoardSquare::Kind::home:
            return HomeName(square.colour, square.index);
        case rules::BoardSquare::Kind::goal:
            return GoalName(square.colour);
        case rules::BoardSquare::Kind::none:
            break;
    }
    return "";
}

rules::BoardSquare SquareNamed(std::string_view name) {
    // A lone "T" has no number and falls through to the colour names, matching none of them.
    if (name.size() > 1 && name[0] == 'T') return rules::TrackSquare(Number(name.substr(1)));
    for (PlayerType colour : ALL_COLOURS) {
        const std::string home = std::string("H-") + ToString(colour) + "-";
        // For "H-RED-3" the prefix "H-RED-" matches and leaves "3" as the step. A goal name, in
        // contrast, must match in full.
        if (name.starts_with(home))
            return rules::HomeSquare(colour, Number(name.substr(home.size())));
        if (name == GoalName(colour)) return rules::GoalSquare(colour);
    }
    return {};
}

std::string SquareNameAt(PlayerType colour, int pos) {
    // Every negative position reads as the yard, before the board rules are asked.
    if (pos < 0) return "yard";
    return NameOf(rules::SquareAt(colour, pos));
}

int PositionOf(PlayerType colour, std::string_view name) {
    return rules::PositionOn(colour, SquareNamed(name));
}

}  // namespace squares
