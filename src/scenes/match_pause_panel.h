#pragma once

#include <functional>
#include <string>

#include "assets/parties.h"
#include "assets/ui_art.h"
#include "platform/device.h"
#include "platform/math.h"
#include "platform/ui/toggle.h"

class GameManager;

namespace match_scene {

// An on/off switch with its label; the check mark shows while it is on.
platform::Toggle* MakeSwitch(platform::Device& d, platform::Transform* parent,
                             const std::string& name, const std::string& caption,
                             platform::Vector2 at, bool on, std::function<void(bool)> onChange,
                             const assets::UiPalette& palette);

// The pause button and the pause panel, over the rest of the match's interface, in the colours
// of the match's theme.
void BuildPauseMenu(platform::Device& d, platform::Transform* root, GameManager* gm,
                    assets::Theme theme);

}  // namespace match_scene
