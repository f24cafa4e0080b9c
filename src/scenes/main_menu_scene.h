#pragma once

#include "platform/device.h"

// The menu scene: the first panel with the theme carousel, and per theme the play menu, the
// variant chooser, the player selection (party list, player count, board look) and the lobby
// panel, all driven by MainMenuUI.
namespace main_menu_scene {

constexpr const char* NAME = "MainMenu";

void Build(platform::Device& d);

}  // namespace main_menu_scene
