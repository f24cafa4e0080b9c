// Whole matches played by the robot, checked against the rules through their record.
#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "match/match_fixture.h"
#include "match/square_names.h"

namespace {

using Json = nlohmann::json;

// A second board built from the record's lines alone. CheckRecord works out from it what the rules
// demand next and compares that with the next line, so the game's own state is not consulted.
struct Replay {
    std::vector<std::string> seats;
    std::string localSeat;
    std::string mode;
    // A position of -1 is the yard, 0 the square a token enters on and 56 home. The setup line
    // fills in four tokens for each seat, which SeatComplete relies on, as at throws for a missing
    // key.
    std::map<std::pair<std::string, int>, int> pos;  // (seat, token) -> position on its path
    std::set<std::string> finished;
    std::vector<std::string> finishOrder;
    bool variant = false;

    // Names make squares comparable between seats, whose positions are counted along their own
    // paths. The seat must be a valid colour name, because the result of the lookup is
    // dereferenced unchecked.
    std::string Square(const std::string& seat, int p) const {
        return squares::SquareNameAt(*PlayerTypeFromString(seat), p);
    }
    bool SeatComplete(const std::string& seat) const {
        int home = 0;
        for (int k = 1; k <= 4; ++k) home += pos.at({seat, k}) == squares::GOAL_POSITION;
        return home == (variant ? 1 : 4);
    }
    // Goes round the seats in setup order, skipping the finished ones. The seat itself is tried
    // last: with three seats, index 1 tries 2, 0 and then 1, so a seat left alone follows itself.
    std::string NextSeat(const std::string& seat) const {
        auto it = std::find(seats.begin(), seats.end(), seat);
        size_t i = it - seats.begin();
        for (size_t n = 0; n < seats.size(); ++n) {
            i = (i + 1) % seats.size();
            if (!finished.count(seats[i])) return seats[i];
        }
        return seat;
    }
};

// Checks every line of a record against the rules; returns the number of moves seen.
int CheckRecord(const std::vector<std::string>& lines, bool variant) {
    Replay r;
    r.variant = variant;
    // Carries the turn from line to line: setup, pass and move lines set it, and the next roll
    // line is checked against it.
    std::string expectedRoller;
    std::string lastRollSeat;
    int lastValue = 0;
    int moves = 0;
    bool ended = false;
    const std::set<std::string> safe = {"T0", "T8", "T13", "T21", "T26", "T34", "T39", "T47"};
    for (const std::string& line : lines) {
        Json j = Json::parse(line);
        const std::string e = j["e"];
        SCOPED_TRACE(line);
        // Tested before the line is handled, so the end line itself passes and a line after it
        // fails.
        EXPECT_FALSE(ended) << "nothing after the end";
        if (e == "setup") {
            for (auto& s : j["seats"]) r.seats.push_back(s);
            r.localSeat = j["localSeat"];
            r.mode = j["mode"];
            for (auto& s : r.seats) {
                for (int k = 1; k <= 4; ++k) r.pos[{s, k}] = -1;
            }
            expectedRoller = j["first"];
        } else if (e == "roll") {
            EXPECT_EQ(j["seat"], expectedRoller) << "the seat that rolls";
            lastRollSeat = j["seat"];
            lastValue = j["value"];
            EXPECT_GE(lastValue, 1);
            EXPECT_LE(lastValue, 6);
        } else if (e == "pass") {
            EXPECT_EQ(j["seat"], lastRollSeat);
            // Nothing could move with that roll.
            for (int k = 1; k <= 4; ++k) {
                int p = r.pos[{lastRollSeat, k}];
                // Home must be reached exactly: from 53 a 3 can move and a 4 cannot.
                bool canMove = p == -1 ? lastValue == 6 : (p != 56 && p + lastValue <= 56);
                EXPECT_FALSE(canMove) << "token " << k << " could have moved";
            }
            // The turn goes on even when the pass was on a six, which moves nothing if no token is
            // in the yard and those on the path are past 50.
            expectedRoller = r.NextSeat(lastRollSeat);
        } else if (e == "move") {
            ++moves;
            const std::string seat = j["seat"];
            const int token = j["token"], from = j["from"], to = j["to"];
            EXPECT_EQ(seat, lastRollSeat);
            EXPECT_EQ((r.pos[{seat, token}]), from);
            if (from == -1) {
                EXPECT_EQ(lastValue, 6) << "a token leaves its yard only on a six";
                EXPECT_EQ(to, 0);
            } else {
                EXPECT_EQ(to - from, lastValue) << "a token moves exactly the die value";
            }
            EXPECT_EQ(j["square"], r.Square(seat, to));
            // The automatic choice of computer seats: a yard token on a six, else the first
            // token that can move.
            if (r.mode == "vsai" && seat != r.localSeat) {
                // 0 means nothing chosen yet, and both loops stop at the first hit. With tokens 1
                // and 2 at 53 and 20, a 5 would take token 1 past 56, so token 2 is expected.
                int expected = 0;
                if (lastValue == 6) {
                    for (int k = 1; k <= 4 && !expected; ++k)
                        expected = r.pos[{seat, k}] == -1 ? k : 0;
                }
                for (int k = 1; k <= 4 && !expected; ++k) {
                    int p = r.pos[{seat, k}];
                    if (p >= 0 && p != 56 && p + lastValue <= 56) expected = k;
                }
                EXPECT_EQ(token, expected) << "computer seats choose by score";
            }
            // Captures: every other colour on an ordinary landing square, none on a safe one.
            const std::string square = j["square"];
            // Worked out from the positions before this move, so it must come before the updates
            // below.
            std::set<std::pair<std::string, int>> victims;
            // A token that has just left its yard captures nothing, so the set stays empty for it.
            if (from != -1) {
                for (auto& [key, p] : r.pos) {
                    if (key.first != seat && p >= 0 && r.Square(key.first, p) == square)
                        victims.insert(key);
                }
                if (safe.count(square)) victims.clear();
            }
            std::set<std::pair<std::string, int>> captured;
            for (auto& c : j["captured"])
                captured.insert({c["seat"].get<std::string>(), c["token"].get<int>()});
            EXPECT_EQ(captured, victims) << "captures on " << square;
            for (auto& v : captured) r.pos[v] = -1;
            // Must precede SeatComplete, which counts the token that has just arrived.
            r.pos[{seat, token}] = to;
            const bool completes = to == 56 && r.SeatComplete(seat);
            // Must precede NextSeat, which would otherwise still offer this seat a turn; the
            // finish line is checked against it too.
            if (completes) r.finished.insert(seat);
            // A six, a capture or a token brought home earns another roll.
            const bool again = lastValue == 6 || !captured.empty() || (to == 56 && !completes);
            expectedRoller = again && !completes ? seat : r.NextSeat(seat);
            // A completing move passes the turn on unless it was made with a six or a capture.
            // Completing from 52 with a 4 gives the next seat the turn; from 50 with a 6 the same
            // seat is expected to roll again.
            if (completes && (lastValue == 6 || !captured.empty())) expectedRoller = seat;
        } else if (e == "finish") {
            EXPECT_TRUE(r.finished.count(j["seat"])) << "finish follows the completing move";
            r.finishOrder.push_back(j["seat"]);
            EXPECT_EQ(j["place"], static_cast<int>(r.finishOrder.size()));
        } else if (e == "end") {
            ended = true;
            std::vector<std::string> order;
            for (auto& s : j["order"]) order.push_back(s);
            EXPECT_EQ(order.size(), r.seats.size()) << "every seat is listed";
            // Seats that finished must lead the order as they came in; the order of the others is
            // not checked.
            for (size_t i = 0; i < r.finishOrder.size(); ++i) EXPECT_EQ(order[i], r.finishOrder[i]);
        }
    }
    EXPECT_TRUE(ended);
    return moves;
}

}  // namespace

struct RulesCase {
    GameMode mode;
    int players;
    uint64_t seed;
};

class MatchRulesTest : public ::testing::TestWithParam<RulesCase> {};

TEST_P(MatchRulesTest, WholeMatchFollowsTheRules) {
    const RulesCase c = GetParam();
    MatchHarness m({c.mode, c.players, 2, false, false, false, c.seed});
    ASSERT_TRUE(m.PlayToEnd());
    EXPECT_EQ(m.record->order().size(), static_cast<size_t>(c.players));
    // The minimum number of moves keeps a nearly empty record from passing.
    EXPECT_GT(CheckRecord(m.lines, false), 20);
}

// Only the vsai cases reach the check of the computer's choice of token; the local ones cover
// turns, moves and captures.
INSTANTIATE_TEST_SUITE_P(
    Seeds, MatchRulesTest,
    ::testing::Values(RulesCase{GameMode::vsai, 4, 1}, RulesCase{GameMode::vsai, 4, 7},
                      RulesCase{GameMode::vsai, 3, 2}, RulesCase{GameMode::vsai, 2, 3},
                      RulesCase{GameMode::local, 4, 4}, RulesCase{GameMode::local, 2, 5}));

TEST(MatchDeterminismTest, SameSeedSameRecordAndHash) {
    std::vector<std::string> first;
    std::string hash;
    // Each run builds its own device and scene, so anything carried over from the first run, or
    // drawn from outside the seed, can show as a difference.
    for (int run = 0; run < 2; ++run) {
        MatchHarness m({GameMode::vsai, 4, 2, false, false, false, 11});
        ASSERT_TRUE(m.PlayToEnd());
        platform::Device::Scope scope(m.h.device());
        std::string h = MatchRecord::BoardHash(m.gm().players);
        if (run == 0) {
            first = m.lines;
            hash = h;
        } else {
            EXPECT_EQ(m.lines, first);
            EXPECT_EQ(h, hash);
        }
    }
}
