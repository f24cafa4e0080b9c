#pragma once

#include <array>
#include <string>

#include "match/board_layout.h"
#include "match/square_names.h"
#include "platform/device.h"
#include "rules/board_rules.h"
#include "rules/match_types.h"

class Node;
class SpawnNode;

// The classic cross: 52 track squares, a home column of 5 squares and a goal per colour, and
// four yard slots per colour, named as in match/square_names.h and linked as rules/board_rules.h
// has it.
namespace board {

using rules::EntranceSquare;
using rules::SAFE_SQUARES;
using rules::StartSquare;
using squares::GoalName;
using squares::HOME_SQUARES;
using squares::HomeName;
using squares::SquareNameAt;
using squares::TRACK_SQUARES;
using squares::TrackName;
using squares::YardName;
struct Graph {
    platform::GameObject* root = nullptr;
    std::array<Node*, TRACK_SQUARES> track{};
    std::array<std::array<Node*, HOME_SQUARES>, 4> home{};  // by PlayerType
    std::array<Node*, 4> goal{};                            // by PlayerType
    std::array<std::array<SpawnNode*, 4>, 4> yards{};       // by PlayerType, slot order

    // The square of the graph that is that square of the board; none for none.
    Node* At(const rules::BoardSquare& square) const;
};

// Builds the graph under parent: squares with their links, safe flags, tap colliders, hidden
// renderers with a highlight material, and the stack layout template.
Graph Build(platform::Device& device, platform::Transform* parent = nullptr);

// The template of the layouts of 2..16 tokens that share a square: child k - 2 holds k points.
platform::Prefab StackLayoutTemplate();

}  // namespace board
