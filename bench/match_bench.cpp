// A whole headless four-seat match against the computer, the robot playing the local seat, at
// a fixed step of 1/60 s and as fast as the machine goes. Besides the time per match it reports
// the game logic of single frames (Device::Step alone): median, 99th percentile and the longest.
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/robot.h"
#include "match/game_manager.h"
#include "scenes/match_scene.h"
#include "scenes/scene_registry.h"

namespace {

// The value below which the given share of the sorted samples lies.
double Percentile(std::vector<double>& sorted, double share) {
    if (sorted.empty()) return 0;
    const auto at = static_cast<size_t>(share * static_cast<double>(sorted.size() - 1));
    return sorted[at];
}

void BM_WholeMatch(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    uint64_t seed = 1;
    int64_t frames = 0;
    std::vector<double> stepUs;  // every frame of every match, in microseconds
    stepUs.reserve(500000);
    for (auto _ : state) {
        platform::Device device({"", seed++});
        platform::Device::Scope scope(device);
        RegisterScenes(device);
        GameManager::NumberOfPlayers = 4;
        GameManager::gameMode = GameMode::vsai;
        GameManager::selectedPartyIndex = 2;
        device.LoadSceneNow(match_scene::POLITICAL);
        Robot robot(device, false);
        for (;;) {
            robot.Tick();
            const auto t0 = Clock::now();
            device.Step(1.0f / 60);
            stepUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            GameManager* gm = GameManager::instance.Get().Get();
            if (!gm || gm->gameOver) break;
        }
        frames += device.time.frameCount;
    }
    std::sort(stepUs.begin(), stepUs.end());
    state.counters["frames/match"] =
        benchmark::Counter(static_cast<double>(frames) / state.iterations());
    state.counters["us/frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
    state.counters["step_p50_us"] = Percentile(stepUs, 0.50);
    state.counters["step_p99_us"] = Percentile(stepUs, 0.99);
    state.counters["step_max_us"] = stepUs.empty() ? 0 : stepUs.back();
}
BENCHMARK(BM_WholeMatch)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
