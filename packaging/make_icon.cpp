// homeward-icon: writes the game's icon as a PNG, so that the install carries an icon without a
// picture in the sources.
#include <cstdio>

#include <SDL.h>
#include <SDL_image.h>

#include "app/game_icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: homeward-icon FILE.png\n");
        return 2;
    }
    platform::Texture icon = DrawGameIcon();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.pixels.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface || IMG_SavePNG(surface, argv[1]) != 0) {
        std::fprintf(stderr, "homeward-icon: cannot write %s: %s\n", argv[1], IMG_GetError());
        if (surface) SDL_FreeSurface(surface);
        return 1;
    }
    SDL_FreeSurface(surface);
    return 0;
}
