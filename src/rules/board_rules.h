#pragma once

// The rules of the board on plain numbers, with no scene: where each colour starts and turns
// off, which squares are safe, how a token steps along its path, which tokens may move with a
// die value, and how far the next enemy is.
//
// A token's position along its own colour's path is -1 in its yard, 0 on its start square, 50 on
// its entrance square, 51..55 in its home column and 56 on its goal. The track squares are
// numbered 0..51 in the direction of play, 0 being RED's start square.

#include <array>
#include <cstdint>
#include <optional>
#include <span>  // Required for: std::span [StepsToNextEnemy, CapturesOnLanding]
#include <vector>

#include "rules/match_types.h"

namespace rules {

constexpr int TRACK_LENGTH = 52;
constexpr int HOME_LENGTH = 5;

constexpr int YARD = -1;
constexpr int START = 0;
constexpr int ENTRANCE = 50;
constexpr int GOAL = ENTRANCE + HOME_LENGTH + 1;

// The only die value that brings a token out of its yard.
constexpr int LEAVE_YARD_VALUE = 6;
// How far ahead an enemy counts as within reach: the largest die value.
constexpr int REACH = 6;

// The safe squares, by track index: the four start squares and the star eight steps after each.
constexpr std::array<int, 8> SAFE_SQUARES = {0, 8, 13, 21, 26, 34, 39, 47};

// The track index of a colour's start square.
int StartSquare(PlayerType colour);
// The track index of a colour's entrance square, the last before its home column.
int EntranceSquare(PlayerType colour);
// Whether a track square is safe; false for any number that is not a track index.
bool IsSafeSquare(int trackIndex);
// The track square after a track square, 51 leading round to 0.
int NextTrackSquare(int trackIndex);
// The track index under a position along a colour's path; -1 for the yard, the home column, the
// goal and anything that is not a position.
int TrackIndex(PlayerType colour, int position);

// A square of the board as such, whoever stands on it: a track square, one of a colour's home
// column squares (step 1..5), or a colour's goal.
struct BoardSquare {
    enum class Kind : int8_t { none, track, home, goal };
    Kind kind = Kind::none;
    int index = -1;                        // the track index, or the home column step
    PlayerType colour = PlayerType::BLUE;  // whose home column or goal

    bool operator==(const BoardSquare&) const = default;
    explicit operator bool() const { return kind != Kind::none; }
};

BoardSquare TrackSquare(int index);
BoardSquare HomeSquare(PlayerType colour, int step);
BoardSquare GoalSquare(PlayerType colour);
// The square at a position along a colour's path; none for the yard or a number off the path.
BoardSquare SquareAt(PlayerType colour, int position);
// The position along a colour's path of a square; -1 when the colour never stands there
// (another colour's home column or goal, or the track square just behind its start).
int PositionOn(PlayerType colour, const BoardSquare& square);
// The square a token of a colour steps to from a square: its own entrance turns into its home
// column, every other track square leads on along the track, and a goal leads nowhere.
BoardSquare NextSquare(const BoardSquare& square, PlayerType colour);

// The position one step further along a path: out of the yard onto the start square, along the
// track, up the home column and onto the goal; none after the goal.
std::optional<int> NextPosition(int position);
// Where a token at a position comes to rest with a die value; none when it cannot move (a yard
// needs a six, which puts the token on its start square; nothing runs past the goal).
std::optional<int> Destination(int position, int value);
bool CanMove(int position, int value);
// The positions a move passes through, its landing last; empty when the token cannot move.
std::vector<int> MovePath(int position, int value);
// Which of a seat's tokens, given by their positions in token order, may move with a value.
std::array<bool, TOKENS_PER_PLAYER> MovableTokens(
    const std::array<int, TOKENS_PER_PLAYER>& positions, int value);

// A token somewhere on the board: its colour and its position along that colour's path.
struct TokenAt {
    PlayerType colour;
    int position;
};

// The steps 1..REACH along the track from a token of a colour at a position to the nearest square
// that holds a token of another colour, or -1. The walk follows the track round past the token's
// own entrance and never turns into a home column; a token in its yard, home column or goal has
// no enemy in reach. Safe squares are not looked at.
int StepsToNextEnemy(PlayerType colour, int position, std::span<const TokenAt> tokens);
// Whether a move of a token of a colour from a position with a value lands on a square where it
// captures: a track square that is not safe and holds a token of another colour.
bool CapturesOnLanding(PlayerType colour, int position, int value, std::span<const TokenAt> tokens);

}  // namespace rules
