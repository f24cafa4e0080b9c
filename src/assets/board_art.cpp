/*
 * Draws the three board looks into textures and builds the props that stand around each board.
 * Squares and yard slots are asked of the board layout and the rules, then turned into grid cells
 * and pixels, so the picture agrees with where the pieces stand. Each look paints in layers, from
 * the background through the yards and arm squares to the goal, with later paint covering earlier.
 * BoardTextures draws all looks once per process on workers and hands out shared copies, while
 * BuildScenery needs only the look's number and a parent object.
 */
#include "assets/board_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>  // Required for: std::async [BoardTextures]
#include <memory>
#include <string>
#include <vector>

#include "assets/piece_art.h"
#include "assets/procedural_art.h"
#include "match/board_layout.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/worker_threads.h"
#include "rules/board_rules.h"
#include "rules/match_types.h"
#include "ui/rotator.h"

namespace assets {

using platform::Color;
using platform::Texture;
using platform::Vector2;
using platform::Vector3;

namespace {

// The side of one cell in pixels. Sizes written as a fraction of S follow the cell size, while
// bare numbers such as a margin of 3 are pixels and stay as they are when it changes.
constexpr float S = static_cast<float>(BOARD_CELL_PIXELS);

constexpr Color Rgb(int r, int g, int b) {
    return Color::FromBytes(r, g, b);
}

// Also used for a step between two cells, so either part may be negative.
struct Cell {
    int col, row;
};

// Top-left cell of each colour's 6 x 6 yard on the 15 x 15 grid, by PlayerType (BLUE, GREEN,
// RED, YELLOW), around the slots the board builder places.
constexpr Cell YARD_ORIGIN[4] = {{0, 9}, {9, 0}, {0, 0}, {9, 9}};

// The loops below count seats from 0 to 3 and rely on PlayerType having the same numbers, in the
// order of YARD_ORIGIN.
PlayerType Colour(int index) {
    return static_cast<PlayerType>(index);
}

// Where a square of the board is drawn: on the grid cell the board builder puts it on.
Cell GridOf(const rules::BoardSquare& square) {
    const board::GridCell g = board::CellOf(square);
    return {static_cast<int>(g.col), static_cast<int>(g.row)};
}

// Rows grow downwards, so going from row 13 to row 12 in the same column gives {0, -1}, a step up
// the picture. The result is a unit step only when the two cells are neighbours, which the arrow
// and the goal triangles count on.
Cell Step(Cell from, Cell to) {
    return {to.col - from.col, to.row - from.row};
}

// The direction of play leaving a colour's start square.
Cell StartHeading(int colour) {
    const int start = rules::StartSquare(Colour(colour));
    return Step(GridOf(rules::TrackSquare(start)),
                GridOf(rules::TrackSquare(rules::NextTrackSquare(start))));
}

// The step up a colour's home column, towards the centre.
Cell HomeStep(int colour) {
    return Step(GridOf(rules::HomeSquare(Colour(colour), 1)),
                GridOf(rules::HomeSquare(Colour(colour), 2)));
}

// What a square of the arms is.
enum class Square { Track, Start, Star, Home };

struct ArmSquare {
    Cell cell;
    Square kind;
    int colour;  // the seat a start, star or home square belongs to; -1 for plain track
};

// Every square of the four arms (the centre 3 x 3 is the goal, drawn separately), row by row:
// the safe squares are the starts in their seat's colour and the stars, each belonging to the
// seat whose start lies nearest behind it.
std::vector<ArmSquare> ArmSquares() {
    // Squares are stored by position first and read out row by row at the end, so the order of the
    // result does not depend on how the track runs.
    std::array<std::array<ArmSquare, BOARD_GRID>, BOARD_GRID> grid{};
    for (int i = 0; i < rules::TRACK_LENGTH; ++i) {
        const rules::BoardSquare square = rules::TrackSquare(i);
        const Cell cell = GridOf(square);
        ArmSquare s{cell, Square::Track, -1};
        if (rules::IsSafeSquare(i)) {
            // Starting at the track's length lets the first position found win. A negative
            // position is skipped, and the smallest of the rest marks the seat whose start lies
            // closest behind: with positions 8, 21, 34 and 47 the seat at 8 gets the star.
            int nearest = rules::TRACK_LENGTH;
            for (int c = 0; c < 4; ++c) {
                const int pos = rules::PositionOn(Colour(c), square);
                if (pos >= 0 && pos < nearest) {
                    nearest = pos;
                    s = {cell, pos == rules::START ? Square::Start : Square::Star, c};
                }
            }
        }
        grid[cell.row][cell.col] = s;
    }
    for (int c = 0; c < 4; ++c) {
        for (int step = 1; step <= rules::HOME_LENGTH; ++step) {
            const Cell cell = GridOf(rules::HomeSquare(Colour(c), step));
            grid[cell.row][cell.col] = {cell, Square::Home, c};
        }
    }
    std::vector<ArmSquare> out;
    for (int row = 0; row < BOARD_GRID; ++row) {
        for (int col = 0; col < BOARD_GRID; ++col) {
            const bool inColumn = col >= 6 && col <= 8;
            const bool inRow = row >= 6 && row <= 8;
            // Drops the four yards and the centre. Column 7, row 2 is kept, column 2, row 2 is
            // yard, and column 7, row 7 is goal. On the 15 x 15 grid this leaves 225 - 4 * 36 - 9
            // = 72 squares.
            if (!(inColumn || inRow) || (inColumn && inRow)) continue;
            out.push_back(grid[row][col]);
        }
    }
    return out;
}

// Whole numbers fall on the edges between cells, so Px(6) is the left edge of column 6 and Px(9)
// the right edge of column 8. The middle of a cell needs another 0.5.
float Px(float cell) {
    return cell * S;
}

Vector2 CentreOf(Cell c) {
    return {Px(static_cast<float>(c.col) + 0.5f), Px(static_cast<float>(c.row) + 0.5f)};
}

// The centres of a yard's four slots, in slot order, where the board builder places them.
std::array<Vector2, 4> SlotCentres(int colour) {
    std::array<Vector2, 4> centres;
    for (int slot = 0; slot < 4; ++slot) {
        const board::GridCell g = board::YardSlotCell(Colour(colour), slot);
        centres[slot] = {Px(g.col + 0.5f), Px(g.row + 0.5f)};
    }
    return centres;
}

// The goal triangle of a colour: two corners of the centre square and its middle.
std::array<Vector2, 3> GoalTriangle(int colour) {
    // The centre square spans cells 6 to 9, with its middle at 7.5. The home column's step tells
    // which side it arrives from: {1, 0} moves right, so that seat gets the left edge, from (6, 6)
    // to (6, 9), with the tip at (7.5, 7.5). The last return takes whatever is not matched before
    // it.
    const float lo = Px(6), hi = Px(9), mid = Px(7.5f);
    const Cell d = HomeStep(colour);                                  // towards the centre
    if (d.col == 1) return {Vector2{lo, lo}, {lo, hi}, {mid, mid}};   // from the left
    if (d.col == -1) return {Vector2{hi, lo}, {hi, hi}, {mid, mid}};  // from the right
    if (d.row == 1) return {Vector2{lo, lo}, {hi, lo}, {mid, mid}};   // from the top
    return {Vector2{lo, hi}, {hi, hi}, {mid, mid}};                   // from the bottom
}

// FillRoundedRect for an opaque colour, writing the inside pixels directly and blending only
// along the soft edge: most of a board is big opaque shapes, and this keeps drawing it quick.
void SolidRoundedRect(Texture& t, float x0, float y0, float x1, float y1, float radius,
                      Color colour) {
    // A translucent colour has to be mixed with what is already there, and the direct write below
    // would replace it instead.
    if (colour.a < 1.0f) {
        FillRoundedRect(t, x0, y0, x1, y1, radius, colour);
        return;
    }
    const uint32_t packed = PackColor(colour);
    const float hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
    // The radius is cut to half the shorter side. The corners must come in order, x0 <= x1 and y0
    // <= y1, because std::clamp needs an upper bound that is not below the lower one.
    const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
    const float cx = x0 + hx, cy = y0 + hy;
    // The pixel range is clipped to the texture, which keeps the direct write below inside the
    // pixel array. A shape wholly outside gives an empty range and draws nothing.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(t.width - 1, static_cast<int>(std::floor(x1)));
    const int iy1 = std::min(t.height - 1, static_cast<int>(std::floor(y1)));
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x) {
            // Measures the signed distance d from the pixel's centre to the rounded edge, negative
            // inside. In a 10 x 10 square at the origin with radius 2, pixel (9, 5) has qx = 1.5
            // and qy = -2.5, so d = 1.5 - 2 = -0.5 and it is written solid. At the corner pixel
            // (9, 9) both are 1.5, d is about 0.12, and the colour is blended at about 0.38.
            const float qx = std::fabs(static_cast<float>(x) + 0.5f - cx) - (hx - r);
            const float qy = std::fabs(static_cast<float>(y) + 0.5f - cy) - (hy - r);
            const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            const float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
            if (d <= -0.5f) {
                t.pixels[static_cast<size_t>(y) * static_cast<size_t>(t.width) + x] = packed;
            } else if (d < 0.5f) {
                BlendPixel(t, x, y, colour, 0.5f - d);
            }
        }
    }
}

// A small arrow along heading, centred on a square: the start squares' mark.
void StartArrow(Texture& t, Cell cell, Cell heading, Color colour) {
    const Vector2 c = CentreOf(cell);
    const Vector2 f{static_cast<float>(heading.col), static_cast<float>(heading.row)};
    // The heading turned by a quarter: {1, 0} gives {0, 1}. Both vectors are one unit long, so the
    // factors of S below are true lengths.
    const Vector2 side{-f.y, f.x};
    const Vector2 tip = c + f * (S * 0.32f);
    const Vector2 back = c - f * (S * 0.3f);
    // The shaft ends at 0.05 of a cell past the centre while the head begins at -0.02, so the two
    // overlap and no gap shows between them.
    Line(t, back, c + f * (S * 0.05f), S * 0.14f, colour);
    const Vector2 head[3] = {tip, c + side * (S * 0.24f) - f * (S * 0.02f),
                             c - side * (S * 0.24f) - f * (S * 0.02f)};
    FillPolygon(t, head, colour);
}

// An outline of a rectangle drawn with round-ended strokes.
void RectOutline(Texture& t, float x0, float y0, float x1, float y1, float width, Color colour) {
    Line(t, {x0, y0}, {x1, y0}, width, colour);
    Line(t, {x1, y0}, {x1, y1}, width, colour);
    Line(t, {x1, y1}, {x0, y1}, width, colour);
    Line(t, {x0, y1}, {x0, y0}, width, colour);
}

// A neon outline: wide faint strokes under a thin bright one.
void GlowOutline(Texture& t, float x0, float y0, float x1, float y1, Color colour) {
    // The widest and faintest stroke goes first, so the thin bright one ends up on top undimmed.
    // The faint ones add up: where the 5 pixel stroke lies over the 9 pixel one, the cover is 1 -
    // 0.88 * 0.7, or about 0.38.
    RectOutline(t, x0, y0, x1, y1, 9, WithAlpha(colour, 0.12f));
    RectOutline(t, x0, y0, x1, y1, 5, WithAlpha(colour, 0.3f));
    RectOutline(t, x0, y0, x1, y1, 2, Shade(colour, 0.35f));
}

// A small deterministic number in 0..1 for a cell: how the garden varies its stones.
float CellNoise(Cell c) {
    // The same cell gives the same number on every run, so the stones do not change between
    // drawings. The products are made in signed int before the cast, and the larger factor fits
    // for columns up to 29, well beyond the grid. Cell {0, 0} gives exactly 0.
    uint32_t h = static_cast<uint32_t>(c.col * 73856093) ^ static_cast<uint32_t>(c.row * 19349663);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

// ---- Classic wood: cream squares on a wooden board, bright yards.
Texture DrawClassic() {
    Texture t = BlankTexture("board-classic", BOARD_TEXTURE_SIZE, BOARD_TEXTURE_SIZE);
    const Color wood = Rgb(176, 118, 66);
    const Color cream = Rgb(246, 238, 214);
    const Color ink = Rgb(92, 58, 30);
    Fill(t, wood);
    Stripes(t, 9, 2.5f, 2, WithAlpha(Shade(wood, -0.35f), 0.35f), true);
    Stripes(t, 31, 7, -1, WithAlpha(Shade(wood, 0.25f), 0.18f), true);

    for (int c = 0; c < 4; ++c) {
        const Color seat = SeatColour(Colour(c));
        const float x0 = Px(static_cast<float>(YARD_ORIGIN[c].col));
        const float y0 = Px(static_cast<float>(YARD_ORIGIN[c].row));
        // The 3 pixel margin lets the wood show around each yard.
        SolidRoundedRect(t, x0 + 3, y0 + 3, x0 + Px(6) - 3, y0 + Px(6) - 3, 16, seat);
        // This darker cream reaches 4 pixels further out than the tray painted over it next, and
        // what stays visible becomes the tray's rim. The tray covers the inner 4 x 4 cells of the
        // 6 x 6 yard.
        SolidRoundedRect(t, x0 + Px(1) - 4, y0 + Px(1) - 4, x0 + Px(5) + 4, y0 + Px(5) + 4, 14,
                         Shade(cream, -0.04f));
        SolidRoundedRect(t, x0 + Px(1), y0 + Px(1), x0 + Px(5), y0 + Px(5), 12, cream);
        for (const Vector2& p : SlotCentres(c)) {
            // Dark disc, seat colour, then a pale spot up and to the left: the order makes the
            // slot look like a lit, rimmed button.
            FillCircle(t, p.x, p.y, S * 0.44f, Shade(seat, -0.3f));
            FillCircle(t, p.x, p.y, S * 0.38f, seat);
            FillCircle(t, p.x - S * 0.12f, p.y - S * 0.12f, S * 0.1f,
                       WithAlpha(Color::White(), 0.6f));
        }
    }

    for (const ArmSquare& s : ArmSquares()) {
        const float x0 = Px(static_cast<float>(s.cell.col));
        const float y0 = Px(static_cast<float>(s.cell.row));
        Color fill = cream;
        // Only home and start squares ask for a seat's colour, so the -1 of plain track never
        // reaches SeatColour. The next line then lightens home squares alone, which sets them
        // apart from the start.
        if (s.kind == Square::Home || s.kind == Square::Start) fill = SeatColour(Colour(s.colour));
        if (s.kind == Square::Home) fill = Shade(fill, 0.12f);
        // The darker square shows past the face by 1 pixel at the top and left but 2 at the bottom
        // and right, which makes the tile look raised.
        SolidRoundedRect(t, x0 + 1.5f, y0 + 1.5f, x0 + S - 1.5f, y0 + S - 1.5f, 4,
                         Shade(fill, -0.12f));
        SolidRoundedRect(t, x0 + 2.5f, y0 + 2.5f, x0 + S - 3.5f, y0 + S - 3.5f, 3.5f, fill);
        const Vector2 c = CentreOf(s.cell);
        if (s.kind == Square::Start) StartArrow(t, s.cell, StartHeading(s.colour), cream);
        if (s.kind == Square::Star) {
            // The dark star is 0.08 of a cell larger at its points than the golden one over it,
            // which leaves an outline.
            Star(t, c.x, c.y, S * 0.4f, S * 0.18f, 5, -90, ink);
            Star(t, c.x, c.y, S * 0.32f, S * 0.14f, 5, -90, Rgb(226, 170, 40));
        }
    }

    for (int c = 0; c < 4; ++c) {
        const auto tri = GoalTriangle(c);
        FillPolygon(t, tri, SeatColour(Colour(c)));
    }
    const float lo = Px(6), hi = Px(9);
    // The cream diagonals cover the seams between the triangles. The disc and star come last,
    // because they hide the point where all four tips and both lines meet.
    Line(t, {lo, lo}, {hi, hi}, 2.5f, cream);
    Line(t, {hi, lo}, {lo, hi}, 2.5f, cream);
    RectOutline(t, lo, lo, hi, hi, 3, Shade(wood, -0.3f));
    FillCircle(t, Px(7.5f), Px(7.5f), S * 0.42f, cream);
    Star(t, Px(7.5f), Px(7.5f), S * 0.34f, S * 0.15f, 5, -90, Rgb(226, 170, 40));
    return t;
}

// ---- Night neon: dark squares with glowing outlines.
Texture DrawNeon() {
    Texture t = BlankTexture("board-neon", BOARD_TEXTURE_SIZE, BOARD_TEXTURE_SIZE);
    const Color night = Rgb(12, 14, 38);
    const Color tile = Rgb(24, 28, 72);
    const Color cyan = Rgb(70, 220, 255);
    const Color pink = Rgb(255, 80, 200);
    Fill(t, night);
    Stripes(t, S, 1, 0, WithAlpha(cyan, 0.07f), false);
    Stripes(t, S, 1, 90, WithAlpha(cyan, 0.07f), false);

    for (int c = 0; c < 4; ++c) {
        const Color seat = SeatColour(Colour(c));
        const float x0 = Px(static_cast<float>(YARD_ORIGIN[c].col));
        const float y0 = Px(static_cast<float>(YARD_ORIGIN[c].row));
        SolidRoundedRect(t, x0 + 4, y0 + 4, x0 + Px(6) - 4, y0 + Px(6) - 4, 18,
                         Color::Lerp(night, seat, 0.55f));
        GlowOutline(t, x0 + 8, y0 + 8, x0 + Px(6) - 8, y0 + Px(6) - 8, seat);
        SolidRoundedRect(t, x0 + Px(1), y0 + Px(1), x0 + Px(5), y0 + Px(5), 12, night);
        GlowOutline(t, x0 + Px(1), y0 + Px(1), x0 + Px(5), y0 + Px(5), seat);
        for (const Vector2& p : SlotCentres(c)) {
            // The faint ring spans 0.3 to 0.5 of a cell and the bright one 0.34 to 0.42 within it,
            // so the light seems to fade to both sides.
            Ring(t, p.x, p.y, S * 0.5f, S * 0.3f, WithAlpha(seat, 0.2f));
            Ring(t, p.x, p.y, S * 0.42f, S * 0.34f, Shade(seat, 0.3f));
            FillCircle(t, p.x, p.y, S * 0.2f, WithAlpha(seat, 0.5f));
        }
    }

    for (const ArmSquare& s : ArmSquares()) {
        const float x0 = Px(static_cast<float>(s.cell.col));
        const float y0 = Px(static_cast<float>(s.cell.row));
        const Vector2 c = CentreOf(s.cell);
        // Plain track keeps these two colours. A star changes only its edge, while home and start
        // squares tint the tile as well, the start more strongly at 0.85 against 0.55.
        Color edge = cyan;
        Color fill = tile;
        if (s.kind == Square::Home) {
            edge = SeatColour(Colour(s.colour));
            fill = Color::Lerp(tile, edge, 0.55f);
        } else if (s.kind == Square::Start) {
            edge = SeatColour(Colour(s.colour));
            fill = Color::Lerp(tile, edge, 0.85f);
        } else if (s.kind == Square::Star) {
            edge = pink;
        }
        SolidRoundedRect(t, x0 + 3, y0 + 3, x0 + S - 3, y0 + S - 3, 5, fill);
        RectOutline(t, x0 + 4, y0 + 4, x0 + S - 4, y0 + S - 4, 4, WithAlpha(edge, 0.25f));
        RectOutline(t, x0 + 4, y0 + 4, x0 + S - 4, y0 + S - 4, 1.5f, Shade(edge, 0.2f));
        if (s.kind == Square::Start) StartArrow(t, s.cell, StartHeading(s.colour), Color::White());
        if (s.kind == Square::Star) {
            // Three stars of shrinking size, from a faint halo to a pale core. Drawn the other way
            // round, the larger ones would cover the core.
            Star(t, c.x, c.y, S * 0.46f, S * 0.22f, 5, -90, WithAlpha(pink, 0.3f));
            Star(t, c.x, c.y, S * 0.36f, S * 0.16f, 5, -90, pink);
            Star(t, c.x, c.y, S * 0.18f, S * 0.08f, 5, -90, Shade(pink, 0.6f));
        }
    }

    for (int c = 0; c < 4; ++c) {
        const Color seat = SeatColour(Colour(c));
        const auto tri = GoalTriangle(c);
        FillPolygon(t, tri, Color::Lerp(night, seat, 0.8f));
        // The remainder closes the triangle: sides 0-1, 1-2 and 2-0. Neighbouring triangles share
        // their inner sides, and there the seat drawn later has its stroke on top.
        for (int i = 0; i < 3; ++i) Line(t, tri[i], tri[(i + 1) % 3], 2, Shade(seat, 0.35f));
    }
    // Covers the middle, where the outlines of all four triangles run together.
    FillCircle(t, Px(7.5f), Px(7.5f), S * 0.45f, WithAlpha(Color::White(), 0.25f));
    FillCircle(t, Px(7.5f), Px(7.5f), S * 0.3f, Shade(cyan, 0.5f));
    return t;
}

// ---- Garden: stepping stones on a mown lawn, flower beds for yards.
Texture DrawGarden() {
    Texture t = BlankTexture("board-garden", BOARD_TEXTURE_SIZE, BOARD_TEXTURE_SIZE);
    const Color lawn = Rgb(92, 156, 68);
    const Color stone = Rgb(214, 206, 188);
    const Color soil = Rgb(112, 78, 50);
    Fill(t, lawn);
    Stripes(t, S * 2, S, 90, WithAlpha(Shade(lawn, 0.25f), 0.25f), true);
    // Tufts of grass scattered by a fixed sequence.
    uint32_t seed = 12345;
    auto next = [&seed] {
        // The unsigned product wraps at 2^32, which is well defined, so the sequence is the same
        // everywhere. The upper 24 bits divided by 2^24 give a value from 0 to just below 1: the
        // first step from 12345 leaves 87628868, which returns about 0.0204.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 500; ++i) {
        // Each tuft takes three numbers in turn, for x, y and radius. One more or one fewer call
        // moves every tuft after it. The radius runs from 1 to just under 2.5 pixels.
        const float x = next() * BOARD_TEXTURE_SIZE;
        const float y = next() * BOARD_TEXTURE_SIZE;
        FillCircle(t, x, y, 1 + next() * 1.5f, WithAlpha(Shade(lawn, -0.35f), 0.45f));
    }

    for (int c = 0; c < 4; ++c) {
        const Color seat = SeatColour(Colour(c));
        const float x0 = Px(static_cast<float>(YARD_ORIGIN[c].col));
        const float y0 = Px(static_cast<float>(YARD_ORIGIN[c].row));
        // The darker bed shows as a 4 pixel edge, since the seat colour over it starts at 7 pixels
        // instead of 3.
        SolidRoundedRect(t, x0 + 3, y0 + 3, x0 + Px(6) - 3, y0 + Px(6) - 3, 22,
                         Shade(seat, -0.25f));
        SolidRoundedRect(t, x0 + 7, y0 + 7, x0 + Px(6) - 7, y0 + Px(6) - 7, 18, seat);
        SolidRoundedRect(t, x0 + Px(1), y0 + Px(1), x0 + Px(5), y0 + Px(5), 16, soil);
        for (const Vector2& p : SlotCentres(c)) {
            // A flower: five petals around a pale middle.
            for (int k = 0; k < 5; ++k) {
                // The first petal sits at -90 degrees, which is up because y grows downwards, and
                // the others follow 72 degrees apart. Neighbouring petal centres are about 0.28 of
                // a cell apart with a radius of 0.17, so the petals overlap into one flower.
                const float a = (72.0f * static_cast<float>(k) - 90.0f) * platform::DEG2RAD;
                FillCircle(t, p.x + std::cos(a) * S * 0.24f, p.y + std::sin(a) * S * 0.24f,
                           S * 0.17f, Shade(seat, 0.15f));
            }
            // Painted after the petals to close the small gap they leave in the middle.
            FillCircle(t, p.x, p.y, S * 0.14f, Rgb(255, 246, 210));
        }
    }

    for (const ArmSquare& s : ArmSquares()) {
        const float x0 = Px(static_cast<float>(s.cell.col));
        const float y0 = Px(static_cast<float>(s.cell.row));
        const Vector2 c = CentreOf(s.cell);
        // Noise from 0 to 1 becomes a shade between -0.06 and 0.06, so plain stones and stars
        // differ slightly. Home and start squares replace this colour below and are even in tone.
        Color fill = Shade(stone, (CellNoise(s.cell) - 0.5f) * 0.12f);
        if (s.kind == Square::Home) fill = Color::Lerp(stone, SeatColour(Colour(s.colour)), 0.6f);
        if (s.kind == Square::Start) fill = SeatColour(Colour(s.colour));
        // The shadow lies 1 pixel lower than the stone painted over it, so only a thin line shows
        // beneath. Being translucent, it takes the blending path of SolidRoundedRect.
        SolidRoundedRect(t, x0 + 2, y0 + 3, x0 + S - 2, y0 + S - 1, 8,
                         WithAlpha(Color::Black(), 0.25f));
        SolidRoundedRect(t, x0 + 2, y0 + 2, x0 + S - 2, y0 + S - 2, 8, fill);
        SolidRoundedRect(t, x0 + 5, y0 + 4, x0 + S - 8, y0 + S * 0.45f, 6,
                         WithAlpha(Color::White(), 0.12f));
        if (s.kind == Square::Start) StartArrow(t, s.cell, StartHeading(s.colour), stone);
        if (s.kind == Square::Star) {
            Star(t, c.x, c.y, S * 0.4f, S * 0.2f, 5, -90, Rgb(214, 120, 20));
            Star(t, c.x, c.y, S * 0.33f, S * 0.16f, 5, -90, Rgb(255, 200, 40));
        }
    }

    for (int c = 0; c < 4; ++c) {
        const auto tri = GoalTriangle(c);
        FillPolygon(t, tri, SeatColour(Colour(c)));
    }
    // A little pond in the middle.
    FillCircle(t, Px(7.5f), Px(7.5f), S * 0.5f, stone);
    // The smaller water disc leaves a stone rim a tenth of a cell wide, and the glint sits 0.15 of
    // a cell up and left of the middle.
    FillCircle(t, Px(7.5f), Px(7.5f), S * 0.4f, Rgb(80, 170, 220));
    FillCircle(t, Px(7.35f), Px(7.35f), S * 0.12f, WithAlpha(Color::White(), 0.5f));
    return t;
}

// A plain coloured material.
platform::MaterialPtr Paint(const std::string& name, Color colour) {
    // Props given the same pointer share one material, so a later change of colour shows on all of
    // them. The neon gems each get their own for that reason: their glows differ.
    auto m = std::make_shared<platform::Material>();
    m->name = name;
    m->color = colour;
    return m;
}

platform::GameObject* Prop(platform::Device& d, platform::Transform* parent,
                           const std::string& name, platform::MeshKind mesh, Vector3 position,
                           Vector3 scale, const platform::MaterialPtr& material) {
    // Position and scale are relative to the parent, so the props move and turn with it. The
    // object is returned for callers that add more to it, as the gems do with their tilt and spin.
    platform::GameObject* o = d.CreateObject(name, parent);
    o->transform.localPosition = position;
    o->transform.localScale = scale;
    auto* r = o->AddComponent<platform::MeshRenderer>();
    r->mesh = mesh;
    r->material = material;
    return o;
}

}  // namespace

// An unknown look still gets a printable word, never a null pointer.
const char* BoardLookName(int look) {
    switch (look) {
        case BOARD_LOOK_CLASSIC:
            return "classic";
        case BOARD_LOOK_NEON:
            return "neon";
        case BOARD_LOOK_GARDEN:
            return "garden";
        default:
            return "unknown";
    }
}

Texture DrawBoard(int look) {
    switch (look) {
        case BOARD_LOOK_CLASSIC:
            return DrawClassic();
        case BOARD_LOOK_NEON:
            return DrawNeon();
        case BOARD_LOOK_GARDEN:
            return DrawGarden();
        default:
            // An unknown look gives a texture without pixels, so a caller that passes its own
            // number has to allow for zero width and height.
            return BlankTexture("", 0, 0);
    }
}

std::array<platform::TexturePtr, BOARD_LOOK_COUNT> BoardTextures() {
    // A local static is initialised once even when several threads arrive together: the first one
    // draws and the others wait here. This lets a warm-up worker and the first scene both call
    // without drawing twice.
    static const std::array<platform::TexturePtr, BOARD_LOOK_COUNT> textures = [] {
        // The looks are independent: draw them side by side.
        std::array<std::future<Texture>, BOARD_LOOK_COUNT> drawing;
        // All workers are started before the first get below. Waiting inside this loop would draw
        // the looks one after another. The loop index is the look itself, so the looks must be
        // numbered from 0 without gaps.
        for (int i = 0; i < BOARD_LOOK_COUNT; ++i) {
            drawing[static_cast<size_t>(i)] = std::async(platform::WORKER_LAUNCH, DrawBoard, i);
        }
        std::array<platform::TexturePtr, BOARD_LOOK_COUNT> out;
        for (int i = 0; i < BOARD_LOOK_COUNT; ++i) {
            // Results are collected in look order, whichever finishes first. If a worker threw,
            // get throws it again here, the static stays unset and the next call starts over.
            out[static_cast<size_t>(i)] =
                std::make_shared<const Texture>(drawing[static_cast<size_t>(i)].get());
        }
        return out;
    }();
    // The returned array is a copy, but its pointers lead to the same read-only textures.
    return textures;
}

platform::TexturePtr BoardTexture(int look) {
    // The check comes before the cast, which would turn a negative look into a huge index. An
    // unknown look is logged and gives null, so callers must be ready for it.
    if (look < 0 || look >= BOARD_LOOK_COUNT) {
        Debug::LogWarning("Board look " + std::to_string(look) + " does not exist");
        return nullptr;
    }
    // Asking for a single look still waits until all of them are drawn.
    return BoardTextures()[static_cast<size_t>(look)];
}

Vector2 BoardPixelAt(Vector3 local) {
    const float half = static_cast<float>(BOARD_GRID) * 0.5f;
    // The board's centre is the origin, and z is flipped because pixel rows grow downwards. On the
    // 15 x 15 grid the origin lands at 7.5 cells both ways, and a point one CELL along x and one
    // along z lands at (8.5 * S, 6.5 * S). Nothing is clamped, so a point off the board gives a
    // pixel off the texture.
    return {(local.x / board::CELL + half) * S, (half - local.z / board::CELL) * S};
}

Color BoardBackdropColour(int look) {
    switch (look) {
        case BOARD_LOOK_NEON:
            return Rgb(6, 6, 20);
        case BOARD_LOOK_GARDEN:
            return Rgb(120, 180, 220);
        // Classic and unknown looks share this colour, just as BuildScenery gives both the wooden
        // rim.
        default:
            return Rgb(92, 60, 38);
    }
}

void LookBackdrop::OnEnable() {
    // Without a main camera the colour is simply not applied.
    if (platform::Camera* cam = platform::Camera::main()) cam->backgroundColor = colour;
}

void BuildScenery(platform::Device& d, platform::GameObject* parent, int look) {
    // With no parent there is nothing to hang the props on, so none are made.
    if (!parent) return;
    platform::Transform* root = &parent->transform;
    parent->AddComponent<LookBackdrop>()->colour = BoardBackdropColour(look);
    // The board's edge in board units, and the corners just outside it. Everything is laid out
    // the same on all four sides, so the board may turn to any seat.
    const float edge = static_cast<float>(BOARD_GRID) * 0.5f * board::CELL;
    const float out = edge + 3.0f;
    // Pairs of x and z. The loops below use the index both for the place and for the number at the
    // end of the prop's name.
    const float corners[4][2] = {{-out, -out}, {out, -out}, {-out, out}, {out, out}};
    if (look == BOARD_LOOK_NEON) {
        const auto pillar = Paint("neon-pillar", Rgb(30, 34, 90));
        const Color glows[4] = {Rgb(70, 220, 255), Rgb(255, 80, 200), Rgb(70, 220, 255),
                                Rgb(255, 80, 200)};
        for (int i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i);
            Prop(d, root, "NeonPillar" + n, platform::MeshKind::Cylinder,
                 {corners[i][0], 1.5f, corners[i][1]}, {1.2f, 3, 1.2f}, pillar);
            // Each gem stands over its pillar at the same x and z.
            platform::GameObject* gem = Prop(d, root, "NeonGem" + n, platform::MeshKind::Box,
                                             {corners[i][0], 4.2f, corners[i][1]},
                                             {1.3f, 1.3f, 1.3f}, Paint("neon-gem-" + n, glows[i]));
            gem->transform.localRotation = platform::Quaternion::Euler(45, 0, 45);
            gem->AddComponent<Rotator>()->spinSpeed = 40;
        }
    } else if (look == BOARD_LOOK_GARDEN) {
        const auto trunk = Paint("garden-trunk", Rgb(110, 74, 40));
        const auto leaves = Paint("garden-leaves", Rgb(52, 128, 52));
        const auto bush = Paint("garden-bush", Rgb(70, 150, 60));
        for (int i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i);
            // The crown shares the trunk's x and z, and the three materials are made once and used
            // by all four corners.
            Prop(d, root, "Trunk" + n, platform::MeshKind::Cylinder,
                 {corners[i][0], 1.2f, corners[i][1]}, {0.8f, 2.4f, 0.8f}, trunk);
            Prop(d, root, "Crown" + n, platform::MeshKind::Sphere,
                 {corners[i][0], 3.6f, corners[i][1]}, {3.4f, 3, 3.4f}, leaves);
        }
        // The bushes stand at the middle of each side, as far out as the trees at the corners.
        const float sides[4][2] = {{0, -out}, {0, out}, {-out, 0}, {out, 0}};
        for (int i = 0; i < 4; ++i) {
            Prop(d, root, "Bush" + std::to_string(i), platform::MeshKind::Sphere,
                 {sides[i][0], 0.6f, sides[i][1]}, {2.4f, 1.4f, 2.4f}, bush);
        }
    } else {
        // Classic: a raised wooden rim around the board.
        const auto rim = Paint("classic-rim", Rgb(120, 74, 38));
        // Each beam is 1 unit thick and centred half a unit beyond the edge, so its inner face
        // meets the board exactly. The extra 2 units carry it past both ends to close the corners:
        // with an edge of 7.5 the length is 17. At height 0.6 and centre 0.3, the beams stand on
        // the level of the board's origin.
        const float len = 2 * edge + 2;
        Prop(d, root, "RimNear", platform::MeshKind::Box, {0, 0.3f, -edge - 0.5f}, {len, 0.6f, 1},
             rim);
        Prop(d, root, "RimFar", platform::MeshKind::Box, {0, 0.3f, edge + 0.5f}, {len, 0.6f, 1},
             rim);
        Prop(d, root, "RimLeft", platform::MeshKind::Box, {-edge - 0.5f, 0.3f, 0}, {1, 0.6f, len},
             rim);
        Prop(d, root, "RimRight", platform::MeshKind::Box, {edge + 0.5f, 0.3f, 0}, {1, 0.6f, len},
             rim);
    }
}

}  // namespace assets
