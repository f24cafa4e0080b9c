/*
 * Translates tokens from the squares they stand on into path positions; both collecting functions
 * go through PathPosition, so they agree on what counts as the yard.
 */
#include "match/board_positions.h"

#include "match/node.h"
#include "match/player.h"

int PathPosition(const Token& token) {
    const Node* square = token.GetParentNodeComponent();
    if (!square) return rules::YARD;
    const int pos = rules::PositionOn(token.tokenType, square->square);
    return pos < 0 ? rules::YARD : pos;
}

std::array<int, TOKENS_PER_PLAYER> SeatPositions(const Player& seat) {
    std::array<int, TOKENS_PER_PLAYER> positions{};
    for (int k = 0; k < TOKENS_PER_PLAYER; ++k) positions[k] = PathPosition(seat.tokens[k]);
    return positions;
}

std::vector<rules::TokenAt> BoardTokens(const std::vector<std::shared_ptr<Player>>& seats) {
    std::vector<rules::TokenAt> tokens;
    for (const auto& seat : seats) {
        // An empty seat adds no entries, so an index in the result does not identify a seat.
        if (!seat) continue;
        for (const Token& t : seat->tokens) tokens.push_back({t.tokenType, PathPosition(t)});
    }
    return tokens;
}
