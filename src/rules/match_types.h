#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Colour of a seat and of its tokens.
enum class PlayerType : int32_t { BLUE = 0, GREEN = 1, RED = 2, YELLOW = 3 };
// Where a token is: in its yard slot, on the track or in its home column, on its goal.
enum class TokenStatus : int32_t { LOCKED_IN_SPAWN = 0, FREE_TO_MOVE = 1, WON = 2 };
// How a match is played: online room, one person against computer seats, pass-and-play.
enum class GameMode : int32_t { online = 0, vsai = 1, local = 2 };

constexpr int TOKENS_PER_PLAYER = 4;
constexpr PlayerType ALL_COLOURS[] = {PlayerType::BLUE, PlayerType::GREEN, PlayerType::RED,
                                      PlayerType::YELLOW};

// "BLUE", "GREEN", "RED" or "YELLOW".
const char* ToString(PlayerType t);
// "LOCKED_IN_SPAWN", "FREE_TO_MOVE" or "WON".
const char* ToString(TokenStatus s);
// "online", "vsai" or "local".
const char* ToString(GameMode m);
// The colour named by text (as ToString writes it), if any.
std::optional<PlayerType> PlayerTypeFromString(std::string_view text);
std::optional<GameMode> GameModeFromString(std::string_view text);
