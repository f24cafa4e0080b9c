#pragma once

#include "platform/device.h"

// The credits scene: who made the game and with what, and a tap back to the menu.
namespace credits_scene {

constexpr const char* NAME = "CreditsScene";

void Build(platform::Device& d);

}  // namespace credits_scene
