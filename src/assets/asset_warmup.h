#pragma once

// Starts the shared artwork and sounds on worker threads at start-up, so that the first scene
// finds them drawn (or waits only for what is not yet done) instead of drawing them one after
// another on the path to the first frame. Everything it starts is made once per process anyway;
// the pieces are independent and their first use is thread-safe.
#include <future>
#include <vector>

#include "assets/parties.h"

namespace assets {

// The workers drawing the theme's party artwork and the board looks and synthesising every
// sound. Its owner must outlive the first scene's use of them only for speed, but must be
// destroyed before the process ends: the destructor waits for the workers, so that none is still
// drawing while the shared copies are torn down.
class AssetWarmUp {
  public:
    // Starts the workers and returns at once; what is already made costs them nothing.
    explicit AssetWarmUp(Theme theme);
    ~AssetWarmUp();
    AssetWarmUp(const AssetWarmUp&) = delete;
    AssetWarmUp& operator=(const AssetWarmUp&) = delete;

  private:
    std::vector<std::future<void>> workers_;
};

}  // namespace assets
