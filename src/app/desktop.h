#pragma once

#include <chrono>
#include <memory>

#include "platform/draw/scene_drawer.h"

// The program's backends, picked once for the platform it is built for: the desktop's SDL
// window, mixer and picture, or the browser page's canvas and WebAudio. Both namespaces offer
// the same names (Window, Mixer, ImageTarget, FramePicture, UrlOpener, ShutDown).
#ifdef __EMSCRIPTEN__
#include "platform/web/web_audio.h"
#include "platform/web/web_services.h"
#include "platform/web/web_window.h"
namespace backend = platform::web;
// The program runs in a page: it reports the end of a match as the headless program does.
inline constexpr bool IN_BROWSER = true;
#else
#include "platform/sdl/frame_picture.h"
#include "platform/sdl/image_target.h"
#include "platform/sdl/sdl_mixer.h"
#include "platform/sdl/sdl_runtime.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/url_opener.h"
namespace platform::sdl {
using Window = SdlWindow;
using Mixer = SdlMixer;
}  // namespace platform::sdl
namespace backend = platform::sdl;
inline constexpr bool IN_BROWSER = false;
#endif

// What the program draws on and plays through: a window and the mixer, or a picture in memory
// for --screenshot; nothing of it when headless.
struct Desktop {
    std::unique_ptr<backend::Window> window;
    std::unique_ptr<backend::Mixer> mixer;
    std::unique_ptr<backend::ImageTarget> screenshot;
    platform::draw::SceneDrawer drawer;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool drewFirstFrame = false;
    // True once SDL has been started (and must be shut down at the end).
    bool usesSdl = false;
};
