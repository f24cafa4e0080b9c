// A whole headless four-seat match against the computer, the robot playing the local seat, at
// a fixed step of 1/60 s and as fast as the machine goes.
#include <memory>

#include <benchmark/benchmark.h>

#include "app/robot.h"
#include "match/game_manager.h"
#include "scenes/match_scene.h"
#include "scenes/scene_registry.h"

namespace {

void BM_WholeMatch(benchmark::State& state) {
    uint64_t seed = 1;
    int64_t frames = 0;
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
            device.Step(1.0f / 60);
            GameManager* gm = GameManager::instance.Get().Get();
            if (!gm || gm->gameOver) break;
        }
        frames += device.time.frameCount;
    }
    state.counters["frames/match"] =
        benchmark::Counter(static_cast<double>(frames) / state.iterations());
    state.counters["us/frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}
BENCHMARK(BM_WholeMatch)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
