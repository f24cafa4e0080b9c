#pragma once

// The board in its three looks: a texture for the board plane and the scenery around it.
//
// The texture covers the whole 15 x 15 grid of the classic cross, one cell per square. The
// board plane is 15 squares of board::CELL units wide, centred on its origin, and carries the
// texture with its top edge along +z and its left edge along -x: the pixel of a point on the
// plane is BoardPixelAt(point). So grid column c, row r (board_builder's cells) is the
// square [c, c + 1) x [r, r + 1) of cells in the texture, with RED's yard top left, GREEN's top
// right, YELLOW's bottom right and BLUE's bottom left.
//
// Every look marks the safe squares: the start squares in their seat's colour (with an arrow
// along the direction of play) and the four squares eight steps after them with a star. Home
// columns and the goal triangles in the centre are in their seat's colour.
//
// The textures are drawn once per process on first use and shared; the same pixels every run.

#include <array>

#include "platform/behaviour.h"
#include "platform/device.h"
#include "platform/math.h"
#include "platform/render.h"

namespace assets {

// The looks, in the order of GameManager::boardTextures: classic wood, night neon, garden.
constexpr int BOARD_LOOK_COUNT = 3;
constexpr int BOARD_LOOK_CLASSIC = 0;
constexpr int BOARD_LOOK_NEON = 1;
constexpr int BOARD_LOOK_GARDEN = 2;

// Squares along each side of the board, and pixels along each side of a square.
constexpr int BOARD_GRID = 15;
constexpr int BOARD_CELL_PIXELS = 40;
// Width and height of a board texture in pixels.
constexpr int BOARD_TEXTURE_SIZE = BOARD_GRID * BOARD_CELL_PIXELS;

// "classic", "neon" or "garden"; "unknown" for another number.
const char* BoardLookName(int look);
// The shared texture of a look ("board-<name>"); nullptr (and a warning) for a look that does
// not exist.
platform::TexturePtr BoardTexture(int look);
// All three, in look order.
std::array<platform::TexturePtr, BOARD_LOOK_COUNT> BoardTextures();
// Draws a look afresh, without the shared copy; a blank 0x0 texture for a look that does not
// exist. BoardTexture holds exactly these pixels.
platform::Texture DrawBoard(int look);

// The texture position (pixels, top-left origin) under a point of the board plane, in the
// plane's own coordinates (world units, the board centred on the origin).
platform::Vector2 BoardPixelAt(platform::Vector3 local);
// The camera's background colour that goes with a look.
platform::Color BoardBackdropColour(int look);

// Builds the scenery of a look under parent (one of GameManager::area): a few objects around
// the board, outside its squares, and a backdrop that sets the main camera's background colour
// while the look is shown.
void BuildScenery(platform::Device& d, platform::GameObject* parent, int look);

// Sets the main camera's background colour whenever its object becomes active: how a board look
// brings its own backdrop.
class LookBackdrop : public platform::Behaviour {
  public:
    platform::Color colour;

    // Applies the colour (also at the first frame, when the camera may not have been awake
    // while the scene was built).
    void OnEnable() override;
    void Start() override { OnEnable(); }
};

}  // namespace assets
