#include "assets/piece_art.h"

namespace assets {

using platform::Color;

Color SeatColour(PlayerType colour) {
    switch (colour) {
        case PlayerType::BLUE:
            return Color::FromBytes(40, 110, 230);
        case PlayerType::GREEN:
            return Color::FromBytes(40, 170, 70);
        case PlayerType::RED:
            return Color::FromBytes(220, 50, 50);
        case PlayerType::YELLOW:
            return Color::FromBytes(240, 200, 30);
    }
    return Color::White();
}

}  // namespace assets
