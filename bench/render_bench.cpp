// Drawing in software at 720 x 1280: frames of a match, of its end and of the menu; a new scene to
// its first drawn frame; and the resident memory of a device that has drawn for a while.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/robot.h"
#include "match/game_manager.h"
#include "platform/draw/scene_drawer.h"
#include "platform/sdl/image_target.h"
#include "scenes/main_menu_scene.h"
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

// Where the frames of BM_Frame are taken.
enum class Moment { Match, MatchEnd, Menu };

// A device at a moment: 25 s into a four-seat match; the dimmed dialogs at the end of one (a
// second after the last token came home); the main menu.
std::unique_ptr<platform::Device> DeviceAt(Moment moment, Robot*& robot,
                                           std::unique_ptr<Robot>& robotStore) {
    if (moment == Moment::Menu) {
        auto device = std::make_unique<platform::Device>(platform::DeviceOptions{"", 1});
        platform::Device::Scope scope(*device);
        RegisterScenes(*device);
        device->LoadSceneNow(main_menu_scene::NAME);
        for (int i = 0; i < 120; ++i) device->Step(STEP);
        return device;
    }
    auto device = StartMatch(3);
    platform::Device::Scope scope(*device);
    robotStore = std::make_unique<Robot>(*device, false);
    robot = robotStore.get();
    if (moment == Moment::Match) {
        for (int i = 0; i < 1500; ++i) {
            robot->Tick();
            device->Step(STEP);
        }
        return device;
    }
    for (int i = 0; i < 400000; ++i) {
        const GameManager* gm = GameManager::instance.Get().Get();
        if (gm && gm->gameOver) break;
        robot->Tick();
        device->Step(STEP);
    }
    for (int i = 0; i < 60; ++i) device->Step(STEP);
    robot = nullptr;  // nothing left to play; the dialogs go on by themselves
    return device;
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// One frame drawn by SDL's software renderer at 720 x 1280: the draw list built from the scene,
// then painted. The game moves on by a frame between frames (not timed), so the frames differ as
// in the window. Into an image with the game's own pixel layout, and into one laid out as an X11
// window's (the window's native format under a 24-bit display). Counters: the median and 99th
// percentile of the whole frame, and the medians of its two halves, in milliseconds.
void BM_Frame(benchmark::State& state) {
    const auto moment = static_cast<Moment>(state.range(0));
    const auto layout = static_cast<platform::sdl::PixelLayout>(state.range(1));
    Robot* robot = nullptr;
    std::unique_ptr<Robot> robotStore;
    auto device = DeviceAt(moment, robot, robotStore);
    platform::Device::Scope scope(*device);
    platform::draw::SceneDrawer drawer;
    platform::sdl::ImageTarget image(720, 1280, nullptr, layout);
    image.Draw(drawer.Build(*device));  // textures and texts made once, as in a running game
    std::vector<double> frames, lists, paints;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        if (robot) robot->Tick();
        device->Step(STEP);
        const Clock::time_point t0 = Clock::now();
        const platform::draw::DrawList& list = drawer.Build(*device);
        const Clock::time_point t1 = Clock::now();
        image.Draw(list);
        const Clock::time_point t2 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        frames.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        lists.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        paints.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    state.counters["p50_ms"] = Percentile(frames, 0.5);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["list_ms"] = Percentile(lists, 0.5);
    state.counters["paint_ms"] = Percentile(paints, 0.5);
    state.counters["triangles"] = drawer.list().TriangleCount();
    state.counters["texts"] = static_cast<double>(drawer.list().texts.size());
    static constexpr const char* MOMENTS[] = {"match", "match end", "menu"};
    state.SetLabel(std::string(MOMENTS[state.range(0)]) +
                   (layout == platform::sdl::PixelLayout::Abgr8888 ? ", ABGR" : ", XRGB"));
}
BENCHMARK(BM_Frame)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"moment", "layout"})
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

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
