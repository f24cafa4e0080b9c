// Which achievements the game's events earn: by whom a capture or a win counts, the themes, the
// seat count, the capture counter in the store and the first launch.
#include "app/achievement_events.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/global_class.h"
#include "platform/pref_store.h"
#include "scenes/start_scene.h"
#include "support/harness.h"
#include "template/achievement_ids.h"
#include "template/achievement_manager.h"

namespace {

using namespace achievement_ids;
using enum PlayerType;
using Ids = std::set<std::string>;

// The tests publish match events as a match would and then read which flags were set. SetUp builds
// a scene whose AchievementManager holds the start scene's definitions and only then creates the
// listener. The tests reach that listener through MatchEvents, except for the first launch, which
// they report by calling ProgramStarted.
class AchievementEventsTest : public testing::Test {
  protected:
    void SetUp() override {
        h.BuildScene("Achievements", [](platform::Device& d) {
            d.CreateObject("AchievementManager")
                ->AddComponent<AchievementManager>()
                ->_achievementObj = start_scene::Achievements();
        });
        events = std::make_unique<AchievementEvents>(h.device());
    }
    // The ids of the achievements unlocked so far.
    Ids Unlocked() {
        // The flags are kept per device, so the harness's device has to be the current one while
        // they are read.
        platform::Device::Scope scope(h.device());
        Ids ids;
        for (const AchievementDefnition& def : start_scene::Achievements()) {
            // The index of a definition is the position of its flag in the array.
            if (GlobalClass::achievementsArray.Get()[def.index]) ids.insert(def.achievementId);
        }
        return ids;
    }
    void Start(GameMode mode, std::vector<PlayerType> seats, PlayerType local,
               MainMenuUI::Mode theme = MainMenuUI::Mode::Political) {
        platform::Device::Scope scope(h.device());
        // Set before Started is published, so the listener finds the right theme whether it looks
        // at the start or at the win.
        MainMenuUI::selectedMode = theme;
        MatchEvents::Started({mode, MatchVariant::none, seats, local, seats.front()});
    }

    test::Harness h;
    // Declared after h and so destroyed before it: the listener goes while the device it was given
    // still exists.
    std::unique_ptr<AchievementEvents> events;
};

TEST_F(AchievementEventsTest, CapturesCountForThePlayersOfThisDeviceOnly) {
    platform::Device::Scope scope(h.device());
    Start(GameMode::vsai, {RED, GREEN, YELLOW, BLUE}, GREEN);
    MatchEvents::MoveEnded(RED, {GREEN});
    MatchEvents::MoveEnded(GREEN, {});
    EXPECT_EQ(Unlocked(), Ids{}) << "a computer seat's capture, a move without one";
    // Two captures in one move count as two, so the counter goes from 0 to 2.
    MatchEvents::MoveEnded(GREEN, {RED, RED});
    EXPECT_EQ(Unlocked(), Ids{FIRST_CAPTURE});
    EXPECT_EQ(h->prefs->GetInt(AchievementEvents::CAPTURES_KEY), 2);

    // In pass-and-play every seat is a player of this device.
    Start(GameMode::local, {RED, YELLOW}, RED);
    // The counter carries over from the match before, 2 + 1 = 3, and YELLOW counts although the
    // local player is RED.
    MatchEvents::MoveEnded(YELLOW, {RED});
    EXPECT_EQ(h->prefs->GetInt(AchievementEvents::CAPTURES_KEY), 3);
    MatchEvents::MoveEnded(BLUE, {RED});
    EXPECT_EQ(h->prefs->GetInt(AchievementEvents::CAPTURES_KEY), 3) << "no such seat";
}

TEST_F(AchievementEventsTest, TheCaptureCounterEarnsTheYardKeeperAndDistrustsTheStore) {
    platform::Device::Scope scope(h.device());
    Start(GameMode::online, {RED, YELLOW}, YELLOW);
    // Starts two short. One capture gives the threshold minus 1 and earns nothing; the next move
    // adds two and lands on the threshold plus 1. The exact threshold is skipped, so a comparison
    // for equality would miss the unlock.
    h->prefs->SetInt(AchievementEvents::CAPTURES_KEY, CAPTURES_FOR_YARD_KEEPER - 2);
    MatchEvents::MoveEnded(YELLOW, {RED});
    EXPECT_EQ(Unlocked().count(YARD_KEEPER), 0u);
    MatchEvents::MoveEnded(YELLOW, {RED, RED});
    EXPECT_EQ(Unlocked().count(YARD_KEEPER), 1u);
    EXPECT_EQ(h->prefs->GetInt(AchievementEvents::CAPTURES_KEY), CAPTURES_FOR_YARD_KEEPER + 1);

    // After the warning a negative count is taken as 0, so this capture makes it 1 and not -6.
    h->prefs->SetInt(AchievementEvents::CAPTURES_KEY, -7);
    MatchEvents::MoveEnded(YELLOW, {RED});
    EXPECT_TRUE(h.log().Contains(platform::LogLevel::Warning, "stored capture count (-7)"));
    EXPECT_EQ(h->prefs->GetInt(AchievementEvents::CAPTURES_KEY), 1);
    // At the top of the range the count stays where it is; adding 1 would overflow a signed int,
    // which is undefined.
    h->prefs->SetInt(AchievementEvents::CAPTURES_KEY, INT32_MAX);
    MatchEvents::MoveEnded(YELLOW, {RED});
    EXPECT_EQ(h->prefs->GetInt(AchievementEvents::CAPTURES_KEY), INT32_MAX);
}

TEST_F(AchievementEventsTest, AWinIsFinishingFirstAndEarnsItsThemeAndSeatCount) {
    // Only the first row has a winner at a table of four. In the third GREEN wins for this device
    // because pass-and-play counts every seat. The last two earn nothing: one player comes second,
    // and in the other a computer seat wins.
    const struct {
        GameMode mode;
        std::vector<PlayerType> seats;
        PlayerType local, finisher;
        int place;
        MainMenuUI::Mode theme;
        Ids expected;
    } cases[] = {
        {GameMode::vsai,
         {RED, GREEN, YELLOW, BLUE},
         BLUE,
         BLUE,
         1,
         MainMenuUI::Mode::Political,
         {FIRST_WIN, ELECTION_WIN, FULL_TABLE_WIN}},
        {GameMode::online,
         {RED, YELLOW},
         YELLOW,
         YELLOW,
         1,
         MainMenuUI::Mode::Filmy,
         {FIRST_WIN, FILM_WIN}},
        {GameMode::local,
         {RED, GREEN, YELLOW},
         RED,
         GREEN,
         1,
         MainMenuUI::Mode::Filmy,
         {FIRST_WIN, FILM_WIN}},
        {GameMode::vsai, {RED, GREEN, YELLOW, BLUE}, RED, RED, 2, MainMenuUI::Mode::Political, {}},
        {GameMode::vsai, {RED, YELLOW}, RED, YELLOW, 1, MainMenuUI::Mode::Political, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.mode)) + " " + ToString(c.finisher) + " place " +
                     std::to_string(c.place));
        platform::Device::Scope scope(h.device());
        // One device and one listener serve all rows. Without the reset the third row, which
        // expects the same ids as the second, would pass even if its win earned nothing.
        GlobalClass::achievementsArray.Reset();
        Start(c.mode, c.seats, c.local, c.theme);
        MatchEvents::SeatFinished(c.finisher, c.place);
        EXPECT_EQ(Unlocked(), c.expected);
    }
}

TEST_F(AchievementEventsTest, AMatchEndedOnceEarnsTheFirstMatchAndNothingIsPostedTwice) {
    platform::Device::Scope scope(h.device());
    MatchEvents::MoveEnded(RED, {GREEN});
    MatchEvents::Ended({RED, GREEN}, MatchEndReason::finished);
    EXPECT_EQ(Unlocked(), Ids{}) << "nothing counts before a match has started";

    Start(GameMode::vsai, {RED, YELLOW}, RED);
    // Running out of turns earns the first match too, and a capture reported after the end still
    // earns its achievement.
    MatchEvents::Ended({RED, YELLOW}, MatchEndReason::turns);
    MatchEvents::Ended({RED, YELLOW}, MatchEndReason::turns);
    MatchEvents::MoveEnded(RED, {YELLOW});
    MatchEvents::MoveEnded(RED, {YELLOW});
    EXPECT_EQ(Unlocked(), (Ids{FIRST_MATCH, FIRST_CAPTURE}));
    // A flag set twice looks like a flag set once, so a repeated post can be seen only in the log.
    EXPECT_EQ(h.log().Count("Unlock 1"), 1);
    EXPECT_EQ(h.log().Count("Unlock 2"), 1) << "an unlocked achievement is not posted again";
}

TEST_F(AchievementEventsTest, TheFirstLaunchIsAskedOncePerRunAndEarnedOnce) {
    platform::Device::Scope scope(h.device());
    events->ProgramStarted();
    EXPECT_EQ(Unlocked(), Ids{FIRST_LAUNCH});
    EXPECT_TRUE(h->prefs->HasKey("isFirstTime"));
    // Clears the flags but not the store, so a second unlock would show. The isFirstTime key left
    // by the first call has to prevent it.
    GlobalClass::achievementsArray.Reset();
    events->ProgramStarted();  // as the next run does
    EXPECT_EQ(Unlocked(), Ids{});
}

TEST_F(AchievementEventsTest, AListenerThatIsGoneHearsNothing) {
    platform::Device::Scope scope(h.device());
    // Destroying the listener has to end its subscription, or the events below would call a dead
    // object. With the listener alive this same capture would earn FIRST_CAPTURE.
    events.reset();
    Start(GameMode::vsai, {RED, YELLOW}, RED);
    MatchEvents::MoveEnded(RED, {YELLOW});
    EXPECT_EQ(Unlocked(), Ids{});
}

}  // namespace
