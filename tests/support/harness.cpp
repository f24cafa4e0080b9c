/*
 * Drives one device by hand: time passes only through Device::Step, and a tap is queued first and
 * handled in the frame that follows.
 */
#include "support/harness.h"

#include <gtest/gtest.h>

namespace test {

// The capture needs the device's log, so device_ has to be declared before log_ in the class.
Harness::Harness(platform::DeviceOptions options)
    : device_(std::make_unique<platform::Device>(std::move(options))),
      log_(std::make_unique<platform::LogCapture>(device_->log)) {}

Harness::~Harness() {
    // The capture lives on the device's log, so it goes first.
    log_.reset();
    device_.reset();
}

void Harness::Seed(uint64_t seed) {
    device_->random.InitState(seed);
}

void Harness::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) device_->Step(dt);
}

void Harness::StepSeconds(float seconds, float dt) {
    // The small slack keeps rounding in the summed time from costing an extra frame.
    double end = device_->time.unscaledTime + seconds - 1e-6;
    while (device_->time.unscaledTime < end) device_->Step(dt);
}

bool Harness::StepUntil(const std::function<bool()>& condition, int maxFrames, float dt) {
    // The condition runs outside Step, so the device must be current for it too.
    platform::Device::Scope scope(*device_);
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        device_->Step(dt);
    }
    // Checked once more, for a condition met in the last frame.
    return condition();
}

void Harness::BuildScene(const std::string& name, std::function<void(platform::Device&)> builder) {
    device_->scenes.Register(name, std::move(builder));
    device_->LoadSceneNow(name);
}

platform::GameObject* Harness::Find(std::string_view name) {
    platform::GameObject* o = device_->Find(name);
    EXPECT_NE(o, nullptr) << "no active object named " << name;
    return o;
}

bool Harness::Tap(std::string_view name) {
    // Asks the device and not Find above, so a missing object does not fail the test.
    platform::GameObject* o = device_->Find(name);
    if (!o) return false;
    device_->input.PushTapOn(*o);
    Step();
    return true;
}

void Harness::TapAt(platform::Vector2 point) {
    device_->input.PushTap(point);
    Step();
}

}  // namespace test
