/*
 * Folds board states into a running 64-bit digest, writes and reads that digest as text, and packs
 * a whole board into bytes and back. FoldDigest feeds the previous digest into the new one, so the
 * result depends on every earlier fold and not just on the present board. EncodeBoard and
 * DecodeBoard share one byte layout through the size constants and the low-byte-first helpers, and
 * must change together. DecodeBoard checks sizes before it reads seats and gives a reason for each
 * refusal.
 */
#include "rules/board_digest.h"

namespace rules {

namespace {

constexpr uint64_t FNV_PRIME = 1099511628211ull;

uint64_t FoldBytes(uint64_t hash, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        // Bytes are taken by shifting, not from memory, so devices of either byte order get the
        // same digest. The value 258 folds in as 2, 1, 0, 0.
        hash ^= (value >> (8 * i)) & 0xFF;
        hash *= FNV_PRIME;
    }
    return hash;
}

uint64_t FoldInt(uint64_t hash, int value) {
    // Negative numbers go in as their 32-bit pattern, so a token in its yard, at -1, adds four
    // bytes of 0xFF.
    return FoldBytes(hash, static_cast<uint32_t>(value), 4);
}

// Inputs, rolls, current index and seat count. With five bytes a seat, a board of four seats takes
// 10 + 20 + 8 = 38 bytes.
constexpr size_t HEAD_BYTES = 4 + 4 + 1 + 1;
constexpr size_t SEAT_BYTES = 1 + TOKENS_PER_PLAYER;
constexpr size_t DIGEST_BYTES = 8;

void PutInt(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t GetBytes(const uint8_t* at, int bytes) {
    uint64_t v = 0;
    // Widened before the shift, because a byte promoted to int could not be shifted by 32 or more.
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(at[i]) << (8 * i);
    return v;
}

}  // namespace

uint64_t FoldDigest(uint64_t digest, std::span<const SeatBoard> seats, int currentIndex,
                    int rollsPlayed) {
    // Two devices that once differed therefore stay apart even when their boards match again,
    // until one takes over the other's digest.
    uint64_t hash = FoldBytes(DIGEST_START, digest, 8);
    for (const SeatBoard& seat : seats) {
        hash = FoldInt(hash, static_cast<int>(seat.colour));
        for (int p : seat.positions) hash = FoldInt(hash, p);
    }
    hash = FoldInt(hash, currentIndex);
    return FoldInt(hash, rollsPlayed);
}

std::string DigestText(uint64_t digest) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the right, lowest four bits first, so small values keep their leading zeros: 255
    // ends in "ff" after fourteen zeros.
    for (int i = 15; i >= 0; --i) {
        text[static_cast<size_t>(i)] = DIGITS[digest & 0xF];
        digest >>= 4;
    }
    return text;
}

std::optional<uint64_t> DigestFromText(std::string_view text) {
    if (text.size() != 16) return std::nullopt;
    uint64_t v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else {
            return std::nullopt;
        }
        v = (v << 4) | static_cast<uint64_t>(d);
    }
    return v;
}

std::vector<uint8_t> EncodeBoard(const BoardSnapshot& board) {
    std::vector<uint8_t> out;
    out.reserve(HEAD_BYTES + board.seats.size() * SEAT_BYTES + DIGEST_BYTES);
    PutInt(out, static_cast<uint32_t>(board.inputs), 4);
    PutInt(out, static_cast<uint32_t>(board.rollsPlayed), 4);
    out.push_back(static_cast<uint8_t>(board.currentIndex));
    out.push_back(static_cast<uint8_t>(board.seats.size()));
    for (const SeatBoard& seat : board.seats) {
        out.push_back(static_cast<uint8_t>(seat.colour));
        // Passing through int8_t keeps -1 for the yard as the byte 0xFF, which DecodeBoard turns
        // back into -1 with the same cast.
        for (int p : seat.positions) out.push_back(static_cast<uint8_t>(static_cast<int8_t>(p)));
    }
    PutInt(out, board.digest, 8);
    return out;
}

std::optional<BoardSnapshot> DecodeBoard(std::span<const uint8_t> bytes,
                                         std::span<const PlayerType> seats, std::string& why) {
    const auto refuse = [&](std::string reason) -> std::optional<BoardSnapshot> {
        why = std::move(reason);
        return std::nullopt;
    };
    // Guards the fixed reads below: the head must be there before the seat count at byte 9 can be
    // used.
    if (bytes.size() < HEAD_BYTES + DIGEST_BYTES)
        return refuse(std::to_string(bytes.size()) + " bytes are too few for a board");
    const uint8_t* at = bytes.data();
    BoardSnapshot board;
    board.inputs = static_cast<int32_t>(static_cast<uint32_t>(GetBytes(at, 4)));
    board.rollsPlayed = static_cast<int32_t>(static_cast<uint32_t>(GetBytes(at + 4, 4)));
    board.currentIndex = at[8];
    const size_t count = at[9];
    const size_t expected = HEAD_BYTES + count * SEAT_BYTES + DIGEST_BYTES;
    if (bytes.size() != expected) {
        return refuse(std::to_string(bytes.size()) + " bytes where " + std::to_string(count) +
                      " seats take " + std::to_string(expected));
    }
    // A count with its top bit set turns negative in the conversion above and is refused here.
    if (board.inputs < 0 || board.rollsPlayed < 0) return refuse("a count is negative");
    at += HEAD_BYTES;
    for (size_t s = 0; s < count; ++s, at += SEAT_BYTES) {
        // The cast below relies on no colour having a higher number than YELLOW.
        if (at[0] > static_cast<uint8_t>(PlayerType::YELLOW))
            return refuse("seat " + std::to_string(s) + " has no colour");
        SeatBoard seat;
        seat.colour = static_cast<PlayerType>(at[0]);
        for (int k = 0; k < TOKENS_PER_PLAYER; ++k) {
            const int p = static_cast<int8_t>(at[1 + k]);
            if (p < YARD || p > GOAL) {
                return refuse("a token of " + std::string(ToString(seat.colour)) + " stands at " +
                              std::to_string(p));
            }
            seat.positions[static_cast<size_t>(k)] = p;
        }
        board.seats.push_back(seat);
    }
    // Also refuses a board without seats, since index 0 is already past its end.
    if (board.currentIndex >= static_cast<int>(count))
        return refuse("seat index " + std::to_string(board.currentIndex) + " of " +
                      std::to_string(count) + " seats");
    bool same = count == seats.size();
    for (size_t s = 0; same && s < count; ++s) same = board.seats[s].colour == seats[s];
    if (!same) return refuse("its seats are not this match's");
    // After the loop, at stands just behind the last seat. The digest cannot be recomputed from
    // the board, as it carries the match's history, so it is taken as sent.
    board.digest = GetBytes(at, 8);
    return board;
}

}  // namespace rules
