#include "assets/asset_warmup.h"

#include <future>
#include <mutex>
#include <vector>

#include "assets/board_art.h"
#include "assets/sounds.h"

namespace assets {

void WarmUpSharedAssets(Theme theme) {
    // The workers, waited for when the process ends (a future from std::async joins its thread
    // when destroyed), so that none is still drawing while the shared copies are torn down.
    static std::vector<std::future<void>> workers;
    static std::once_flag started;
    std::call_once(started, [theme] {
        auto start = [](auto job) { workers.push_back(std::async(std::launch::async, job)); };
        // Longest first: each job is one piece the first scene may wait for.
        start([theme] { PartySpriteList(theme); });
        start([] { BoardTextures(); });
        start([] { CueClips(); });
        start([] {
            MusicLoopClip();
            DiceRollClip();
            TokenStepClip();
            ButtonClickClip();
        });
    });
}

}  // namespace assets
