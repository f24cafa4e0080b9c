/*
 * Hands the device a name and a build function for each of the five scenes. Position follows the
 * order of the calls, so inserting a scene in the middle shifts those after it.
 */
#include "scenes/scene_registry.h"

#include "scenes/credits_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/match_scene.h"
#include "scenes/start_scene.h"

void RegisterScenes(platform::Device& device) {
    // The start scene opens the game: build index 0.
    device.scenes.Register(start_scene::NAME, start_scene::Build);
    device.scenes.Register(main_menu_scene::NAME, main_menu_scene::Build);
    device.scenes.Register(match_scene::POLITICAL, match_scene::BuildPolitical);
    device.scenes.Register(match_scene::FILMY, match_scene::BuildFilmy);
    device.scenes.Register(credits_scene::NAME, credits_scene::Build);
}
