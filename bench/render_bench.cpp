// Drawing the match scene in software at 720 x 1280: one frame, a new scene to its first drawn
// frame, and the resident memory of a device that has drawn for a while.
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/robot.h"
#include "match/game_manager.h"
#include "platform/draw/scene_drawer.h"
#include "platform/sdl/image_target.h"
#include "scenes/match_scene.h"
#include "scenes/scene_registry.h"

namespace {

constexpr float STEP = 1.0f / 60;

// A four-seat match against the computer on a fresh device, the robot playing the local seat.
std::unique_ptr<platform::Device> StartMatch(uint64_t seed) {
    auto device = std::make_unique<platform::Device>(platform::DeviceOptions{"", seed});
    platform::Device::Scope scope(*device);
    RegisterScenes(*device);
    GameManager::NumberOfPlayers = 4;
    GameManager::gameMode = GameMode::vsai;
    GameManager::selectedPartyIndex = 2;
    device->LoadSceneNow(match_scene::POLITICAL);
    return device;
}

// Resident memory of this process in megabytes, from /proc.
double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// One frame of a match in progress (25 s in, tokens out on the board): the draw list built from
// the scene and drawn by SDL's software renderer. Split into its two halves as well.
void BM_SoftwareFrame(benchmark::State& state) {
    const int part = static_cast<int>(state.range(0));  // 0 both, 1 list only, 2 drawing only
    auto device = StartMatch(3);
    platform::Device::Scope scope(*device);
    Robot robot(*device, false);
    for (int i = 0; i < 1500; ++i) {
        robot.Tick();
        device->Step(STEP);
    }
    platform::draw::SceneDrawer drawer;
    platform::sdl::ImageTarget image(720, 1280);
    const platform::draw::DrawList& list = drawer.Build(*device);
    image.Draw(list);  // textures and texts made once, as in a running game
    for (auto _ : state) {
        if (part != 2) drawer.Build(*device);
        if (part != 1) image.Draw(drawer.list());
    }
    state.counters["triangles"] = list.TriangleCount();
    state.counters["texts"] = static_cast<double>(list.texts.size());
    state.SetLabel(part == 0 ? "list and drawing" : (part == 1 ? "list only" : "drawing only"));
}
BENCHMARK(BM_SoftwareFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// From a fresh device to its first frame drawn: the scene, the fonts, the software renderer, its
// textures and the frame. The process is warm after the first run (generated artwork and sounds
// are made once per process), so this is the part a scene load adds; the program's own log line
// "first frame drawn ... after start" gives the cold figure.
void BM_SceneToFirstFrame(benchmark::State& state) {
    uint64_t seed = 1;
    for (auto _ : state) {
        auto device = StartMatch(seed++);
        platform::Device::Scope scope(*device);
        platform::draw::SceneDrawer drawer;
        platform::sdl::ImageTarget image(720, 1280);
        device->renderer = [&](platform::Device& d) { image.Draw(drawer.Build(d)); };
        device->Step(STEP);
        benchmark::DoNotOptimize(image.PixelAt(360, 640));
    }
}
BENCHMARK(BM_SceneToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// Resident memory after 20 s of play drawn every frame.
void BM_ResidentMemory(benchmark::State& state) {
    for (auto _ : state) {
        auto device = StartMatch(5);
        platform::Device::Scope scope(*device);
        Robot robot(*device, false);
        platform::draw::SceneDrawer drawer;
        platform::sdl::ImageTarget image(720, 1280);
        device->renderer = [&](platform::Device& d) { image.Draw(drawer.Build(d)); };
        for (int i = 0; i < 1200; ++i) {
            robot.Tick();
            device->Step(STEP);
        }
        state.counters["MB resident"] = ResidentMegabytes();
    }
}
BENCHMARK(BM_ResidentMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
