// The match against the computer in the program as a person plays it: taps on the ROLL button
// and on tokens alone carry the local seat through a whole match, and the end panel leads to the
// credits and back to the menu.
#include <string>

#include <gtest/gtest.h>

#include "app/tap_player.h"
#include "match/game_manager.h"
#include "match/roll_dice_button.h"
#include "platform/ui/button.h"
#include "support/program_harness.h"

namespace {

Options TapPlayed(int players, uint64_t seed) {
    Options o = test::ProgramHarness::Headless("vsai");
    o.players = players;
    o.seed = seed;
    return o;
}

std::string Scene(test::ProgramHarness& h) {
    return h.device().scenes.GetActiveScene().name;
}

}  // namespace

class TapPlayedMatch : public ::testing::TestWithParam<int> {};

TEST_P(TapPlayedMatch, TheRollButtonTakesEveryRollOfTheLocalSeat) {
    test::ProgramHarness h(TapPlayed(GetParam(), 5));
    TapPlayer player(h);
    // Between the local seat's rolls the button shows that a press would do nothing.
    int pressableForNothing = 0;
    const bool ended = player.PlayToEnd(400000, [&] {
        GameManager* gm = GameManager::instance.Get().Get();
        platform::GameObject* o = h.device().Find("RollDiceButton");
        auto* button = o ? o->GetComponent<platform::Button>() : nullptr;
        const RollDiceButton* mine = gm ? gm->Rolldice[static_cast<int>(gm->mePlayer)] : nullptr;
        pressableForNothing += button && button->IsInteractable() && mine && !mine->RollsOnButton();
    });
    EXPECT_EQ(pressableForNothing, 0);
    for (const std::string& f : player.failures()) ADD_FAILURE() << f;
    ASSERT_TRUE(ended) << "the match did not end";
    platform::Device::Scope scope(h.device());
    EXPECT_GT(player.rolls(), 20);
    EXPECT_GT(player.choices(), 0) << "the local seat chose a token by a tap at least once";
    EXPECT_EQ(h.log().Count("roll Ai"), player.rolls()) << "every local roll came from the button";
    // The board is still for the end panels: no ROLL button is left over them.
    h.Step(3);
    EXPECT_EQ(h.device().Find("RollDiceButton"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Seats, TapPlayedMatch, ::testing::Values(2, 3, 4));

TEST(CreditsFromTheResultPanel, TheCreditsButtonOpensTheCreditsAndBackReturnsToTheMenu) {
    test::ProgramHarness h(TapPlayed(3, 5));
    TapPlayer player(h);
    ASSERT_TRUE(player.PlayToEnd(400000)) << "the match did not end";
    platform::Device::Scope scope(h.device());
    ASSERT_NE(h.device().Find("ResultPanel"), nullptr) << "three seats end on the result panel";
    ASSERT_TRUE(h.Tap("CreditsButton"));
    ASSERT_TRUE(h.StepUntil([&] { return Scene(h) == "CreditsScene"; }, 120));
    EXPECT_FALSE(h.exited().has_value()) << "the program goes on after the result";
    h.Step(70);  // the credits fade in
    ASSERT_TRUE(h.Tap("CreditsBackButton"));
    ASSERT_TRUE(h.StepUntil([&] { return Scene(h) == "MainMenu"; }, 120));
}
