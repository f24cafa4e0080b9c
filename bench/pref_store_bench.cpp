#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <stdlib.h>  // Required for: mkdtemp()

#include "platform/log.h"
#include "platform/pref_store.h"

namespace {

// Save() of a store holding 100 values, half integers and half texts, with one value changed
// before each save as the game does when a setting moves.
void BM_PrefStoreSave100(benchmark::State& state) {
    std::string dir = "/tmp/pref_store_bench_XXXXXX";
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("could not create a folder in /tmp");
        return;
    }
    {
        platform::Log log;
        platform::PrefStore store(log, dir + "/prefs.db");
        for (int i = 0; i < 100; ++i) {
            std::string key = "setting." + std::to_string(i);
            if (i % 2 == 0) {
                store.SetInt(key, i);
            } else {
                store.SetString(key, "value of setting number " + std::to_string(i));
            }
        }
        int change = 0;
        for (auto _ : state) {
            store.SetInt("setting." + std::to_string(2 * (change % 50)), change);
            ++change;
            if (!store.Save()) {
                state.SkipWithError("Save() failed");
                break;
            }
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefStoreSave100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
