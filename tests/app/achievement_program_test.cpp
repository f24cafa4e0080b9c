// Achievements in the program as a player runs it: earned in a match, kept across runs, shown by
// the notice, and the first launch marked once.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "core/global_class.h"
#include "match/game_manager.h"
#include "platform/pref_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "scenes/main_menu_scene.h"
#include "support/program_harness.h"
#include "template/achievement_notice.h"
#include "template/local_data_manager.h"

namespace fs = std::filesystem;

namespace {

// The flag positions of the achievements the tests look at.
constexpr int WELCOME_HOME = 0;
// The positions hold for the stored string as well, where bars separate the entries: position 1 is
// the second entry.
constexpr int GAME_ON = 1;
constexpr int SENT_PACKING = 2;

// Reads the flags of the current device, which is why the checks below open a Device::Scope first.
bool Flag(int index) {
    return GlobalClass::achievementsArray.Get()[index];
}

// The store a run left in its data folder, as the next run reads it.
std::string StoredAchievements(const std::string& dataFolder) {
    // Opens the store file afresh with a log of its own, so the answer is what reached the disk
    // and not what a running program holds in memory.
    platform::Log log;
    platform::PrefStore store(log, PreferenceStorePath(dataFolder));
    return store.GetString(LocalDataManager::ACHIEVEMENTS, "(none)");
}

// A match of two seats against the computer in which autoplay plays the user's seat, so that
// seat's captures count as the user's without any input.
Options RobotMatch() {
    Options o = test::ProgramHarness::Headless("vsai");
    o.players = 2;
    o.autoplay = true;
    return o;
}

}  // namespace

TEST(AchievementProgramTest, AnAchievementEarnedInARobotMatchIsKeptAndALaterUnlockKeepsIt) {
    test::ProgramHarness h(RobotMatch());
    // Steps until the capture happens, as the dice decide when; the limit turns a match without
    // one into a failure instead of an endless loop.
    ASSERT_TRUE(h.StepUntil([] { return Flag(SENT_PACKING); }, 60000))
        << "the robot's seat sends a token home";
    {
        // The block ends this scope before Restart, and the next block asks the harness for its
        // device again.
        platform::Device::Scope scope(h.device());
        EXPECT_TRUE(Flag(WELCOME_HOME));
        EXPECT_FALSE(Flag(GAME_ON)) << "the match is still on";
        AchievementNotice* notice = AchievementNotice::Instance();
        ASSERT_NE(notice, nullptr);
        // The capture has only just been made, so its card may be on the screen or still in the
        // queue behind another.
        EXPECT_TRUE(notice->showing() || notice->waiting() > 0);
    }
    h.Restart();
    {
        platform::Device::Scope scope(h.device());
        EXPECT_TRUE(Flag(WELCOME_HOME)) << "read back when the store opened";
        EXPECT_TRUE(Flag(SENT_PACKING));
    }
    // The match of this run is played to its result: the program prints it and ends.
    ASSERT_TRUE(h.StepUntil([&] { return h.exited().has_value(); }, 200000));
    EXPECT_EQ(*h.exited(), 0);
    // Quits before the store file is read. Only 15 characters are compared, three entries of five
    // characters each ("True|"), because the later entries depend on how the match went.
    h.Quit();
    // Welcome Home and Sent Packing from the first run, Game On from this one (and a win, if the
    // robot's seat came home first).
    EXPECT_EQ(StoredAchievements(h.dataFolder()).substr(0, 15), "True|True|True|");
}

TEST(AchievementProgramTest, TheNoticeShowsOverTheMatchWithoutCoveringTheRollButtonOrTakingTaps) {
    test::ProgramHarness h(RobotMatch());
    h.Step(30);
    platform::Device::Scope scope(h.device());
    AchievementNotice* notice = AchievementNotice::Instance();
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(notice->showing());
    EXPECT_EQ(notice->shownTitle(), "Welcome Home");
    const platform::Rect card = h.device()
                                    .Find(AchievementNotice::CARD_NAME)
                                    ->GetComponent<platform::RectTransform>()
                                    ->ScreenRect();
    platform::GameObject* roll = h.device().FindIncludingInactive("RollDiceButton");
    ASSERT_NE(roll, nullptr);
    const platform::Rect button = roll->GetComponent<platform::RectTransform>()->ScreenRect();
    // Screen positions count from the top, so y plus height is the card's lower edge, and it must
    // lie above the button's upper edge.
    EXPECT_LT(card.y + card.height, button.y);
    // On a screen 1000 pixels high the card has to end above 200.
    EXPECT_LT(card.y + card.height, h.device().application.screenHeight * 0.2f)
        << "at the top, far from the die on the board";
    // A single graphic that is a raycast target would be enough to take a tap meant for the match
    // below, so each one is checked.
    for (platform::Graphic* g :
         notice->gameObject().GetComponentsInChildren<platform::Graphic>(true)) {
        EXPECT_FALSE(g->raycastTarget) << g->gameObject().name;
    }
}

TEST(AchievementProgramTest, TheFirstLaunchIsMarkedOnceWhenPlayersGoInThroughTheMenus) {
    Options o = test::ProgramHarness::Headless();
    o.autoplay = true;
    test::ProgramHarness h(o);
    // Holds the harness by reference and asks for its device on each call, so the same condition
    // serves the run after Restart.
    const auto inMenu = [&] {
        return h.device().scenes.GetActiveScene().name == main_menu_scene::NAME;
    };
    ASSERT_TRUE(h.StepUntil(inMenu));
    h.Step(5);
    EXPECT_EQ(h.log().Count("Unlocking achievement with id: firstLaunch"), 1);
    {
        platform::Device::Scope scope(h.device());
        EXPECT_EQ(AchievementNotice::Instance()->shownTitle(), "Welcome Home")
            << "the notice came along into the menu";
    }
    // The first run has to end before its store file is opened separately below.
    h.Quit();
    {
        platform::Log log;
        platform::PrefStore store(log, PreferenceStorePath(h.dataFolder()));
        EXPECT_TRUE(store.HasKey("isFirstTime"));
        EXPECT_TRUE(store.HasKey("Sound"));
        EXPECT_TRUE(store.HasKey("Music"));
    }
    h.Restart();
    ASSERT_TRUE(h.StepUntil(inMenu));
    // The first run did log this id, so the check holds only because the log searched is the
    // second run's own.
    EXPECT_FALSE(h.LogContains("firstLaunch")) << "the second run is no first launch";
    platform::Device::Scope scope(h.device());
    EXPECT_TRUE(Flag(WELCOME_HOME));
}

// homeward itself, twice on one scratch data folder, through the menus and a whole match.
TEST(AchievementProgramTest, TwoHeadlessRunsShareTheStoreAndTheSecondIsNoFirstLaunch) {
    test::ScratchFolder home("achievements");
    const auto run = [&] {
        // Both folders point into the scratch folder, so the runs share one store and leave the
        // user's own alone. The order of the redirections matters: stderr is sent to the pipe
        // first and stdout dropped afterwards; the other way round both would be dropped.
        const std::string cmd =
            "XDG_DATA_HOME='" + home.path() + "' XDG_CONFIG_HOME='" + home.path() + "' " +
            HOMEWARD_TEST_BINARY_DIR +
            "/homeward --headless --autoplay --players 2 --seed 11 2>&1 >/dev/null";
        std::string err;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return std::make_pair(-1, err);
        std::array<char, 4096> buf;
        while (size_t n = fread(buf.data(), 1, buf.size(), p)) err.append(buf.data(), n);
        // The value of pclose is a wait status, not the exit code, and has to be unpacked. A
        // program ended by a signal has no exit code and is reported as -1, like a failed popen.
        const int st = pclose(p);
        return std::make_pair(WIFEXITED(st) ? WEXITSTATUS(st) : -1, err);
    };
    const auto [firstStatus, firstLog] = run();
    ASSERT_EQ(firstStatus, 0) << firstLog;
    EXPECT_NE(firstLog.find("Unlocking achievement with id: firstLaunch"), std::string::npos);
    EXPECT_NE(firstLog.find("Unlocking achievement with id: firstMatch"), std::string::npos);
    const std::string data = (fs::path(home.path()) / "homeward").string();
    {
        platform::Log log;
        platform::PrefStore store(log, PreferenceStorePath(data));
        EXPECT_TRUE(store.HasKey("isFirstTime"));
        EXPECT_TRUE(store.HasKey("Sound"));
        EXPECT_TRUE(store.HasKey("Music"));
    }
    const auto [secondStatus, secondLog] = run();
    ASSERT_EQ(secondStatus, 0) << secondLog;
    // The second run plays a whole match again, yet neither id may appear, since both flags were
    // read back from the store.
    EXPECT_EQ(secondLog.find("firstLaunch"), std::string::npos) << secondLog;
    EXPECT_EQ(secondLog.find("firstMatch"), std::string::npos) << "kept from the first run";
    // Ten characters are the first two entries, Welcome Home and Game On. The third is left out
    // because nothing here requires a capture.
    EXPECT_EQ(StoredAchievements(data).substr(0, 10), "True|True|");
}
