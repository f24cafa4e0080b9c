#include "scenes/scene_registry.h"

#include "scenes/match_scene.h"

void RegisterScenes(platform::Device& device) {
    device.scenes.Register(match_scene::POLITICAL, match_scene::BuildPolitical);
    device.scenes.Register(match_scene::FILMY, match_scene::BuildFilmy);
}
