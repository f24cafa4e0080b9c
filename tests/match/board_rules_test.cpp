// The board rules on plain positions, without a scene.
#include "rules/board_rules.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "match/square_names.h"

using rules::BoardSquare;
using rules::TokenAt;

namespace {

constexpr PlayerType RED = PlayerType::RED;
constexpr PlayerType GREEN = PlayerType::GREEN;
constexpr PlayerType YELLOW = PlayerType::YELLOW;
constexpr PlayerType BLUE = PlayerType::BLUE;

}  // namespace

TEST(BoardRules, EachColourStartsTurnsOffAndWrapsOnItsOwnSquares) {
    struct Case {
        PlayerType colour;
        int start, entrance, behindStart;
    };
    for (const Case& c : {Case{RED, 0, 50, 51}, Case{GREEN, 13, 11, 12}, Case{YELLOW, 26, 24, 25},
                          Case{BLUE, 39, 37, 38}}) {
        SCOPED_TRACE(ToString(c.colour));
        EXPECT_EQ(rules::StartSquare(c.colour), c.start);
        EXPECT_EQ(rules::EntranceSquare(c.colour), c.entrance);
        EXPECT_EQ(rules::TrackIndex(c.colour, rules::START), c.start);
        EXPECT_EQ(rules::TrackIndex(c.colour, rules::ENTRANCE), c.entrance);
        // Every square of the path maps back to its position; the yard, the home column and the
        // goal are off the track.
        for (int pos = rules::START; pos <= rules::GOAL; ++pos) {
            const BoardSquare square = rules::SquareAt(c.colour, pos);
            ASSERT_TRUE(square) << pos;
            EXPECT_EQ(rules::PositionOn(c.colour, square), pos);
            EXPECT_EQ(rules::TrackIndex(c.colour, pos) >= 0, pos <= rules::ENTRANCE) << pos;
        }
        EXPECT_FALSE(rules::SquareAt(c.colour, rules::YARD));
        EXPECT_FALSE(rules::SquareAt(c.colour, rules::GOAL + 1));
        // The square just behind the start is never on the colour's own path.
        EXPECT_EQ(rules::PositionOn(c.colour, rules::TrackSquare(c.behindStart)), -1);
    }
    // Another colour's home column and goal are not on a path.
    EXPECT_EQ(rules::PositionOn(RED, rules::HomeSquare(GREEN, 1)), -1);
    EXPECT_EQ(rules::PositionOn(RED, rules::GoalSquare(BLUE)), -1);
    // The track runs round: GREEN's position 38 is T51 and 39 is T0.
    EXPECT_EQ(rules::TrackIndex(GREEN, 38), 51);
    EXPECT_EQ(rules::TrackIndex(GREEN, 39), 0);
    EXPECT_EQ(rules::NextTrackSquare(51), 0);
}

TEST(BoardRules, NextSquareTurnsOffOnlyAtTheColoursOwnEntrance) {
    struct Case {
        BoardSquare from;
        PlayerType colour;
        BoardSquare next;
    };
    const Case cases[] = {
        {rules::TrackSquare(5), RED, rules::TrackSquare(6)},
        {rules::TrackSquare(51), GREEN, rules::TrackSquare(0)},  // round the wrap
        {rules::TrackSquare(50), RED, rules::HomeSquare(RED, 1)},
        {rules::TrackSquare(50), GREEN, rules::TrackSquare(51)},  // RED's entrance, passed
        {rules::TrackSquare(11), GREEN, rules::HomeSquare(GREEN, 1)},
        {rules::TrackSquare(37), YELLOW, rules::TrackSquare(38)},
        {rules::HomeSquare(BLUE, 2), BLUE, rules::HomeSquare(BLUE, 3)},
        {rules::HomeSquare(RED, 5), RED, rules::GoalSquare(RED)},
        {rules::GoalSquare(RED), RED, BoardSquare{}},
        {BoardSquare{}, RED, BoardSquare{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(squares::NameOf(c.from) + " " + ToString(c.colour));
        EXPECT_EQ(rules::NextSquare(c.from, c.colour), c.next);
    }
    // Stepping square by square takes every colour along its 57 positions.
    for (PlayerType colour : ALL_COLOURS) {
        BoardSquare s = rules::SquareAt(colour, rules::START);
        for (int pos = rules::START; pos < rules::GOAL; ++pos) {
            s = rules::NextSquare(s, colour);
            ASSERT_EQ(rules::PositionOn(colour, s), pos + 1) << ToString(colour);
        }
        EXPECT_FALSE(rules::NextSquare(s, colour));
    }
}

TEST(BoardRules, MovesNeedASixFromTheYardAndNeverRunPastTheGoal) {
    struct Case {
        int from, value;
        std::optional<int> to;
    };
    const Case cases[] = {
        {rules::YARD, 6, rules::START},  // the whole six brings a token out
        {rules::YARD, 5, std::nullopt},
        {rules::YARD, 1, std::nullopt},
        {0, 6, 6},
        {45, 5, 50},  // onto the entrance
        {50, 1, 51},  // into the home column
        {48, 6, 54},
        {54, 2, 56},  // exactly home
        {54, 1, 55},
        {54, 3, std::nullopt},  // overshoot
        {55, 2, std::nullopt},
        {56, 1, std::nullopt},  // nothing moves on from the goal
        {10, 0, std::nullopt},
        {10, 7, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " + " << c.value);
        EXPECT_EQ(rules::Destination(c.from, c.value), c.to);
        EXPECT_EQ(rules::CanMove(c.from, c.value), c.to.has_value());
        const std::vector<int> path = rules::MovePath(c.from, c.value);
        if (!c.to) {
            EXPECT_TRUE(path.empty());
            continue;
        }
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), *c.to);
        // Out of the yard is one step; on the board a move passes one square per pip.
        EXPECT_EQ(path.size(), c.from == rules::YARD ? 1u : static_cast<size_t>(c.value));
    }
    EXPECT_EQ(rules::MovePath(48, 4), (std::vector<int>{49, 50, 51, 52}));
    EXPECT_EQ(rules::NextPosition(rules::YARD), rules::START);
    EXPECT_EQ(rules::NextPosition(55), rules::GOAL);
    EXPECT_EQ(rules::NextPosition(rules::GOAL), std::nullopt);

    // A seat: one token in the yard, one on the track, one two short of the goal, one home.
    const std::array<int, 4> seat = {rules::YARD, 10, 54, rules::GOAL};
    EXPECT_EQ(rules::MovableTokens(seat, 6), (std::array<bool, 4>{true, true, false, false}));
    EXPECT_EQ(rules::MovableTokens(seat, 2), (std::array<bool, 4>{false, true, true, false}));
    EXPECT_EQ(rules::MovableTokens(seat, 3), (std::array<bool, 4>{false, true, false, false}));
}

TEST(BoardRules, SafeSquaresAreTheStartsAndTheStarsEightStepsOn) {
    for (int i = -1; i <= rules::TRACK_LENGTH; ++i) {
        bool expected = false;
        for (PlayerType c : ALL_COLOURS) {
            const int pos = rules::PositionOn(c, rules::TrackSquare(i));
            expected = expected || pos == rules::START || pos == 8;
        }
        EXPECT_EQ(rules::IsSafeSquare(i), expected) << i;
    }
}

TEST(BoardRules, StepsToTheNextEnemyFollowTheTrackOnly) {
    struct Case {
        const char* what;
        PlayerType colour;
        int from;
        std::vector<TokenAt> others;
        int steps;
    };
    const Case cases[] = {
        {"six ahead", RED, 7, {{GREEN, 0}}, 6},  // GREEN's start is T13
        {"seven ahead is out of reach", RED, 6, {{GREEN, 0}}, -1},
        {"one ahead", RED, 12, {{GREEN, 0}}, 1},
        {"the nearest of several", RED, 7, {{GREEN, 0}, {BLUE, 24}}, 4},  // BLUE 24 is T11
        {"own tokens are passed over", RED, 10, {{RED, 11}, {RED, 12}, {GREEN, 0}}, 3},
        {"a safe square still counts", RED, 5, {{YELLOW, 34}}, 3},  // YELLOW 34 is T8, a star
        {"across the wrap", BLUE, 10, {{RED, 1}}, 4},               // BLUE 10 is T49, RED 1 is T1
        {"on past its own entrance", RED, 48, {{GREEN, 39}}, 4},    // GREEN 39 is T0
        {"never into a home column", RED, 51, {{GREEN, 38}}, -1},
        {"an enemy in its home column is not on the track", RED, 8, {{GREEN, 51}}, -1},
        {"an enemy in its yard is nowhere", RED, 10, {{GREEN, rules::YARD}}, -1},
        {"from the yard", RED, rules::YARD, {{GREEN, 0}}, -1},
        {"from the goal", RED, rules::GOAL, {{GREEN, 0}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rules::StepsToNextEnemy(c.colour, c.from, c.others), c.steps);
    }
}

TEST(BoardRules, ALandingCapturesOnlyOnAPlainTrackSquareHoldingAnotherColour) {
    struct Case {
        const char* what;
        int from, value;
        std::vector<TokenAt> others;
        bool captures;
    };
    const Case cases[] = {
        {"an enemy on the landing", 5, 4, {{GREEN, 48}}, true},  // GREEN 48 is T9
        {"an enemy passed over", 5, 5, {{GREEN, 48}}, false},
        {"only its own colour", 5, 4, {{RED, 9}}, false},
        {"a safe square", 5, 3, {{GREEN, 47}}, false},  // T8, the star after RED's start
        {"a move into the home column", 48, 4, {{GREEN, 39}}, false},
        {"out of the yard onto the start", rules::YARD, 6, {{BLUE, 13}}, false},  // BLUE 13 is T0
        {"a move that cannot be made", 54, 3, {{GREEN, 44}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rules::CapturesOnLanding(RED, c.from, c.value, c.others), c.captures);
    }
}

TEST(SquareNames, NamesAndPositionsGoBothWays) {
    for (PlayerType colour : ALL_COLOURS) {
        for (int pos = rules::START; pos <= rules::GOAL; ++pos) {
            EXPECT_EQ(squares::PositionOf(colour, squares::SquareNameAt(colour, pos)), pos);
        }
    }
    EXPECT_EQ(squares::SquareNameAt(GREEN, 0), "T13");
    EXPECT_EQ(squares::SquareNameAt(GREEN, 50), "T11");
    EXPECT_EQ(squares::SquareNameAt(GREEN, 51), "H-GREEN-1");
    EXPECT_EQ(squares::SquareNameAt(GREEN, 56), "G-GREEN");
    EXPECT_EQ(squares::SquareNameAt(GREEN, -1), "yard");
    for (const char* name :
         {"T52", "T", "T-1", "T1x", "H-RED-6", "H-RED-0", "Y-RED-1", "G-PINK", ""}) {
        EXPECT_FALSE(squares::SquareNamed(name)) << name;
    }
    EXPECT_EQ(squares::PositionOf(RED, "H-GREEN-2"), -1);
    EXPECT_EQ(squares::PositionOf(RED, "T51"), -1);
}
