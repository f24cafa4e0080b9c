/*
 * Turns the match enums into fixed names and back. The parsers hold no spellings of their own:
 * each compares the text with what ToString gives for every candidate, so a name changed there
 * changes in both directions.
 */
#include "rules/match_types.h"

const char* ToString(PlayerType t) {
    switch (t) {
        case PlayerType::BLUE:
            return "BLUE";
        case PlayerType::GREEN:
            return "GREEN";
        case PlayerType::RED:
            return "RED";
        case PlayerType::YELLOW:
            return "YELLOW";
    }
    // Reached only by a number outside the enum, such as one cast from a stored integer. No parser
    // turns this word back into a colour.
    return "UNKNOWN";
}

const char* ToString(TokenStatus s) {
    switch (s) {
        case TokenStatus::LOCKED_IN_SPAWN:
            return "LOCKED_IN_SPAWN";
        case TokenStatus::FREE_TO_MOVE:
            return "FREE_TO_MOVE";
        case TokenStatus::WON:
            return "WON";
    }
    return "UNKNOWN";
}

const char* ToString(GameMode m) {
    switch (m) {
        case GameMode::online:
            return "online";
        case GameMode::vsai:
            return "vsai";
        case GameMode::local:
            return "local";
    }
    return "unknown";
}

std::optional<PlayerType> PlayerTypeFromString(std::string_view text) {
    for (PlayerType t : ALL_COLOURS) {
        if (text == ToString(t)) return t;
    }
    return std::nullopt;
}

std::optional<GameMode> GameModeFromString(std::string_view text) {
    // A mode added to the enum must be added here too, or its name gives nullopt.
    for (GameMode m : {GameMode::online, GameMode::vsai, GameMode::local}) {
        if (text == ToString(m)) return m;
    }
    return std::nullopt;
}
