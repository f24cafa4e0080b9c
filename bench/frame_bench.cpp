#include <vector>

#include <benchmark/benchmark.h>

#include "platform/camera.h"
#include "platform/device.h"
#include "platform/physics.h"

namespace {

using namespace platform;

// A trivial per-frame behaviour: nudges its object back and forth along x, so the transforms
// (and the colliders on them) move every frame without drifting away.
class Nudger : public Behaviour {
  public:
    void Update() override {
        step_ = -step_;
        transform().Translate({step_, 0, 0});
    }

  private:
    float step_ = 0.001f;
};

// A nudger that also runs one routine for its whole life: half wait for the next frame, half
// for a tenth of a second.
class Ticker : public Nudger {
  public:
    explicit Ticker(bool everyFrame) : everyFrame_(everyFrame) {}
    void Start() override { StartCoroutine(everyFrame_ ? Frames() : Tenths()); }
    int ticks = 0;

  private:
    Routine Frames() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
    Routine Tenths() {
        for (;;) {
            ++ticks;
            co_await WaitForSeconds{0.1f};
        }
    }
    bool everyFrame_;
};

constexpr int OBJECTS = 100;
constexpr int BEHAVIOURS_PER_OBJECT = 5;
constexpr int ROUTINES = 50;
constexpr int COLLIDERS = 30;
constexpr int TRIGGERS = 5;

// The board of the benchmark: 100 objects on a 10 x 10 grid 2 units apart, 37 of them nested
// (12 two levels deep), 500 behaviours, 50 routines, 30 colliders of which 5 are sphere
// triggers reaching over their neighbours, and the main camera.
void BuildBoard(Device& device) {
    GameObject* cam = device.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform.SetPosition({0, 10, -10});
    cam->transform.LookAt(Vector3::Zero());
    cam->AddComponent<Camera>();

    std::vector<GameObject*> objects;
    int routines = 0;
    for (int i = 0; i < OBJECTS; ++i) {
        bool nested = i % 4 == 3 || i % 8 == 2;
        GameObject* o = device.CreateObject("piece", nested ? &objects.back()->transform : nullptr);
        o->transform.SetPosition(
            {static_cast<float>(i % 10) * 2, 0, static_cast<float>(i / 10) * 2});
        o->transform.SetRotation(Quaternion::Euler(0, static_cast<float>(i * 7 % 90), 0));
        objects.push_back(o);
        for (int b = 0; b < BEHAVIOURS_PER_OBJECT; ++b) {
            if (routines < ROUTINES && b == 0) {
                o->AddComponent<Ticker>(routines % 2 == 0);
                ++routines;
            } else {
                o->AddComponent<Nudger>();
            }
        }
    }
    for (int i = 0; i < COLLIDERS - TRIGGERS; ++i) {
        objects[i * 4 + (i % 2) * 3]->AddComponent<BoxCollider>();  // every other one nested
    }
    for (int i = 0; i < TRIGGERS; ++i) {
        auto* s = objects[i * 20 + 1]->AddComponent<SphereCollider>();
        s->isTrigger = true;
        s->radius = 1.6f;
    }
}

// One engine frame (Device::Step of 1/60 s) of the board above.
void BM_EngineFrame(benchmark::State& state) {
    Device device;
    Device::Scope scope(device);
    BuildBoard(device);
    device.Step(1.0f / 60.0f);  // Start runs in the first frame
    for (auto _ : state) {
        device.Step(1.0f / 60.0f);
    }
    // Trigger pairs that touch, to show the trigger pass has overlaps to keep track of.
    int touching = 0;
    const auto& colliders = device.physics.colliders();
    for (size_t i = 0; i < colliders.size(); ++i) {
        for (size_t j = i + 1; j < colliders.size(); ++j) {
            bool trigger = colliders[i]->isTrigger || colliders[j]->isTrigger;
            if (trigger && colliders[i]->Overlaps(*colliders[j])) ++touching;
        }
    }
    state.counters["colliders"] = static_cast<double>(colliders.size());
    state.counters["touching"] = touching;
    state.counters["routines"] = device.routines.Count();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
