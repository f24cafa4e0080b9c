/*
 * Runs one match as a small state machine: TakeValue accepts a die value while one is awaited,
 * MoveToken plays it, and PassTurn hands on to the next seat. Calls that do not suit the current
 * phase are ignored, so a repeated or late input changes nothing. The board is held as each seat's
 * token positions, with current_ pointing into the seats in turn order. Moves are recorded as they
 * are played, and the match ends when a seat finishes or at most one is left.
 */
#include "rules/match_state.h"

#include <algorithm>
#include <utility>

namespace rules {

bool MatchState::Seat::Finished() const {
    return std::all_of(positions.begin(), positions.end(), [](int p) { return p == GOAL; });
}

// A start index outside the seats falls back to the first, and with fewer than two seats the match
// is over from the outset.
MatchState::MatchState(std::vector<PlayerType> colours, int startIndex)
    : current_(startIndex >= 0 && startIndex < static_cast<int>(colours.size()) ? startIndex : 0),
      phase_(colours.size() >= 2 ? Phase::AwaitingValue : Phase::Over) {
    for (PlayerType c : colours) seats_.push_back(Seat{c});
}

std::vector<PlayerType> MatchState::SeatsOf(int seats) {
    using enum PlayerType;
    switch (seats) {
        case 2:
            // The two sit half a lap apart, at start squares 0 and 26.
            return {RED, YELLOW};
        case 3:
            return {RED, GREEN, YELLOW};
        case 4:
            return {RED, GREEN, YELLOW, BLUE};
        default:
            return {};
    }
}

// YELLOW comes second so that members 1 to n get the same colours as SeatsOf(n) for two, three or
// four seats.
PlayerType MatchState::ColourOfMember(int64_t number) {
    switch (number) {
        case 1:
            return PlayerType::RED;
        case 2:
            return PlayerType::YELLOW;
        case 3:
            return PlayerType::GREEN;
        default:
            return PlayerType::BLUE;
    }
}

std::optional<PlayerType> MatchState::currentColour() const {
    // After a leave that ends the match, current_ may point past the remaining seat.
    if (current_ < 0 || current_ >= static_cast<int>(seats_.size())) return std::nullopt;
    return seats_[current_].colour;
}

int MatchState::Find(PlayerType colour) const {
    for (size_t i = 0; i < seats_.size(); ++i) {
        if (seats_[i].colour == colour) return static_cast<int>(i);
    }
    return -1;
}

std::vector<TokenAt> MatchState::Tokens() const {
    std::vector<TokenAt> tokens;
    for (const Seat& s : seats_) {
        for (int p : s.positions) tokens.push_back({s.colour, p});
    }
    return tokens;
}

int MatchState::StepsToEnemyInReach(PlayerType colour) const {
    const int i = Find(colour);
    if (i < 0) return -1;
    const std::vector<TokenAt> tokens = Tokens();
    for (int p : seats_[i].positions) {
        // The first token in token order with an enemy in reach decides, even if a later token has
        // a nearer one.
        if (const int d = StepsToNextEnemy(colour, p, tokens); d != -1) return d;
    }
    return -1;
}

void MatchState::PassTurn() {
    // At most one lap past seats that have finished.
    const int n = static_cast<int>(seats_.size());
    for (int tries = 0; tries < n; ++tries) {
        current_ = (current_ + 1) % n;
        if (!seats_[current_].Finished()) break;
    }
    phase_ = Phase::AwaitingValue;
}

// Each accepted value counts as a roll, even when no token can use it and the turn passes at once.
// A single possible move is played without asking; with several and no automatic play, the match
// waits in Choosing for MoveToken.
void MatchState::TakeValue(int value, bool automatic) {
    if (phase_ != Phase::AwaitingValue) return;
    value_ = value;
    ++rollsPlayed_;
    const auto movable = MovableTokens(seats_[current_].positions, value);
    const int count = static_cast<int>(std::count(movable.begin(), movable.end(), true));
    if (count == 0) {
        PassTurn();
        return;
    }
    phase_ = Phase::Choosing;
    if (automatic) {
        PlayAutomatically();
    } else if (count == 1) {
        MoveToken(
            static_cast<int>(std::find(movable.begin(), movable.end(), true) - movable.begin()) +
            1);
    }
}

bool MatchState::MayMove(int tokenId) const {
    return phase_ == Phase::Choosing && tokenId >= 1 && tokenId <= TOKENS_PER_PLAYER &&
           CanMove(seats_[current_].positions[tokenId - 1], value_);
}

void MatchState::MoveToken(int tokenId) {
    if (!MayMove(tokenId)) return;
    Seat& seat = seats_[current_];
    int& position = seat.positions[tokenId - 1];
    Move move{seat.colour, tokenId, position, *Destination(position, value_), 0};
    // Noted now because position is a reference into the seat and is overwritten below. The
    // capture test also needs the token's old position.
    const bool fromYard = position == YARD;
    if (!fromYard && CapturesOnLanding(seat.colour, position, value_, Tokens())) {
        const int square = TrackIndex(seat.colour, move.to);
        for (Seat& other : seats_) {
            if (other.colour == seat.colour) continue;
            for (int& p : other.positions) {
                // Every enemy token on the square goes back, so two GREEN tokens there make
                // captured 2. The square is a real track index here, so tokens in yards or home
                // columns cannot match.
                if (TrackIndex(other.colour, p) == square) {
                    p = YARD;
                    ++move.captured;
                }
            }
        }
    }
    position = move.to;
    moves_.push_back(move);
    // Out of the yard, a six, a capture or a token home: the same seat rolls again. The first
    // seat to bring its last token home ends the match.
    if (seat.Finished()) {
        winner_ = seat.colour;
        phase_ = Phase::Over;
        return;
    }
    phase_ = Phase::AwaitingValue;
    // Returning here leaves current_ unchanged, which is what gives the same seat another roll.
    if (fromYard || value_ == 6 || move.captured > 0 || move.to == GOAL) return;
    PassTurn();
}

// Returns a token id from 1 up, or 0 when there is nothing to choose. With a six, the first token
// in the yard wins over any on the path; otherwise the earliest token that can move is taken.
int MatchState::AutomaticChoice() const {
    if (phase_ != Phase::Choosing) return 0;
    const Seat& seat = seats_[current_];
    int best = 0;
    int bestScore = 0;
    for (int k = 0; k < TOKENS_PER_PLAYER; ++k) {
        if (!CanMove(seat.positions[k], value_)) continue;
        const int score = seat.positions[k] == YARD ? 50 : 25;
        // Ties keep the earlier token.
        if (score > bestScore) {
            best = k + 1;
            bestScore = score;
        }
    }
    return best;
}

void MatchState::PlayAutomatically() {
    if (const int token = AutomaticChoice(); token > 0) MoveToken(token);
}

void MatchState::Leave(PlayerType colour) {
    const int index = Find(colour);
    if (index < 0) return;
    const bool wasCurrent = index == current_;
    seats_.erase(seats_.begin() + index);
    if (seats_.size() <= 1) {
        phase_ = Phase::Over;
        return;
    }
    if (!wasCurrent) {
        // Keeps current_ on the same seat after the erase: if seat 0 leaves while seat 2 plays,
        // that seat is now at 1. Its phase stays, so a pending choice still stands.
        if (index < current_) --current_;
        return;
    }
    // The erase has moved the following seat into this index, and after the last seat play goes
    // round to the first. The leaver's value is dropped by waiting for a new one.
    current_ = index < static_cast<int>(seats_.size()) ? index : 0;
    phase_ = Phase::AwaitingValue;
}

}  // namespace rules
