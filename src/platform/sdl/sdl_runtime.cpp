/*
 * Calls SDL_Quit, which shuts down SDL's subsystems whatever their reference counts.
 */
#include "platform/sdl/sdl_runtime.h"

#include <SDL.h>

namespace platform::sdl {

void ShutDown() {
    SDL_Quit();
}

}  // namespace platform::sdl
