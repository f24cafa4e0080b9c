#pragma once

// A running digest of the board that every device of an online match keeps, and the board as
// the host sends it to a member whose digest has drifted from its own. Plain numbers only: the
// room service links this too.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/board_rules.h"
#include "rules/match_types.h"

namespace rules {

// One seat as the digest and the snapshot see it: its colour and its tokens' positions along
// its path (YARD..GOAL), in token order.
struct SeatBoard {
    PlayerType colour = PlayerType::RED;
    std::array<int, TOKENS_PER_PLAYER> positions{};

    bool operator==(const SeatBoard&) const = default;
};

// The digest of a match before its first move.
constexpr uint64_t DIGEST_START = 14695981039346656037ull;

// Folds the board into the digest so far: the previous digest, then each seat (in turn order)
// with its colour and positions, then the current seat's index and the count of die values
// played, every number in four bytes, low byte first, through 64-bit FNV-1a.
uint64_t FoldDigest(uint64_t digest, std::span<const SeatBoard> seats, int currentIndex,
                    int rollsPlayed);

// 16 lowercase hexadecimal digits, most significant first.
std::string DigestText(uint64_t digest);
// The digest that DigestText wrote; none for anything else (other lengths, capitals, signs).
std::optional<uint64_t> DigestFromText(std::string_view text);

// The host's board at a turn boundary: how many room inputs it had played, how many die values,
// whose turn it is, every seat in turn order, and its digest.
struct BoardSnapshot {
    int inputs = 0;
    int rollsPlayed = 0;
    int currentIndex = 0;
    std::vector<SeatBoard> seats;
    uint64_t digest = DIGEST_START;

    bool operator==(const BoardSnapshot&) const = default;
};

// Inputs and rolls in four bytes each, the index and the seat count in one, each seat in five
// (colour, four positions), then the digest in eight; integers low byte first.
std::vector<uint8_t> EncodeBoard(const BoardSnapshot& board);
// The board, if the bytes are one that fits this device's seats (the colours in turn order);
// otherwise none, with the reason in why.
std::optional<BoardSnapshot> DecodeBoard(std::span<const uint8_t> bytes,
                                         std::span<const PlayerType> seats, std::string& why);

}  // namespace rules
