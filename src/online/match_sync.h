#pragma once

// The remote calls of an online match: who may send each one, the ranges of their arguments,
// and which operation of the match controller or the die a call that passes runs.

class DiceCube;
class GameManager;

namespace platform::net {
class NetworkView;
}  // namespace platform::net

namespace online {

// The number every device gives the match controller's view, and the die's.
constexpr int MATCH_VIEW_ID = 1;
constexpr int DIE_VIEW_ID = 2;

// Registers the match controller's calls on its view (set-up, die values, token choices,
// departures, the advert break, stickers and phrases).
void RegisterMatchCalls(GameManager& gm, platform::net::NetworkView& view);
// Registers the die's calls on its view (the tumble and the face that shows).
void RegisterDieCalls(DiceCube& die, GameManager& gm, platform::net::NetworkView& view);

}  // namespace online
