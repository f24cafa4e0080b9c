#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/draw/draw_list.h"
#include "platform/draw/letterbox.h"
#include "platform/input.h"
#include "platform/render.h"

namespace platform::web {

class WebPainter;

struct WindowOptions {
    // The element the game draws on.
    std::string canvas = "#canvas";
};

// The page's canvas as the game's window: a WebGL context the size of the canvas on the screen
// (in device pixels), the picture letterboxed inside; the mouse, touch and keys of the page
// turned into the device's taps, pointer, text and keys as the desktop's window does.
class Window {
  public:
    // Takes the canvas and its WebGL context, or returns none with the reason in error.
    static std::unique_ptr<Window> Open(const WindowOptions& options, Log* log, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The window drawing on the page now (the one opened last), or none.
    static Window* Current();

    // Hands the page's events since the last call to the device's input and reports each known
    // key pressed to onKey. The page never closes the game: always true.
    bool PumpEvents(Device& device, const std::function<void(Key)>& onKey);
    // Draws a frame unless it is the frame the canvas already shows. True when it was drawn.
    bool Present(const draw::DrawList& list);
    // The page's icon is the page's own.
    void SetIcon(const Texture&) {}
    // The browser paces the frames itself.
    bool vsync() const { return true; }
    int refreshRate() const { return 0; }
    const std::string& rendererName() const { return rendererName_; }
    // The list drawn last, painted again at its own size.
    std::optional<Texture> PictureOfLastFrame();

    // What the page's event handlers queue until the next frame takes them.
    struct Event {
        enum class Kind { Move, Leave, Tap, Key, Text, Wheel } kind = Kind::Move;
        Vector2 point;  // CSS pixels from the canvas's top-left
        Key key = Key::Space;
        std::string text;
        float notches = 0;
    };
    void Queue(Event e) { events_.push_back(std::move(e)); }

  private:
    // How far one notch of the mouse wheel moves a scroll view, in logical pixels.
    static constexpr float SCROLL_PIXELS_PER_NOTCH = 60;
    Window() = default;
    Vector2 ToLogical(Vector2 cssPoint) const;
    bool OnPicture(Vector2 cssPoint) const;
    void Scroll(Device& device, Vector2 at, float notches);

    std::string canvas_;
    int context_ = 0;
    std::unique_ptr<WebPainter> painter_;
    std::string rendererName_ = "WebGL";
    std::vector<Event> events_;
    draw::Letterbox box_;
    float pixelRatio_ = 1;
    int outputWidth_ = 0, outputHeight_ = 0;
    Vector2 pointer_;
    bool inside_ = false;
    draw::DrawList shown_;
    bool stale_ = true;
};

// The game's key for a key of the page (KeyboardEvent.key), if it is one.
std::optional<Key> KeyFor(const std::string& key);

}  // namespace platform::web
