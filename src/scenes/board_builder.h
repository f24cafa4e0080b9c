#pragma once

#include <array>
#include <string>

#include "match/match_types.h"
#include "platform/device.h"

class Node;
class SpawnNode;

// The classic cross: 52 track squares, a home column of 5 squares and a goal per colour, and
// four yard slots per colour. Squares are named T0..T51 along the direction of play (T0 is
// RED's start square), H-<COLOUR>-1..5 up a home column and G-<COLOUR> for a goal; yard slots
// are Y-<COLOUR>-1..4.
namespace board {

constexpr int TRACK_SQUARES = 52;
constexpr int HOME_SQUARES = 5;
// Side of one square in world units.
constexpr float CELL = 2.0f;
// The safe squares: the four start squares and the star eight steps after each.
constexpr std::array<int, 8> SAFE_SQUARES = {0, 8, 13, 21, 26, 34, 39, 47};

// The track index of a colour's start square: RED 0, GREEN 13, YELLOW 26, BLUE 39.
int StartSquare(PlayerType colour);
// The track index of a colour's entrance square, the last before its home column.
int EntranceSquare(PlayerType colour);
std::string TrackName(int index);
std::string HomeName(PlayerType colour, int step);  // step 1..5
std::string GoalName(PlayerType colour);
std::string YardName(PlayerType colour, int slot);  // slot 1..4
// The square a token stands on, by its position along its own path: -1 in the yard, 0..50 on
// the track, 51..55 in the home column, 56 on the goal.
std::string SquareNameAt(PlayerType colour, int pos);

struct Graph {
    platform::GameObject* root = nullptr;
    std::array<Node*, TRACK_SQUARES> track{};
    std::array<std::array<Node*, HOME_SQUARES>, 4> home{};  // by PlayerType
    std::array<Node*, 4> goal{};                            // by PlayerType
    std::array<std::array<SpawnNode*, 4>, 4> yards{};       // by PlayerType, slot order
};

// Builds the graph under parent: squares with their links, safe flags, tap colliders, hidden
// renderers with a highlight material, and the stack layout template.
Graph Build(platform::Device& device, platform::Transform* parent = nullptr);

// The template of the layouts of 2..16 tokens that share a square: child k - 2 holds k points.
platform::Prefab StackLayoutTemplate();

}  // namespace board
