#pragma once

namespace platform::sdl {

// Stops whatever SDL and its companions still have running; call once at the end of the
// program, after the last window, mixer and image are gone.
void ShutDown();

}  // namespace platform::sdl
