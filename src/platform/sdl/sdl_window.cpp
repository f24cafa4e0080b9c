#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include <SDL.h>

#include "platform/sdl/input_translator.h"
#include "platform/sdl/sdl_painter.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace platform::sdl {

namespace {

// True when the machine has a graphics device to accelerate drawing. Without one, OpenGL would
// be emulated on the processor: SDL's own software renderer draws the same picture in a third
// of the memory (about 45 MB for the whole game instead of 145 MB) and starts faster.
bool HasGraphicsDevice() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, Log* log,
                                           std::string& error) {
    // Fingers arrive as finger events; the mouse never pretends to be a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Without a Wayland session, do not wake the Wayland library only to hear it complain.
    if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("WAYLAND_DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to a driver that shows nothing; that counts as none,
    // unless it was asked for by name (SDL_VIDEODRIVER), as tests do.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display found";
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->input_ = std::make_unique<InputTranslator>();

    // Start at the picture's size, shrunk to fit a smaller display.
    int width = options.width, height = options.height;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
        const float fit = std::min({1.0f, 0.92f * usable.h / height, 0.92f * usable.w / width});
        width = std::max(1, static_cast<int>(width * fit));
        height = std::max(1, static_cast<int>(height * fit));
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->window_) {
        error = SDL_GetError();
        return nullptr;  // the destructor stops the video again
    }
    SDL_SetWindowMinimumSize(w->window_, 180, 320);
    // SDL_RENDER_DRIVER, when set, chooses for itself.
    if (SDL_getenv("SDL_RENDER_DRIVER") || HasGraphicsDevice()) {
        w->renderer_ = SDL_CreateRenderer(w->window_, -1,
                                          SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (!w->renderer_) {
        // The window's own framebuffer, not one more renderer underneath it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!w->renderer_) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(w->renderer_, &info) == 0) {
        w->rendererName_ = info.name ? info.name : "";
        // The software renderer waits for nothing (when asked to, SDL sleeps inside the present
        // on a timer of its own): the loop keeps its own time there.
        if (info.flags & SDL_RENDERER_SOFTWARE) {
            SDL_RenderSetVSync(w->renderer_, 0);
        } else {
            w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        }
    }
    w->painter_ =
        std::make_unique<SdlPainter>(w->renderer_, SDL_GetWindowPixelFormat(w->window_), log);
    SDL_StartTextInput();
    return w;
}

SdlWindow::SdlWindow() = default;

SdlWindow::~SdlWindow() {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::PumpEvents(Device& device, const std::function<void(Key)>& onKey) {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    input_->SetGeometry(ww, wh, ow, oh, device.application.screenWidth,
                        device.application.screenHeight);
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        // Uncovered, resized, moved to another display: what it shows may be gone.
        if (e.type == SDL_WINDOWEVENT || e.type == SDL_RENDER_TARGETS_RESET ||
            e.type == SDL_RENDER_DEVICE_RESET) {
            stale_ = true;
        }
        if (e.type == SDL_MOUSEWHEEL) Scroll(device, e.wheel.preciseY);
        if (std::optional<Key> k = input_->Handle(e, device.input)) {
            if (*k == Key::F11) ToggleFullscreen();
            if (onKey) onKey(*k);
        }
    }
    input_->UpdatePointer(device.input);
    return open;
}

void SdlWindow::Scroll(Device& device, float notches) {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    const Vector2 at = input_->ToLogical({static_cast<float>(x), static_cast<float>(y)});
    // The last one made of the views under the pointer: the innermost, as views are built.
    ScrollRect* target = nullptr;
    for (ScrollRect* view : device.FindObjectsOfType<ScrollRect>()) {
        RectTransform* box = view->viewport.Get();
        if (!box) box = &RectTransform::Of(view->gameObject());
        if (view->isActiveAndEnabled() && box->Contains(at)) target = view;
    }
    // A notch away from the player shows what lies above.
    if (target) target->ScrollBy({0, -notches * SCROLL_PIXELS_PER_NOTCH});
}

bool SdlWindow::Present(const draw::DrawList& list) {
    // A screen at rest (a menu nobody touches) costs the building of its list and no more.
    if (!stale_ && draw::SameFrame(list, shown_)) return false;
    painter_->Draw(list);
    SDL_RenderPresent(renderer_);
    shown_ = list;
    stale_ = false;
    return true;
}

int SdlWindow::refreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return std::max(0, mode.refresh_rate);
}

void SdlWindow::SetIcon(const Texture& icon) {
    if (icon.width <= 0 || icon.height <= 0 ||
        icon.pixels.size() < static_cast<size_t>(icon.width) * icon.height) {
        return;
    }
    // SDL copies the pixels; the surface only lends them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(icon.pixels.data()), icon.width, icon.height, 32, icon.width * 4,
        SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

void SdlWindow::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace platform::sdl
