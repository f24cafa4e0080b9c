#pragma once

// Starts the shared artwork and sounds on worker threads at start-up, so that the first scene
// finds them drawn (or waits only for what is not yet done) instead of drawing them one after
// another on the path to the first frame. Everything it starts is made once per process anyway;
// the pieces are independent and their first use is thread-safe.
#include "assets/parties.h"

namespace assets {

// Starts drawing the theme's party artwork and the board looks, and synthesising every sound.
// Returns at once; calling it again does nothing.
void WarmUpSharedAssets(Theme theme);

}  // namespace assets
