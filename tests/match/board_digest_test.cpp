// The board digest and the host's board as bytes, without a scene.
#include "rules/board_digest.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using rules::BoardSnapshot;
using rules::SeatBoard;

namespace {

constexpr PlayerType RED = PlayerType::RED;
constexpr PlayerType GREEN = PlayerType::GREEN;
constexpr PlayerType YELLOW = PlayerType::YELLOW;

// The positions cover the whole range: -1 is the yard, 0 the start, 50 the entrance, 51 and 55 the
// ends of the home column, 56 the goal. RED's token on 56 is the one that wraps back to the yard
// in the fold test.
std::vector<SeatBoard> ThreeSeats() {
    return {{RED, {-1, 0, 12, 56}}, {YELLOW, {-1, -1, -1, -1}}, {GREEN, {50, 51, 55, 3}}};
}

BoardSnapshot Snapshot() {
    BoardSnapshot b;
    b.inputs = 97;
    b.rollsPlayed = 41;
    b.currentIndex = 2;
    b.seats = ThreeSeats();
    b.digest = 0xfedcba9876543210ull;
    return b;
}

// DecodeBoard compares colours in seat order, so this list must keep the order of ThreeSeats: RED,
// YELLOW, GREEN.
const std::vector<PlayerType> COLOURS = {RED, YELLOW, GREEN};

}  // namespace

// Collects one digest for the base board and one for each single change, 20 in all: the base, 12
// token moves, two seat changes, two indexes, one roll count, one earlier digest and one missing
// seat. Each variant differs from the base in one respect, so a collision points at an input the
// fold ignores.
TEST(BoardDigest, AnyPositionSeatOrderCurrentSeatRollOrEarlierDigestChangesTheFold) {
    const auto fold = [](uint64_t digest, const std::vector<SeatBoard>& seats, int index,
                         int rolls) { return rules::FoldDigest(digest, seats, index, rolls); };
    const std::vector<SeatBoard> base = ThreeSeats();
    std::vector<uint64_t> digests = {fold(rules::DIGEST_START, base, 1, 41)};
    EXPECT_EQ(fold(rules::DIGEST_START, base, 1, 41), digests[0]) << "the fold is not repeatable";
    // Every single token one step on (or back into its yard from the goal).
    for (size_t s = 0; s < base.size(); ++s) {
        for (size_t k = 0; k < TOKENS_PER_PLAYER; ++k) {
            std::vector<SeatBoard> moved = base;
            int& p = moved[s].positions[k];
            p = p == rules::GOAL ? rules::YARD : p + 1;
            digests.push_back(fold(rules::DIGEST_START, moved, 1, 41));
        }
    }
    std::vector<SeatBoard> swapped = base;
    // Whole seats trade places, colour and positions together, so only the order of the seats
    // differs from the base.
    std::swap(swapped[0], swapped[2]);
    digests.push_back(fold(rules::DIGEST_START, swapped, 1, 41));
    std::vector<SeatBoard> recoloured = base;
    // BLUE holds no seat on the base board, so this changes a colour without repeating one or
    // touching a position.
    recoloured[1].colour = PlayerType::BLUE;
    digests.push_back(fold(rules::DIGEST_START, recoloured, 1, 41));
    digests.push_back(fold(rules::DIGEST_START, base, 0, 41));
    digests.push_back(fold(rules::DIGEST_START, base, 2, 41));
    digests.push_back(fold(rules::DIGEST_START, base, 1, 42));
    digests.push_back(fold(rules::DIGEST_START + 1, base, 1, 41));
    digests.push_back(fold(rules::DIGEST_START, {base.begin(), base.end() - 1}, 1, 41));
    // A set drops duplicates, so the sizes agree only when all the digests differ.
    EXPECT_EQ(std::set<uint64_t>(digests.begin(), digests.end()).size(), digests.size())
        << "two different boards fold to the same digest";
    // The same board folded again is a new digest: the digest runs through the match.
    EXPECT_NE(fold(digests[0], base, 1, 41), digests[0]);
}

TEST(BoardDigest, TextIsSixteenLowercaseHexDigitsAndNothingElseReadsBack) {
    for (uint64_t d : std::vector<uint64_t>{0, 0x0123456789abcdefull, ~0ull, rules::DIGEST_START}) {
        const std::string text = rules::DigestText(d);
        EXPECT_EQ(text.size(), 16u);
        EXPECT_EQ(rules::DigestFromText(text), d) << text;
    }
    // A round trip alone would also pass with the digits written in reverse; this line pins the
    // most significant digit first.
    EXPECT_EQ(rules::DigestText(0x0123456789abcdefull), "0123456789abcdef");
    // The last five strings are 16 characters long, so a length check alone would let them
    // through. The sign, the leading space and the 0x prefix are forms that the standard number
    // parsers accept.
    for (const char* bad :
         {"", "0123456789abcde", "0123456789abcdef0", "0123456789ABCDEF", "-123456789abcdef",
          " 123456789abcdef", "0x23456789abcdef", "0123456789abcdeg"}) {
        EXPECT_FALSE(rules::DigestFromText(bad)) << '"' << bad << '"';
    }
}

TEST(BoardDigest, TheBoardRoundTripsThroughItsBytes) {
    std::string why;
    const BoardSnapshot three = Snapshot();
    EXPECT_EQ(rules::DecodeBoard(rules::EncodeBoard(three), COLOURS, why), three) << why;
    BoardSnapshot two;
    // The yard's -1 has to survive being stored in a single byte, next to the goal's 56.
    two.seats = {{RED, {56, 56, 56, -1}}, {GREEN, {0, 0, 0, 0}}};
    // 4194303 inputs and 1048576 rolls each need more than two bytes, so a narrower field would
    // lose part of them. The digest of 0 below is an ordinary value, not a sign of a missing one.
    two.inputs = (1 << 22) - 1;
    two.rollsPlayed = 1 << 20;
    two.currentIndex = 1;
    two.digest = 0;
    const std::vector<PlayerType> colours = {RED, GREEN};
    EXPECT_EQ(rules::DecodeBoard(rules::EncodeBoard(two), colours, why), two) << why;
}

TEST(BoardDigest, BytesThatAreNoBoardOfThisMatchAreRefusedWithTheReason) {
    const std::vector<uint8_t> good = rules::EncodeBoard(Snapshot());
    // Byte offsets: inputs 0..3, rolls 4..7, index 8, seat count 9, seats from 10 (colour, then
    // four positions), digest last.
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
        std::vector<PlayerType> colours;
        const char* why;
    };
    // A seat takes five bytes, so seats begin at 10, 15 and 20: b[10 + 5] is YELLOW's colour and
    // b[12 + 10] GREEN's second position, where 0xFE reads as -2. Bytes 3 and 7 are the high bytes
    // of their counts and carry the sign. The last three cases leave the bytes alone and change
    // the expected colours instead.
    const std::vector<Case> cases = {
        {"empty", [](auto& b) { b.clear(); }, COLOURS, "too few"},
        {"one byte short", [](auto& b) { b.pop_back(); }, COLOURS, "bytes where 3 seats take"},
        {"one byte over", [](auto& b) { b.push_back(0); }, COLOURS, "bytes where 3 seats take"},
        {"a seat more than sent", [](auto& b) { b[9] = 4; }, COLOURS, "bytes where 4 seats"},
        {"no seats", [](auto& b) { b[9] = 0; }, COLOURS, "bytes where 0 seats"},
        {"unknown colour", [](auto& b) { b[10 + 5] = 4; }, COLOURS, "seat 1 has no colour"},
        {"past the goal", [](auto& b) { b[11] = 57; }, COLOURS, "stands at 57"},
        {"behind the yard", [](auto& b) { b[12 + 10] = 0xFE; }, COLOURS, "stands at -2"},
        {"index past the seats", [](auto& b) { b[8] = 3; }, COLOURS, "seat index 3 of 3"},
        {"negative inputs", [](auto& b) { b[3] = 0x80; }, COLOURS, "negative"},
        {"negative rolls", [](auto& b) { b[7] = 0xFF; }, COLOURS, "negative"},
        {"seats in another order", [](auto&) {}, {RED, GREEN, YELLOW}, "not this match's"},
        {"a seat this match has lost", [](auto&) {}, {RED, YELLOW}, "not this match's"},
        {"a seat this match still has",
         [](auto&) {},
         {RED, YELLOW, GREEN, PlayerType::BLUE},
         "not this match's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        // A fresh string for each case keeps an earlier reason from satisfying the check below,
        // which ties the refusal to the rule the case aims at.
        std::string why;
        EXPECT_FALSE(rules::DecodeBoard(bytes, c.colours, why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}
