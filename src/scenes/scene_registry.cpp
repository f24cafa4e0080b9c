#include "scenes/scene_registry.h"

#include "scenes/credits_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/match_scene.h"

void RegisterScenes(platform::Device& device) {
    // The menu opens the game until the start scene takes build index 0.
    device.scenes.Register(main_menu_scene::NAME, main_menu_scene::Build);
    device.scenes.Register(match_scene::POLITICAL, match_scene::BuildPolitical);
    device.scenes.Register(match_scene::FILMY, match_scene::BuildFilmy);
    device.scenes.Register(credits_scene::NAME, credits_scene::Build);
}
