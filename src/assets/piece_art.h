#pragma once

// Generated artwork of the pieces and the match interface: the seat colours, token materials,
// markers, the die, the roll controls, the chair and trophy, seat bars, colour indicators,
// panels and buttons.
//
// Everything is drawn once per process on first use and shared: immutable, the same pixels on
// every device and every run.

#include "match/match_types.h"
#include "platform/math.h"

namespace assets {

// The colour of a seat, its tokens and its corner of the board.
platform::Color SeatColour(PlayerType colour);

}  // namespace assets
