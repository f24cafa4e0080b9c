#pragma once

#include <chrono>
#include <memory>

#include "platform/draw/scene_drawer.h"
#include "platform/sdl/image_target.h"
#include "platform/sdl/sdl_mixer.h"
#include "platform/sdl/sdl_window.h"

// What the program draws on and plays through: a window and the mixer, or a picture in memory
// for --screenshot; nothing of it when headless.
struct Desktop {
    std::unique_ptr<platform::sdl::SdlWindow> window;
    std::unique_ptr<platform::sdl::SdlMixer> mixer;
    std::unique_ptr<platform::sdl::ImageTarget> screenshot;
    platform::draw::SceneDrawer drawer;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool drewFirstFrame = false;
    // True once SDL has been started (and must be shut down at the end).
    bool usesSdl = false;
};
