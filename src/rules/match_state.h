#pragma once

// An online match on plain numbers: the seats in turn order with their tokens' positions, whose
// turn it is, what the turn waits for, and the die values played. It follows the turn engine's
// rules exactly (a lone movable token moves at once, a six, a capture or a token reaching its goal
// gives another roll, the first seat to finish ends the match), so that the room service's
// referee holds the same board as every device of the room.

#include <array>
#include <optional>
#include <vector>

#include "rules/board_rules.h"
#include "rules/match_types.h"

namespace rules {

class MatchState {
  public:
    enum class Phase : uint8_t { AwaitingValue, Choosing, Over };
    struct Seat {
        PlayerType colour = PlayerType::RED;
        std::array<int, TOKENS_PER_PLAYER> positions{YARD, YARD, YARD, YARD};
        bool Finished() const;
    };
    // What a move did, for the caller's log.
    struct Move {
        PlayerType colour = PlayerType::RED;
        int tokenId = 0;
        int from = YARD;
        int to = YARD;
        int captured = 0;  // tokens of other colours sent back to their yards
    };

    MatchState() = default;
    // The seats in turn order, all tokens in their yards; the turn starts at that index (0 for an
    // index outside the seats, as the match does).
    MatchState(std::vector<PlayerType> colours, int startIndex);

    // The seat lists of a match of that many seats, in turn order (2, 3 or 4; empty otherwise).
    static std::vector<PlayerType> SeatsOf(int seats);
    // The colour of the member with that 1-based number in the host's set-up: 1 RED, 2 YELLOW,
    // 3 GREEN, any other BLUE.
    static PlayerType ColourOfMember(int64_t number);

    Phase phase() const { return phase_; }
    const std::vector<Seat>& seats() const { return seats_; }
    int currentIndex() const { return current_; }
    std::optional<PlayerType> currentColour() const;
    int rollsPlayed() const { return rollsPlayed_; }
    int value() const { return value_; }
    std::optional<PlayerType> winner() const { return winner_; }
    const std::vector<Move>& moves() const { return moves_; }
    bool Has(PlayerType colour) const { return Find(colour) >= 0; }

    // Every token in play, for the enemy and capture rules.
    std::vector<TokenAt> Tokens() const;
    // The steps to the nearest enemy in reach from the first of the seat's tokens (in token
    // order) that sees one, or -1: what the die's bias looks at.
    int StepsToEnemyInReach(PlayerType colour) const;

    // A die value (1..6) for the current seat while a value is awaited: with no token able to
    // move the turn passes, a lone movable token moves at once, and an automatic value (the
    // host's roll for an idle seat) moves the automatic choice at once.
    void TakeValue(int value, bool automatic);
    // True when the current seat's token (1..4) may move with the value now, while a choice is
    // awaited.
    bool MayMove(int tokenId) const;
    // Moves the current seat's token; MayMove must hold.
    void MoveToken(int tokenId);
    // The token the automatic choice moves (a token out of the yard on a six, otherwise the first
    // that may move), or 0.
    int AutomaticChoice() const;
    // The host's automatic choice for a seat that let its time run out.
    void PlayAutomatically();
    // A seat leaves the match: its tokens go, and if it was the current seat the turn passes to
    // the seat that followed it. With one seat left the match is over.
    void Leave(PlayerType colour);

  private:
    int Find(PlayerType colour) const;
    void PassTurn();

    std::vector<Seat> seats_;
    int current_ = 0;
    Phase phase_ = Phase::Over;
    int rollsPlayed_ = 0;
    int value_ = 0;
    std::optional<PlayerType> winner_;
    std::vector<Move> moves_;
};

}  // namespace rules
