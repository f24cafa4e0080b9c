// The turn's phase over whole matches of the program: after every frame it is the phase the
// match's flags describe, and a match passes through every phase a turn has.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "match/game_manager.h"
#include "support/program_harness.h"

namespace {

struct PhaseCase {
    const char* play;
    int players;
    uint64_t seed;
};

class PhaseOverAMatch : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(PhaseOverAMatch, AgreesWithTheFlagsAfterEveryFrame) {
    const PhaseCase& c = GetParam();
    Options o = test::ProgramHarness::Headless(c.play);
    o.players = c.players;
    o.seed = c.seed;
    o.autoplay = true;
    test::ProgramHarness h(o);
    platform::Device::Scope scope(h.device());
    std::set<TurnPhase> seen;
    int frame = 0;
    // Returns false only on a mismatch, so the loop below stops at the first one instead of
    // reporting every later frame. Before a match has started it returns true without adding to
    // seen, so those frames count neither for nor against the phases.
    auto check = [&] {
        GameManager* gm = GameManager::instance.Get().Get();
        if (!gm || !gm->isStarted) return true;
        seen.insert(gm->phase());
        if (gm->phase() == gm->PhaseOfFlags()) return true;
        ADD_FAILURE() << "frame " << frame << ": the phase is " << ToString(gm->phase())
                      << ", the flags say " << ToString(gm->PhaseOfFlags()) << " (waitingForRoll "
                      << gm->waitingForRoll << ", moveInProgress " << gm->moveInProgress
                      << ", gameOver " << gm->gameOver << ")";
        return false;
    };
    // The cap turns a match that never ends into a failure at the ASSERT after the loop, rather
    // than a hang.
    for (; frame < 400000 && !h.program().record().ended(); ++frame) {
        h.Step();
        if (!check()) return;
    }
    ASSERT_TRUE(h.program().record().ended()) << "the match did not end";
    h.Step(30);
    ASSERT_TRUE(check());
    EXPECT_EQ(GameManager::instance.Get()->phase(), TurnPhase::Over);
    // Since seen is filled only after a whole step, a phase that begins and finishes inside one
    // frame would be missed here.
    for (TurnPhase p : {TurnPhase::WaitingForRoll, TurnPhase::Rolling, TurnPhase::Choosing,
                        TurnPhase::Moving, TurnPhase::Over}) {
        EXPECT_TRUE(seen.count(p)) << "never " << ToString(p);
    }
}

// The play string becomes the test's name suffix, so each must be unique and made of characters
// GoogleTest allows in names; a second "vsai" row would clash.
INSTANTIATE_TEST_SUITE_P(EveryMode, PhaseOverAMatch,
                         ::testing::Values(PhaseCase{"vsai", 2, 5}, PhaseCase{"local", 3, 11},
                                           PhaseCase{"timed", 4, 9}, PhaseCase{"turns", 3, 7}),
                         [](const auto& info) { return std::string(info.param.play); });

}  // namespace
