#pragma once

#include <vector>

#include "platform/device.h"
#include "template/achievement_defnition.h"

// The start scene, the first of the build: the preloader, the start menu with its login panel,
// the achievement list, the credits and the loading screen, the start-up director, and the
// objects that live for the whole run (the local profile, the achievements, the portal bridge and
// the persistent services). "Single Player", "Online" and "Local" lead through the fader to
// "MainMenu".
namespace start_scene {

constexpr const char* NAME = "StartScene";

// The game's eight achievements, in the order of their flags and of the list's entries.
std::vector<AchievementDefnition> Achievements();

void Build(platform::Device& d);

}  // namespace start_scene
