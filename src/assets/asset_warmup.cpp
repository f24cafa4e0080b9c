#include "assets/asset_warmup.h"

#include "assets/board_art.h"
#include "assets/sounds.h"
#include "platform/worker_threads.h"

namespace assets {

AssetWarmUp::AssetWarmUp(Theme theme) {
    auto start = [this](auto job) { workers_.push_back(std::async(platform::WORKER_LAUNCH, job)); };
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
}

AssetWarmUp::~AssetWarmUp() {
    for (auto& w : workers_) w.wait();
}

}  // namespace assets
