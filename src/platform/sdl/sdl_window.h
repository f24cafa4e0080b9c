#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/device.h"
#include "platform/draw/draw_list.h"
#include "platform/render.h"

// SDL's own types, known here only by name: the program that opens a window sees no SDL header.
struct SDL_Window;
struct SDL_Renderer;

namespace platform::sdl {

class InputTranslator;
class SdlPainter;

struct WindowOptions {
    std::string title = "Homeward";
    // The picture's size (the device's logical screen); the window starts at this size, or
    // smaller when the display is not tall enough.
    int width = 720;
    int height = 1280;
    bool fullscreen = false;
};

// The game's window: resizable, the picture letterboxed inside, drawn by an accelerated
// renderer when there is one and by SDL's software renderer otherwise. It starts SDL's video
// when opened and stops it when closed.
class SdlWindow {
  public:
    // Opens the window, or returns none with the reason in error (no display, most often).
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, Log* log,
                                           std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Hands the events since the last call to the device's input and reports each known key
    // pressed to onKey (F11 also switches full screen). False once the window was closed.
    bool PumpEvents(Device& device, const std::function<void(Key)>& onKey);
    // Draws a frame and shows it, unless it is the frame the window already shows (and nothing
    // has covered or resized the window since). True when it was drawn.
    bool Present(const draw::DrawList& list);
    // Switches between a window and the whole screen.
    void ToggleFullscreen();
    // Shows a picture as the window's icon.
    void SetIcon(const Texture& icon);
    // True when showing a frame waits for the display (so the loop needs no pause of its own).
    // SDL's software renderer never waits.
    bool vsync() const { return vsync_; }
    // The display's frames a second, or 0 when it does not say.
    int refreshRate() const;
    // The renderer's name, for the log.
    const std::string& rendererName() const { return rendererName_; }

  private:
    // How far one notch of the mouse wheel moves a scroll view, in logical pixels.
    static constexpr float SCROLL_PIXELS_PER_NOTCH = 60;

    SdlWindow();
    // Scrolls the scroll view under the pointer by wheel notches.
    void Scroll(Device& device, float notches);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
    std::unique_ptr<InputTranslator> input_;
    bool vsync_ = false;
    std::string rendererName_;
    draw::DrawList shown_;  // the frame the window shows
    bool stale_ = true;     // the window needs drawing whatever the frame
};

}  // namespace platform::sdl
