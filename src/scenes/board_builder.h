#pragma once

#include <array>
#include <string>

#include "match/match_types.h"
#include "match/square_names.h"
#include "platform/device.h"

class Node;
class SpawnNode;

// The classic cross: 52 track squares, a home column of 5 squares and a goal per colour, and
// four yard slots per colour, named as in match/square_names.h.
namespace board {

using squares::TRACK_SQUARES;
using squares::HOME_SQUARES;
using squares::StartSquare;
using squares::EntranceSquare;
using squares::TrackName;
using squares::HomeName;
using squares::GoalName;
using squares::YardName;
using squares::SquareNameAt;
// Side of one square in world units.
constexpr float CELL = 2.0f;
// The safe squares: the four start squares and the star eight steps after each.
constexpr std::array<int, 8> SAFE_SQUARES = {0, 8, 13, 21, 26, 34, 39, 47};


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
