/*
 * Converts between a token's position on its own path and the squares all colours share, and
 * decides moves, captures and distances from that. A position becomes a track index by adding the
 * colour's start square and wrapping at 52; -1 stands for a position that is not on the track.
 * Destination is the one place that decides whether a token can move, and CanMove, MovePath,
 * MovableTokens and CapturesOnLanding all build on it. Nothing here keeps state, so callers pass
 * in positions and tokens each time.
 */
#include "rules/board_rules.h"

#include <algorithm>

namespace rules {

namespace {

// A path covers 51 of the 52 track squares, 0 to 50; the square just behind a colour's own start
// is left out.
bool OnTrack(int position) {
    return position >= START && position <= ENTRANCE;
}

bool IsTrackIndex(int index) {
    return index >= 0 && index < TRACK_LENGTH;
}

// Needs a real track index. Tokens in a yard, home column or goal have index -1, so a search for
// -1 would match them.
bool HoldsOtherColour(int trackIndex, PlayerType colour, std::span<const TokenAt> tokens) {
    return std::any_of(tokens.begin(), tokens.end(), [&](const TokenAt& t) {
        return t.colour != colour && TrackIndex(t.colour, t.position) == trackIndex;
    });
}

}  // namespace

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

int EntranceSquare(PlayerType colour) {
    // For GREEN this is (13 + 50) % 52 = 11, two squares behind its start.
    return (StartSquare(colour) + ENTRANCE) % TRACK_LENGTH;
}

bool IsSafeSquare(int trackIndex) {
    return std::find(SAFE_SQUARES.begin(), SAFE_SQUARES.end(), trackIndex) != SAFE_SQUARES.end();
}

int NextTrackSquare(int trackIndex) {
    return (trackIndex + 1) % TRACK_LENGTH;
}

int TrackIndex(PlayerType colour, int position) {
    if (!OnTrack(position)) return -1;
    return (StartSquare(colour) + position) % TRACK_LENGTH;
}

BoardSquare TrackSquare(int index) {
    if (!IsTrackIndex(index)) return {};
    // The colour has no meaning on the track, but it is the same each time so that two
    // BoardSquares for one track square compare equal.
    return {BoardSquare::Kind::track, index, PlayerType::BLUE};
}

BoardSquare HomeSquare(PlayerType colour, int step) {
    if (step < 1 || step > HOME_LENGTH) return {};
    return {BoardSquare::Kind::home, step, colour};
}

BoardSquare GoalSquare(PlayerType colour) {
    return {BoardSquare::Kind::goal, -1, colour};
}

BoardSquare SquareAt(PlayerType colour, int position) {
    if (OnTrack(position)) return TrackSquare(TrackIndex(colour, position));
    // Position 53 becomes step 3 of the home column.
    if (position > ENTRANCE && position < GOAL) return HomeSquare(colour, position - ENTRANCE);
    if (position == GOAL) return GoalSquare(colour);
    return {};
}

int PositionOn(PlayerType colour, const BoardSquare& square) {
    switch (square.kind) {
        case BoardSquare::Kind::track: {
            if (!IsTrackIndex(square.index)) return -1;
            // The track length is added first to keep the remainder from going negative: square 5
            // for GREEN gives (5 - 13 + 52) % 52 = 44. Square 12 gives 51, which is off GREEN's
            // path, so the answer is -1.
            const int pos = (square.index - StartSquare(colour) + TRACK_LENGTH) % TRACK_LENGTH;
            return OnTrack(pos) ? pos : -1;
        }
        case BoardSquare::Kind::home:
            if (square.colour != colour || square.index < 1 || square.index > HOME_LENGTH)
                return -1;
            return ENTRANCE + square.index;
        case BoardSquare::Kind::goal:
            return square.colour == colour ? GOAL : -1;
        case BoardSquare::Kind::none:
            break;
    }
    return -1;
}

BoardSquare NextSquare(const BoardSquare& square, PlayerType colour) {
    switch (square.kind) {
        case BoardSquare::Kind::track:
            if (!IsTrackIndex(square.index)) return {};
            // Tested before the ordinary step, since the entrance is also a track square and would
            // otherwise lead on round the track.
            if (square.index == EntranceSquare(colour)) return HomeSquare(colour, 1);
            return TrackSquare(NextTrackSquare(square.index));
        case BoardSquare::Kind::home:
            // A home column leads only its own colour on; it is the same squares for anyone.
            if (square.index == HOME_LENGTH) return GoalSquare(square.colour);
            return HomeSquare(square.colour, square.index + 1);
        case BoardSquare::Kind::goal:
        case BoardSquare::Kind::none:
            break;
    }
    return {};
}

std::optional<int> NextPosition(int position) {
    if (position < YARD || position >= GOAL) return std::nullopt;
    return position + 1;
}

std::optional<int> Destination(int position, int value) {
    if (value < 1 || value > REACH) return std::nullopt;
    if (position == YARD) {
        if (value == LEAVE_YARD_VALUE) return START;
        return std::nullopt;
    }
    // The goal needs an exact value: from 53 a 3 lands on 56, while a 4 is refused. A token
    // already on the goal can move with no value.
    if (position < START || position + value > GOAL) return std::nullopt;
    return position + value;
}

bool CanMove(int position, int value) {
    return Destination(position, value).has_value();
}

std::vector<int> MovePath(int position, int value) {
    const std::optional<int> landing = Destination(position, value);
    if (!landing) return {};
    // Leaving the yard is one step to the start square, although the value is six. On the path, 48
    // with a 4 gives 49, 50, 51, 52.
    if (position == YARD) return {*landing};
    std::vector<int> path;
    for (int p = position + 1; p <= *landing; ++p) path.push_back(p);
    return path;
}

std::array<bool, TOKENS_PER_PLAYER> MovableTokens(
    const std::array<int, TOKENS_PER_PLAYER>& positions, int value) {
    std::array<bool, TOKENS_PER_PLAYER> movable{};
    for (int k = 0; k < TOKENS_PER_PLAYER; ++k) movable[k] = CanMove(positions[k], value);
    return movable;
}

int StepsToNextEnemy(PlayerType colour, int position, std::span<const TokenAt> tokens) {
    // Only a token on the track looks ahead: from a home column the way leads only to the goal,
    // where no other colour ever stands.
    int square = TrackIndex(colour, position);
    if (square < 0) return -1;
    // A RED token on square 49 with a GREEN token on square 2 passes 50, 51, 0 and 1 and finds it
    // at 5 steps.
    for (int d = 1; d <= REACH; ++d) {
        square = NextTrackSquare(square);
        if (HoldsOtherColour(square, colour, tokens)) return d;
    }
    return -1;
}

bool CapturesOnLanding(PlayerType colour, int position, int value,
                       std::span<const TokenAt> tokens) {
    const std::optional<int> landing = Destination(position, value);
    if (!landing) return false;
    const int square = TrackIndex(colour, *landing);
    // The index test comes first, since landings in the home column or on the goal give -1.
    // Leaving the yard captures nothing, as start squares are safe.
    return square >= 0 && !IsSafeSquare(square) && HoldsOtherColour(square, colour, tokens);
}

}  // namespace rules
