#include "scenes/board_builder.h"

#include <cmath>
#include <vector>

#include "match/node.h"
#include "match/spawn_node.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace board {

namespace {

struct Cell {
    float col, row;
};

// The track on a 15 x 15 grid, clockwise from RED's start square on the left arm.
std::vector<Cell> TrackCells() {
    std::vector<Cell> cells;
    auto run = [&](int c0, int r0, int dc, int dr, int n) {
        for (int i = 0; i < n; ++i) cells.push_back({float(c0 + dc * i), float(r0 + dr * i)});
    };
    run(1, 6, 1, 0, 5);     // left arm, upper row, towards the centre
    run(6, 5, 0, -1, 6);    // top arm, left column, upwards
    run(7, 0, 1, 0, 1);     // top end
    run(8, 0, 0, 1, 6);     // top arm, right column, downwards
    run(9, 6, 1, 0, 6);     // right arm, upper row, outwards
    run(14, 7, 1, 0, 1);    // right end
    run(14, 8, -1, 0, 6);   // right arm, lower row, inwards
    run(8, 9, 0, 1, 6);     // bottom arm, right column, downwards
    run(7, 14, 1, 0, 1);    // bottom end
    run(6, 14, 0, -1, 6);   // bottom arm, left column, upwards
    run(5, 8, -1, 0, 6);    // left arm, lower row, outwards
    run(0, 7, 1, 0, 1);     // left end
    run(0, 6, 1, 0, 1);     // back to the corner before RED's start
    return cells;
}

// First home square of each colour and the step towards the centre, by PlayerType.
constexpr Cell HOME_FIRST[4] = {{7, 13}, {7, 1}, {1, 7}, {13, 7}};
constexpr Cell HOME_STEP[4] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
// Centre of each colour's yard, by PlayerType.
constexpr Cell YARD_CENTRE[4] = {{2.5f, 11.5f}, {11.5f, 2.5f}, {2.5f, 2.5f}, {11.5f, 11.5f}};

platform::Vector3 World(Cell c) { return {(c.col - 7) * CELL, 0, (7 - c.row) * CELL}; }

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
    node->stackLayoutTemplate = layout;
    return node;
}

}  // namespace

platform::Prefab StackLayoutTemplate() {
    return {"StackLayout", [](platform::GameObject& root) {
                platform::Device& d = root.device();
                for (int k = 2; k <= 16; ++k) {
                    platform::GameObject* layout =
                        d.CreateObject("Layout" + std::to_string(k), &root.transform);
                    // k points on a ring, larger rings for larger stacks.
                    const float radius = CELL * (k <= 4 ? 0.25f : (k <= 9 ? 0.32f : 0.38f));
                    for (int i = 0; i < k; ++i) {
                        const float a = 2 * platform::PI * i / k + platform::PI / 4;
                        platform::GameObject* p =
                            d.CreateObject("Point" + std::to_string(i), &layout->transform);
                        p->transform.localPosition = {radius * std::cos(a), 0, radius * std::sin(a)};
                    }
                }
            }};
}

Graph Build(platform::Device& d, platform::Transform* parent) {
    Graph g;
    g.root = d.CreateObject("Board", parent);
    platform::Transform* root = &g.root->transform;
    const platform::MaterialPtr highlight = MakeMaterial("highlight", platform::Color(1, 0.95f, 0.4f, 0.8f));
    const platform::Prefab layout = StackLayoutTemplate();

    const std::vector<Cell> cells = TrackCells();
    for (int i = 0; i < TRACK_SQUARES; ++i) {
        g.track[i] = MakeSquare(d, root, TrackName(i), World(cells[i]), highlight, layout);
    }
    for (int i = 0; i < TRACK_SQUARES; ++i) g.track[i]->nextNode = g.track[(i + 1) % TRACK_SQUARES];
    for (int s : SAFE_SQUARES) g.track[s]->allowsKilling = false;

    for (PlayerType colour : ALL_COLOURS) {
        const int c = static_cast<int>(colour);
        for (int step = 1; step <= HOME_SQUARES; ++step) {
            Cell cell{HOME_FIRST[c].col + HOME_STEP[c].col * (step - 1),
                      HOME_FIRST[c].row + HOME_STEP[c].row * (step - 1)};
            g.home[c][step - 1] = MakeSquare(d, root, HomeName(colour, step), World(cell), highlight, layout);
        }
        // The goal sits on the colour's side of the centre.
        Cell goalCell{7 - HOME_STEP[c].col * 0.75f, 7 - HOME_STEP[c].row * 0.75f};
        g.goal[c] = MakeSquare(d, root, GoalName(colour), World(goalCell), highlight, layout);
        for (int step = 0; step + 1 < HOME_SQUARES; ++step) g.home[c][step]->nextNode = g.home[c][step + 1];
        g.home[c][HOME_SQUARES - 1]->nextNode = g.goal[c];

        Node* entrance = g.track[EntranceSquare(colour)];
        entrance->isEntrance = true;
        entrance->affectedPlayerType = colour;
        entrance->nextToEntranceNode = g.home[c][0];

        for (int slot = 0; slot < 4; ++slot) {
            Cell cell{YARD_CENTRE[c].col + (slot % 2 == 0 ? -1.0f : 1.0f),
                      YARD_CENTRE[c].row + (slot < 2 ? -1.0f : 1.0f)};
            platform::GameObject* o = d.CreateObject(YardName(colour, slot + 1), root);
            o->transform.SetPosition(World(cell));
            auto* collider = o->AddComponent<platform::BoxCollider>();
            collider->size = {CELL * 0.9f, 0.2f, CELL * 0.9f};
            auto* yard = o->AddComponent<SpawnNode>();
            yard->nextNode = g.track[StartSquare(colour)];
            g.yards[c][slot] = yard;
        }
    }
    return g;
}

}  // namespace board
