/*
 * Creates the board as game objects and links them into a graph that can be walked square by
 * square. Build makes the whole track before linking it, then adds each colour's home column, goal
 * and yard slots, because links are looked up through Graph::At, which finds only squares already
 * made. The rules functions decide where a link leads; the code here turns the resulting
 * BoardSquare into a node pointer. The squares share one highlight material and one stack layout
 * prefab, while each has a square material of its own.
 */
#include "scenes/board_builder.h"

#include <cmath>
#include <vector>

#include "match/node.h"
#include "match/spawn_node.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace board {

namespace {

using Cell = GridCell;

// Column 7, row 7 is the world's origin. Columns grow along x and rows against z, so column 0, row
// 14 lands at (-7 * CELL, 0, -7 * CELL).
platform::Vector3 World(Cell c) {
    return {(c.col - 7) * CELL, 0, (7 - c.row) * CELL};
}

platform::MaterialPtr MakeMaterial(const std::string& name, platform::Color color) {
    auto m = std::make_shared<platform::Material>();
    m->name = name;
    m->color = color;
    return m;
}

Node* MakeSquare(platform::Device& d, platform::Transform* parent, const std::string& name,
                 platform::Vector3 position, const platform::MaterialPtr& highlight,
                 const platform::Prefab& layout) {
    platform::GameObject* o = d.CreateObject(name, parent);
    o->transform.SetPosition(position);
    auto* renderer = o->AddComponent<platform::MeshRenderer>();
    renderer->mesh = platform::MeshKind::Box;
    renderer->material = MakeMaterial(name + "-square", platform::Color(1, 1, 1, 0.5f));
    renderer->enabled = false;  // a square is drawn only while it is marked
    o->transform.localScale = {1, 1, 1};
    auto* collider = o->AddComponent<platform::BoxCollider>();
    collider->size = {CELL * 0.95f, 0.2f, CELL * 0.95f};
    auto* node = o->AddComponent<Node>();
    node->highLightMaterial = highlight;
    // The layouts cover stacks of 2 to 16 tokens, fifteen in all, and the multipliers below are
    // fifteen as well; keep the two ranges in step.
    node->stackLayoutTemplate = layout;
    // Stacked tokens shrink only as far as their fanned-out places need, so that each stays
    // readable: most for the small stacks a match makes all the time.
    node->scaleMultipliers = {0.7f,  0.65f, 0.6f,  0.45f, 0.45f, 0.42f, 0.4f, 0.4f,
                              0.35f, 0.35f, 0.32f, 0.32f, 0.3f,  0.3f,  0.3f};
    return node;
}

}  // namespace

platform::Prefab StackLayoutTemplate() {
    return {
        "StackLayout", [](platform::GameObject& root) {
            platform::Device& d = root.device();
            // The creation order fixes the child index: with k rising from 2, the five points for
            // five tokens end up under child 3.
            for (int k = 2; k <= 16; ++k) {
                platform::GameObject* layout =
                    d.CreateObject("Layout" + std::to_string(k), &root.transform);
                // k points on a ring that fans the stack out over its square: wide enough that
                // each token of a small stack keeps its own place (and its own tap), larger
                // rings for larger stacks.
                const float radius = CELL * (k <= 4 ? 0.34f : (k <= 9 ? 0.4f : 0.44f));
                for (int i = 0; i < k; ++i) {
                    // Points are spread evenly from 45 degrees on, so two tokens sit on a diagonal
                    // at 45 and 225 degrees, and four point towards the corners of the square.
                    const float a = 2 * platform::PI * i / k + platform::PI / 4;
                    platform::GameObject* p =
                        d.CreateObject("Point" + std::to_string(i), &layout->transform);
                    p->transform.localPosition = {radius * std::cos(a), 0, radius * std::sin(a)};
                }
            }
        }};
}

// A track index or home step out of range gives null instead of reading past the array. The colour
// is not checked, so for home and goal squares it must be one of the four.
Node* Graph::At(const rules::BoardSquare& square) const {
    const int c = static_cast<int>(square.colour);
    switch (square.kind) {
        case rules::BoardSquare::Kind::track:
            return square.index >= 0 && square.index < TRACK_SQUARES ? track[square.index]
                                                                     : nullptr;
        case rules::BoardSquare::Kind::home:
            if (square.index < 1 || square.index > HOME_SQUARES) return nullptr;
            // Home steps count from 1 and the array from 0: step 5 is home[c][4].
            return home[c][square.index - 1];
        case rules::BoardSquare::Kind::goal:
            return goal[c];
        case rules::BoardSquare::Kind::none:
            break;
    }
    return nullptr;
}

Graph Build(platform::Device& d, platform::Transform* parent) {
    Graph g;
    g.root = d.CreateObject("Board", parent);
    platform::Transform* root = &g.root->transform;
    const platform::MaterialPtr highlight =
        MakeMaterial("highlight", platform::Color(1, 0.95f, 0.4f, 0.8f));
    const platform::Prefab layout = StackLayoutTemplate();
    auto square = [&](const rules::BoardSquare& s) {
        Node* node = MakeSquare(d, root, squares::NameOf(s), World(CellOf(s)), highlight, layout);
        node->square = s;
        return node;
    };

    // Each square leads where the rules step from it: off its own entrance a colour turns into
    // its home column, everyone else goes on along nextNode.
    for (int i = 0; i < TRACK_SQUARES; ++i) g.track[i] = square(rules::TrackSquare(i));
    // Needs a pass of its own, since a link to a square not yet made would be null.
    for (int i = 0; i < TRACK_SQUARES; ++i) {
        g.track[i]->nextNode = g.At(rules::TrackSquare(rules::NextTrackSquare(i)));
        g.track[i]->allowsKilling = !rules::IsSafeSquare(i);
    }

    for (PlayerType colour : ALL_COLOURS) {
        const int c = static_cast<int>(colour);
        for (int step = 1; step <= HOME_SQUARES; ++step) {
            g.home[c][step - 1] = square(rules::HomeSquare(colour, step));
        }
        g.goal[c] = square(rules::GoalSquare(colour));
        // Waits for the goal above, because the column's last square leads to it.
        for (Node* n : g.home[c]) n->nextNode = g.At(rules::NextSquare(n->square, colour));

        Node* entrance = g.track[EntranceSquare(colour)];
        entrance->isEntrance = true;
        entrance->affectedPlayerType = colour;
        entrance->nextToEntranceNode = g.At(rules::NextSquare(entrance->square, colour));

        for (int slot = 0; slot < 4; ++slot) {
            // Yard names count slots from 1, the cells and the array from 0: the slot named with 1
            // is yards[c][0].
            platform::GameObject* o = d.CreateObject(YardName(colour, slot + 1), root);
            o->transform.SetPosition(World(YardSlotCell(colour, slot)));
            auto* collider = o->AddComponent<platform::BoxCollider>();
            collider->size = {CELL * 0.9f, 0.2f, CELL * 0.9f};
            auto* yard = o->AddComponent<SpawnNode>();
            yard->nextNode = g.At(rules::SquareAt(colour, rules::START));
            g.yards[c][slot] = yard;
        }
    }
    return g;
}

}  // namespace board
