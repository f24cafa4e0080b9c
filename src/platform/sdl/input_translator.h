#pragma once

#include <optional>

#include <SDL.h>

#include "platform/draw/letterbox.h"
#include "platform/input.h"
#include "platform/math.h"

namespace platform::sdl {

// Turns a window's SDL events into a device's input: a tap when the left button or a finger is
// released over the picture, the pointer's place every frame (gone when it leaves the window or
// is over a bar), typed text and the keys the game knows. Points go through the letterbox into
// the logical screen. Touch is taken from finger events only, not from the mouse events SDL
// makes up for it.
class InputTranslator {
  public:
    // The window's size in its own coordinates, its drawable size in pixels and the logical
    // screen size the device sees.
    void SetGeometry(int windowWidth, int windowHeight, int outputWidth, int outputHeight,
                     int logicalWidth, int logicalHeight);
    // Handles one event; returns the key when it was a press of one the game knows.
    std::optional<Key> Handle(const SDL_Event& event, Input& input);
    // Reports the pointer for this frame; call once after the frame's events.
    void UpdatePointer(Input& input) const;
    // A point in window coordinates on the logical screen.
    Vector2 ToLogical(Vector2 windowPoint) const;
    // True when the window point lies on the picture.
    bool OnPicture(Vector2 windowPoint) const;

  private:
    draw::Letterbox box_;
    Vector2 pixelsPerPoint_{1, 1};
    Vector2 windowSize_{1, 1};
    Vector2 pointer_;  // window coordinates
    bool inside_ = false;
};

// The game's key for an SDL key, if it is one.
std::optional<Key> KeyFor(SDL_Keycode key);

}  // namespace platform::sdl
