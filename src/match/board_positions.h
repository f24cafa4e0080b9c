#pragma once

// The match's tokens as the board rules see them: positions along their paths, read from the
// squares they stand on.

#include <array>
#include <memory>
#include <vector>

#include "rules/board_rules.h"

class Player;
class Token;

// A token's position along its colour's path: rules::YARD in its yard, else the position of
// the square it stands on (rules::YARD too if that square is not one of the board's).
int PathPosition(const Token& token);
// The positions of a seat's tokens, in token order.
std::array<int, TOKENS_PER_PLAYER> SeatPositions(const Player& seat);
// Every token of the seats, with its colour and position, in seat and token order.
std::vector<rules::TokenAt> BoardTokens(const std::vector<std::shared_ptr<Player>>& seats);
