#pragma once

#include "platform/device.h"

// The two match scenes: the board, tokens, die, roll controls, chair, board looks, party tables,
// seat bars, panels and the controller that ties them together.
namespace match_scene {

constexpr const char* POLITICAL = "PoliticalMainScene";
constexpr const char* FILMY = "FilmyMainScene";

void BuildPolitical(platform::Device& d);
void BuildFilmy(platform::Device& d);

}  // namespace match_scene
