// The achievement list: the summary line, the difficulty colours, entries matched to the
// portal's list by title, the lock for an online and a local profile, and the screen's waits.
#include "template/achievement_screen.h"

#include <gtest/gtest.h>

#include "core/global_class.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "screen_fixture.h"
#include "support/harness.h"
#include "template/achievement_manager.h"
#include "template/achievement_object.h"

namespace {

using platform::Color;

// The first argument is the length of the list and the second the number unlocked. An empty list
// has its own sentence, and then the count picks between none, the singular for exactly 1 and the
// plural from 2 on.
TEST(AchievementScreenTest, SummaryLines) {
    EXPECT_EQ(AchievementScreen::SummaryLine(0, 0),
              "The developer has not set up any achievements.");
    // The space after the full stop is part of the expected text, so trimming it in the screen
    // fails this check.
    EXPECT_EQ(AchievementScreen::SummaryLine(3, 0), "No Achievements unlocked. ");
    EXPECT_EQ(AchievementScreen::SummaryLine(3, 1),
              "Congratulations! You have unlocked 1 achievement.");
    EXPECT_EQ(AchievementScreen::SummaryLine(3, 2),
              "Congratulations! You have unlocked 2 achievements.");
}

TEST(AchievementScreenTest, DifficultyColoursAreCaseSensitive) {
    // Channels run from 0 to 1, so the yellow of "medium" is 235/255 = 0.92156863 for green and
    // 4/255 = 0.015686275 for blue. A word that matches none of the three lower-case names, the
    // empty one included, falls back to white.
    const std::pair<const char*, Color> cases[] = {
        {"easy", {0, 1, 0, 1}}, {"medium", {1, 0.92156863f, 0.015686275f, 1}},
        {"hard", {1, 0, 0, 1}}, {"Easy", Color::White()},
        {"", Color::White()},   {"HARD", Color::White()}};
    for (const auto& [difficulty, colour] : cases) {
        EXPECT_EQ(AchievementScreen::AchievementColor(difficulty), colour) << difficulty;
    }
}

// A list screen with three entries for the definitions "Alpha", "Bravo" and "Charlie".
class AchievementListTest : public testing::Test {
  protected:
    // Builds the scene and runs one frame. When it returns, achArray holds the three entries
    // although nothing here fills it by hand, so tests may use Entry() straight away. The flag
    // decides whether the screen finds an account manager to ask.
    void Open(bool withAccount) {
        h.BuildScene("List", [&](platform::Device& d) {
            auto* manager = d.CreateObject("Achievements")->AddComponent<AchievementManager>();
            // The order of the definitions fixes the entry positions: Entry(0) is for "Alpha",
            // Entry(1) for "Bravo" and Entry(2) for "Charlie", whatever order the portal uses.
            manager->_achievementObj = {{"login", "Alpha", "a", 0},
                                        {"kill10", "Bravo", "b", 1},
                                        {"complete", "Charlie", "c", 2}};
            platform::GameObject* canvas = ui_kit::MakeCanvas(d, "Canvas");
            screen = screen_test::MakeScreen<AchievementScreen>(d, &canvas->transform, "List");
            platform::Transform* root = screen_test::RootOf(screen);
            // The text starts as "old" so that a later check for an empty status proves that
            // showing the screen cleared it.
            screen->statusText = ui_kit::MakeText(d, root, "Status", "old", {0, 0}, {10, 10});
            platform::GameObject* view = ui_kit::MakeBox(d, root, "View", {0, 0}, {10, 10});
            screen->achievementScroll = view->AddComponent<platform::ScrollRect>();
            // Scrolling starts switched off, so finding it enabled later can only be the screen's
            // own doing.
            screen->achievementScroll->SetEnabled(false);
            screen->achievementContent =
                ui_kit::MakeBox(d, &view->transform, "Content", {0, 0}, {10, 10});
            for (int i = 0; i < 3; ++i) {
                platform::GameObject* e =
                    ui_kit::MakeBox(d, &screen->achievementContent->transform,
                                    "Entry" + std::to_string(i), {0, 0}, {10, 10});
                // This text and the shade below are not assigned to the entry. The entry's
                // difficulty field is filled from the child with this name, so renaming the child
                // would leave the field null.
                ui_kit::MakeText(d, &e->transform, "Difficulty Status", "", {0, 0}, {10, 10});
                ui_kit::MakeImage(d, &e->transform, "Locked Shade", {0, 0}, {10, 10});
                auto* entry = e->AddComponent<AchievementObject>();
                entry->achTitle = ui_kit::MakeText(d, &e->transform, "Title", "", {0, 0}, {10, 10});
                entry->achDescription =
                    ui_kit::MakeText(d, &e->transform, "About", "", {0, 0}, {10, 10});
                entry->achStatus =
                    ui_kit::MakeText(d, &e->transform, "State", "", {0, 0}, {10, 10});
                entry->lockedIcon = ui_kit::MakeImage(d, &e->transform, "Lock", {0, 0}, {10, 10});
            }
            // Without the flag, account stays null, so tests that open the scene this way must not
            // touch it.
            if (withAccount) {
                account = d.CreateObject("Account")->AddComponent<screen_test::FakeAccount>();
            }
        });
        h.Step();
    }
    AchievementObject* Entry(int i) { return screen->achArray.at(i); }
    // True only when the shade and the icon are both on. A false answer therefore proves just that
    // one of them is off, which is why the online test checks the two separately for its unlocked
    // entry.
    bool Locked(int i) {
        return Entry(i)->lockedShade->enabled() && Entry(i)->lockedIcon->enabled();
    }
    // The portal lists Charlie, Alpha (won) and Bravo, in that order.
    AchievementListResponse PortalList(bool success = true) {
        // The order differs from the definitions on purpose: matching by position would put
        // "Charlie" into Entry(0). A non-empty last field marks an achievement as won, so only
        // "Alpha" counts.
        return {success, std::vector<PortalAchievement>{{"hard", "Charlie", "Finish it", ""},
                                                        {"easy", "Alpha", "Say hello", "p-17"},
                                                        {"Medium", "Bravo", "Ten of them", ""}}};
    }

    test::Harness h;
    AchievementScreen* screen = nullptr;
    screen_test::FakeAccount* account = nullptr;
};

TEST_F(AchievementListTest, AnOnlineProfileShowsThePortalsLocksMatchedByTitle) {
    Open(true);
    platform::Device::Scope scope(h.device());
    // ASSERT stops the test here, before the lines below use entries or a difficulty text that do
    // not exist.
    ASSERT_EQ(screen->achArray.size(), 3u);
    ASSERT_NE(Entry(0)->difficulty, nullptr) << "taken from the child by name";
    // The profile is set before the answer arrives because it decides where the locks come from;
    // the same list gives other locks under a local profile.
    GlobalClass::playerProfile = Profile::Online;
    screen->AchievementListUpdated(PortalList());

    EXPECT_EQ(screen->statusText->text, "Congratulations! You have unlocked 1 achievement.");
    EXPECT_EQ(Entry(0)->achTitle->text, "Alpha");
    EXPECT_EQ(Entry(0)->achDescription->text, "Say hello");
    EXPECT_EQ(Entry(0)->difficulty->text, "easy");
    EXPECT_EQ(Entry(0)->difficulty->color, Color(0, 1, 0, 1));
    EXPECT_FALSE(Entry(0)->lockedShade->enabled());
    EXPECT_FALSE(Entry(0)->lockedIcon->enabled());
    EXPECT_EQ(Entry(0)->achStatus->text, "");
    EXPECT_EQ(Entry(1)->difficulty->color, Color::White()) << "\"Medium\" is not \"medium\"";
    EXPECT_EQ(Entry(1)->achStatus->text, "Locked");
    EXPECT_TRUE(Locked(1));
    EXPECT_EQ(Entry(2)->achTitle->text, "Charlie");
    EXPECT_EQ(Entry(2)->difficulty->color, Color(1, 0, 0, 1));
    EXPECT_TRUE(Locked(2));
}

TEST_F(AchievementListTest, ALocalProfileShowsTheLocalFlagsByEntryPosition) {
    Open(true);
    platform::Device::Scope scope(h.device());
    GlobalClass::playerProfile = Profile::Local;
    // Index 1 is "Bravo" while the portal's award is for "Alpha", so the two sources disagree on
    // both entries and the locks show which one was used.
    GlobalClass::achievementsArray.Get()[1] = true;
    screen->AchievementListUpdated(PortalList());
    EXPECT_TRUE(Locked(0)) << "the portal's award does not count for a local profile";
    EXPECT_FALSE(Locked(1));
    EXPECT_TRUE(Locked(2));
    EXPECT_EQ(Entry(1)->achStatus->text, "");
    EXPECT_EQ(screen->statusText->text, "Congratulations! You have unlocked 1 achievement.");
}

TEST_F(AchievementListTest, AnAnswerWithoutDataChangesNothingAndAFailureExitsButStillFills) {
    Open(true);
    platform::Device::Scope scope(h.device());
    GlobalClass::playerProfile = Profile::Online;
    // The screen is shown first so that the checks can tell an exit from a screen that was not
    // open.
    screen->InitScreen();
    // A failure with no list at all is ignored completely: the screen stays open and the titles
    // stay empty.
    screen->AchievementListUpdated({false, std::nullopt});
    EXPECT_TRUE(screen->screenBaseObj()->activeSelf());
    EXPECT_EQ(Entry(0)->achTitle->text, "");

    // A failure that still carries a list does two things: it closes the screen and it fills the
    // entries.
    screen->AchievementListUpdated(PortalList(false));
    EXPECT_FALSE(screen->screenBaseObj()->activeSelf());
    EXPECT_EQ(Entry(0)->achTitle->text, "Alpha");

    // An empty list is not the same as a missing one. It counts as an answer with 0 achievements,
    // so the summary is rewritten even though the screen is closed by now.
    screen->AchievementListUpdated({true, std::vector<PortalAchievement>{}});
    EXPECT_EQ(screen->statusText->text, "The developer has not set up any achievements.");
}

TEST_F(AchievementListTest, ShowingAsksThePortalAndTakesInputAfterASecondAndATenth) {
    Open(true);
    platform::Device::Scope scope(h.device());
    screen->InitScreen();
    EXPECT_EQ(account->listRequests, 1);
    EXPECT_EQ(screen->statusText->text, "");
    // Time adds up from InitScreen: at 0.9 s scrolling is still off, at 1.05 s the one-second wait
    // is over but input is not yet on, and at 1.2 s the further tenth has passed too.
    h.StepSeconds(0.9f);
    EXPECT_FALSE(screen->achievementScroll->enabled());
    h.StepSeconds(0.15f);
    EXPECT_TRUE(screen->achievementScroll->enabled());
    EXPECT_FALSE(screen->isUpdateInput);
    h.StepSeconds(0.15f);
    EXPECT_TRUE(screen->isUpdateInput);

    // Leaving switches scrolling off again, so the next show begins from the same state.
    screen->ExitScreen();
    EXPECT_FALSE(screen->achievementScroll->enabled());
}

TEST_F(AchievementListTest, WithoutAnAccountManagerTheListShowsTheLocalFlags) {
    Open(false);
    platform::Device::Scope scope(h.device());
    GlobalClass::achievementsArray.Get()[2] = true;
    // With nobody to ask, the entries and the summary are filled within this call, so no frame is
    // stepped before the checks.
    screen->InitScreen();
    EXPECT_TRUE(Locked(0));
    EXPECT_FALSE(Locked(2));
    EXPECT_EQ(screen->statusText->text, "Congratulations! You have unlocked 1 achievement.");
}

}  // namespace
