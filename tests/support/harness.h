#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/device.h"
#include "platform/log.h"

namespace test {

// One device under test: a fixed frame step, a captured log and helpers to tap and to look up
// objects by name. Every call makes the device current first, so several harnesses can live
// side by side.
class Harness {
  public:
    static constexpr float STEP = 1.0f / 60.0f;

    explicit Harness(platform::DeviceOptions options = {});
    ~Harness();

    platform::Device& device() { return *device_; }
    platform::LogCapture& log() { return *log_; }
    platform::Device* operator->() { return device_.get(); }

    // Reseeds the device's random generator.
    void Seed(uint64_t seed);
    // Runs frames of dt seconds each.
    void Step(int frames = 1, float dt = STEP);
    // Runs frames until at least seconds of real time have passed.
    void StepSeconds(float seconds, float dt = STEP);
    // Runs frames until the condition holds; false if it did not within maxFrames.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 10000, float dt = STEP);

    // Adds a scene and builds it now.
    void BuildScene(const std::string& name, std::function<void(platform::Device&)> builder);
    // The first active object with that name (fails the test if there is none).
    platform::GameObject* Find(std::string_view name);
    // Taps the active object with that name through the input queue and runs one frame;
    // false if there is no such object.
    bool Tap(std::string_view name);
    // Taps a screen point and runs one frame.
    void TapAt(platform::Vector2 point);
    bool LogContains(std::string_view text) const { return log_->Contains(text); }

  private:
    std::unique_ptr<platform::Device> device_;
    std::unique_ptr<platform::LogCapture> log_;
};

}  // namespace test
