// The room's referee on its own: it follows a match from the room's calls, draws every die
// value, and refuses what the rules forbid. Its board must be the scene's board: matches played
// in the real match scene are followed through the same rules library move for move, and the
// die keeps the same promises in both.
#include "server/referee.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "match/match_fixture.h"
#include "rules/die_rules.h"
#include "rules/match_state.h"

using server::Referee;
namespace wire = platform::net::wire;

namespace {

constexpr uint32_t VIEW = 7;

wire::Call Call(const std::string& name, std::vector<wire::Value> args) {
    wire::Call c;
    c.viewId = VIEW;
    c.name = name;
    c.viaServer = true;
    c.args = std::move(args);
    return c;
}

// The die's figures over many rolls: how often a seat with an enemy in reach rolled exactly the
// distance, and how often a roll without an enemy in reach showed a six.
struct DieFigures {
    int inReach = 0;
    int showedDistance = 0;
    int counted = 0;
    int sixes = 0;

    void Roll(int stepsToEnemy, int value) {
        if (stepsToEnemy != -1) {
            ++inReach;
            showedDistance += value == stepsToEnemy;
        } else {
            ++counted;
            sixes += value == 6;
        }
    }
    double DistanceShare() const { return inReach ? showedDistance / double(inReach) : 0; }
    double SixShare() const { return counted ? sixes / double(counted) : 0; }
};

// Draws that never give a six, and always the same fraction.
class NoSixes : public rules::DieDraws {
  public:
    int Range(int low, int high) override { return high == 7 ? 3 : (high == 6 ? 2 : low); }
    float Unit() override { return 0.9f; }
};

// A room of four members (actors 1..4, the first the host) whose match the referee follows.
class RefereeTest : public ::testing::Test {
  protected:
    explicit RefereeTest(uint64_t seed = 11) : referee(seed) {}

    Referee::Verdict Send(int32_t actor, wire::Call call) {
        last = call;
        return referee.Inspect(actor, actor == 1, last);
    }
    void SetUp(int seats, int start = 0) {
        for (int n = 1; n <= seats; ++n) {
            ASSERT_EQ(
                Send(1, Call("AddToPlayerIdPlayerTypeListRPC", {wire::MemberRef{n}, int64_t{n}}))
                    .kind,
                Referee::Verdict::Kind::Relay);
        }
        Send(1, Call("ChangeValues", {int64_t{start}}));
        ASSERT_EQ(Send(1, Call("SetupGame", {})).kind, Referee::Verdict::Kind::Relay);
        ASSERT_TRUE(referee.following());
    }
    // The member of the current seat (member numbers 1..4 play RED, YELLOW, GREEN, BLUE).
    int32_t Current() const {
        switch (*referee.match().currentColour()) {
            case PlayerType::RED:
                return 1;
            case PlayerType::YELLOW:
                return 2;
            case PlayerType::GREEN:
                return 3;
            default:
                return 4;
        }
    }
    int Roll() const { return referee.match().rollsPlayed(); }

    Referee referee;
    wire::Call last;
};

TEST_F(RefereeTest, ItDrawsTheValueAskedForAndRefusesOneAClientChose) {
    SetUp(2);
    const int32_t seat = Current();
    const int32_t other = 3 - seat;
    struct Refused {
        const char* what;
        int32_t actor;
        wire::Call call;
        const char* why;
    };
    const Refused cases[] = {
        {"its own value", seat, Call("SetDiceValue", {int64_t{6}, int64_t{0}}),
         "it names its own die value (6); the room service draws every value"},
        {"a roll for another seat", other, Call("SetDiceValue", {int64_t{0}, int64_t{0}}),
         "it does not play the current seat"},
        {"an automatic roll from a guest", 2,
         Call("SetDiceValueAutomaticallyRPC", {int64_t{0}, int64_t{0}}),
         "only the host rolls for an idle seat"},
        {"a value in the wrong shape", seat, Call("SetDiceValue", {std::string("6"), int64_t{0}}),
         "its arguments are not a die value and a roll number"},
        {"a set-up from a guest", 2, Call("SetupGame", {}), "only the host sets the match up"},
        {"a second set-up", 1, Call("ChangeValues", {int64_t{1}}), "the match is set up already"},
        {"a departure told by another", 2,
         Call("OnManLeft", {int64_t{static_cast<int>(PlayerType::RED)}}),
         "only the leaver or the host reports a departure"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        const Referee::Verdict v = Send(c.actor, c.call);
        EXPECT_EQ(v.kind, Referee::Verdict::Kind::Refuse);
        EXPECT_EQ(v.why, c.why);
        EXPECT_EQ(Roll(), 0);
    }
    // Asked properly, the value is drawn, written into the call and taken.
    ASSERT_EQ(Send(seat, Call("SetDiceValue", {int64_t{0}, int64_t{0}})).kind,
              Referee::Verdict::Kind::Relay);
    const int64_t value = std::get<int64_t>(last.args[0]);
    EXPECT_GE(value, 1);
    EXPECT_LE(value, 6);
    EXPECT_EQ(referee.match().value(), value);
    EXPECT_EQ(Roll(), 1);
    // The host's automatic roll for the same roll crossed it: too late, no misconduct.
    const Referee::Verdict late =
        Send(1, Call("SetDiceValueAutomaticallyRPC", {int64_t{0}, int64_t{0}}));
    EXPECT_EQ(late.kind, Referee::Verdict::Kind::Late);
    EXPECT_EQ(late.why, "roll 0 has its value already");
}

// Robot matches under the referee: at every choice the current seat first tries a token the
// rules do not let move (one in its yard without a six, one at its goal), then a member that does
// not play the seat tries the right one, then the seat moves and tries a second move for the same
// roll. All but the seat's one legal move are refused.
TEST_F(RefereeTest, OnlyTheCurrentSeatMovesATokenTheValueAllowsOncePerRoll) {
    int yardRefusals = 0, goalRefusals = 0;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        referee = Referee(seed);
        SetUp(4, static_cast<int>(seed % 4));
        for (int step = 0; step < 5000 && referee.match().phase() != rules::MatchState::Phase::Over;
             ++step) {
            const int32_t seat = Current();
            if (referee.match().phase() == rules::MatchState::Phase::AwaitingValue) {
                ASSERT_EQ(Send(seat, Call("SetDiceValue", {int64_t{0}, int64_t{Roll()}})).kind,
                          Referee::Verdict::Kind::Relay);
                continue;
            }
            const rules::MatchState& m = referee.match();
            const auto& positions = m.seats()[m.currentIndex()].positions;
            for (int k = 0; k < TOKENS_PER_PLAYER; ++k) {
                if (m.MayMove(k + 1)) continue;
                const Referee::Verdict v =
                    Send(seat, Call("onTokenMove", {int64_t{k + 1}, int64_t{Roll()}}));
                ASSERT_EQ(v.kind, Referee::Verdict::Kind::Refuse);
                EXPECT_EQ(v.why, "token " + std::to_string(k + 1) + " cannot move with a " +
                                     std::to_string(m.value()));
                (positions[k] == rules::GOAL ? goalRefusals : yardRefusals) += 1;
                break;
            }
            const int token = m.AutomaticChoice();
            ASSERT_GT(token, 0);
            const int32_t other = seat % 4 + 1;
            EXPECT_EQ(Send(other, Call("IsInteract", {int64_t{token}, int64_t{Roll()}})).kind,
                      Referee::Verdict::Kind::Refuse);
            const int roll = Roll();
            ASSERT_EQ(Send(seat, Call("IsInteract", {int64_t{token}, int64_t{roll}})).kind,
                      Referee::Verdict::Kind::Relay);
            const Referee::Verdict second =
                Send(seat, Call("onTokenMove", {int64_t{token}, int64_t{roll}}));
            EXPECT_NE(second.kind, Referee::Verdict::Kind::Relay)
                << "a second move for roll " << roll;
        }
        ASSERT_TRUE(referee.match().winner()) << "seed " << seed;
    }
    EXPECT_GT(yardRefusals, 0);
    EXPECT_GT(goalRefusals, 0);
}

TEST_F(RefereeTest, ADepartureMovesTheTurnOnAndTheLastSeatLeftEndsTheMatch) {
    SetUp(3, 1);  // RED, GREEN, YELLOW; GREEN (member 3) to play
    ASSERT_EQ(referee.match().currentColour(), PlayerType::GREEN);
    EXPECT_EQ(Send(3, Call("OnManLeft", {int64_t{static_cast<int>(PlayerType::GREEN)}})).kind,
              Referee::Verdict::Kind::Relay);
    EXPECT_EQ(referee.match().currentColour(), PlayerType::YELLOW);
    // The member that left can no longer roll; the seat that plays on can.
    EXPECT_EQ(Send(3, Call("SetDiceValue", {int64_t{0}, int64_t{0}})).kind,
              Referee::Verdict::Kind::Refuse);
    EXPECT_EQ(Send(2, Call("SetDiceValue", {int64_t{0}, int64_t{0}})).kind,
              Referee::Verdict::Kind::Relay);
    // The host reports the departure of a member that vanished.
    Send(1, Call("OnManLeft", {int64_t{static_cast<int>(PlayerType::YELLOW)}}));
    EXPECT_EQ(referee.match().phase(), rules::MatchState::Phase::Over);
    EXPECT_EQ(Send(1, Call("SetDiceValue", {int64_t{0}, int64_t{1}})).kind,
              Referee::Verdict::Kind::Late);
}

// The referee's board is the match scene's: offline robot matches in the real scene, read back
// from their records, are followed by the rules library roll for roll and move for move (each
// roll for the seat the scene says, each move from and to the squares the scene moved it). Their
// die figures are the offline ones; the referee's over as many robot matches of its own must
// keep the same promises: a third of the rolls with an enemy in reach show the distance, and no
// seat goes more than the guarantee's upper bound of rolls without a six.
TEST(RefereeDieTest, TheRefereeFollowsTheSceneAndItsDieKeepsTheOfflinePromises) {
    DieFigures offline;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("offline seed " + std::to_string(seed));
        MatchSetup setup;
        setup.seed = seed;
        MatchHarness m(setup);
        ASSERT_TRUE(m.PlayToEnd());
        std::optional<rules::MatchState> state;
        for (const std::string& line : m.lines) {
            const nlohmann::json j = nlohmann::json::parse(line);
            const std::string e = j["e"];
            if (e == "setup") {
                std::vector<PlayerType> colours;
                for (const auto& c : j["seats"])
                    colours.push_back(*PlayerTypeFromString(c.get<std::string>()));
                const auto first = *PlayerTypeFromString(j["first"].get<std::string>());
                const int start = static_cast<int>(
                    std::find(colours.begin(), colours.end(), first) - colours.begin());
                state.emplace(colours, start);
                continue;
            }
            if (!state) continue;
            if (e == "finish") break;  // the referee follows online matches: the first finish ends
            const PlayerType seat = *PlayerTypeFromString(j["seat"].get<std::string>());
            if (e == "roll") {
                ASSERT_EQ(state->currentColour(), seat) << line;
                ASSERT_EQ(state->phase(), rules::MatchState::Phase::AwaitingValue) << line;
                offline.Roll(state->StepsToEnemyInReach(seat), j["value"]);
                state->TakeValue(j["value"], false);
            } else if (e == "move") {
                const auto& moves = state->moves();
                if (state->phase() == rules::MatchState::Phase::Choosing) {
                    ASSERT_TRUE(state->MayMove(j["token"])) << line;
                    state->MoveToken(j["token"]);
                }
                ASSERT_FALSE(moves.empty()) << line;
                EXPECT_EQ(moves.back().colour, seat) << line;
                EXPECT_EQ(moves.back().tokenId, j["token"].get<int>()) << line;
                EXPECT_EQ(moves.back().from, j["from"].get<int>()) << line;
                EXPECT_EQ(moves.back().to, j["to"].get<int>()) << line;
                EXPECT_EQ(moves.back().captured, static_cast<int>(j["captured"].size())) << line;
            }
        }
    }

    DieFigures refereed;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        Referee referee(seed);
        auto send = [&](int32_t actor, wire::Call c) {
            return referee.Inspect(actor, actor == 1, c);
        };
        for (int n = 1; n <= 4; ++n) {
            send(1, Call("AddToPlayerIdPlayerTypeListRPC", {wire::MemberRef{n}, int64_t{n}}));
        }
        send(1, Call("SetupGame", {}));
        const rules::MatchState& m = referee.match();
        const std::map<PlayerType, int32_t> memberOf = {{PlayerType::RED, 1},
                                                        {PlayerType::YELLOW, 2},
                                                        {PlayerType::GREEN, 3},
                                                        {PlayerType::BLUE, 4}};
        while (m.phase() != rules::MatchState::Phase::Over) {
            const PlayerType seat = *m.currentColour();
            const int32_t member = memberOf.at(seat);
            if (m.phase() == rules::MatchState::Phase::Choosing) {
                send(member,
                     Call("IsInteract", {int64_t{m.AutomaticChoice()}, int64_t{m.rollsPlayed()}}));
                continue;
            }
            const int d = m.StepsToEnemyInReach(seat);
            wire::Call ask = Call("SetDiceValue", {int64_t{0}, int64_t{m.rollsPlayed()}});
            ASSERT_EQ(referee.Inspect(member, member == 1, ask).kind,
                      Referee::Verdict::Kind::Relay);
            refereed.Roll(d, static_cast<int>(std::get<int64_t>(ask.args[0])));
        }
    }
    // About a third, within four standard deviations of the binomial share for the rolls seen;
    // and a six about a sixth of the time without an enemy in reach (a little more where the
    // guarantee forces one), alike offline and under the referee.
    for (const DieFigures* f : {&offline, &refereed}) {
        ASSERT_GT(f->inReach, 300);
        ASSERT_GT(f->counted, 300);
        EXPECT_NEAR(f->DistanceShare(), rules::KILL_SHARE, 4 * std::sqrt(0.33 * 0.67 / f->inReach))
            << f->inReach << " rolls";
        EXPECT_NEAR(f->SixShare(), 1.0 / 6, 4 * std::sqrt(0.17 * 0.83 / f->counted))
            << f->counted << " rolls";
    }
    EXPECT_NEAR(offline.DistanceShare(), refereed.DistanceShare(),
                4 * std::sqrt(0.33 * 0.67 / offline.inReach));
    EXPECT_NEAR(offline.SixShare(), refereed.SixShare(),
                4 * std::sqrt(0.17 * 0.83 / offline.counted));
}

// The guarantee itself: with faces that never show a six, the roll after the allowed number of
// counted rolls is a six, and the count starts again; rolls with an enemy in reach do not count.
TEST(DieRulesTest, TheSixComesAtTheLatestAfterTheAllowance) {
    NoSixes draws;
    rules::DieAllowance a{5, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rules::RollValue(a, -1, draws), 3) << "counted roll " << i + 1;
        EXPECT_EQ(rules::RollValue(a, 4, draws), 2) << "a roll with an enemy in reach";
    }
    EXPECT_EQ(a.counted, 5);
    EXPECT_EQ(rules::RollValue(a, -1, draws), 6);
    EXPECT_EQ(a.counted, 0);
    EXPECT_GE(a.guaranteed, rules::LOWER_GUARANTEE);
    EXPECT_LE(a.guaranteed, rules::UPPER_GUARANTEE);
}

}  // namespace
