#pragma once

#include <cstdint>

namespace platform {

// Frame time of one device, advanced by the frame loop. Logic reads it; nothing reads a clock.
struct Time {
    float deltaTime = 0;          // seconds of game time in this frame (scaled)
    float unscaledDeltaTime = 0;  // seconds of real time in this frame
    double time = 0;              // game time since start, scaled by timeScale
    double unscaledTime = 0;      // real time since start, as the loop measured it
    int64_t frameCount = 0;       // frames begun so far
    float timeScale = 1;          // 0 pauses game time; real-time waits go on

    // Starts the next frame of dt real seconds.
    void Advance(float dt) {
        unscaledDeltaTime = dt;
        deltaTime = dt * timeScale;
        time += deltaTime;
        unscaledTime += dt;
        ++frameCount;
    }
    double realtimeSinceStartup() const { return unscaledTime; }
};

}  // namespace platform
