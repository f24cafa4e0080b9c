// The menu robot walks the menu into a match, the match robot plays it, and a person's taps on
// the end panel lead back into the menu.
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "app/menu_robot.h"
#include "app/robot.h"
#include "match/game_manager.h"
#include "match/match_record.h"
#include "platform/net/network_client.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "scenes/main_menu_scene.h"
#include "scenes/scene_registry.h"
#include "support/harness.h"
#include "support/program_harness.h"

namespace {

// Sends one robot through the menu with a plan of choices, lets a second robot play the match that
// opens, and follows the way back to the menu. Open must come first, because it creates the menu
// robot that RunUntil ticks. RunUntil then drives both robots and the frames until a condition on
// the scene, the match or the record holds. The later tests leave this fixture: one runs the built
// program and reads its exit status and output, the other steps two programs that meet in a local
// room.
class MenuWalkTest : public testing::Test {
  protected:
    // The order matters: the scenes are registered before one is loaded by name, and the seed and
    // the current record are in place before the menu starts.
    void Open(const MenuPlan& plan, uint64_t seed) {
        platform::Device::Scope scope(h.device());
        h.Seed(seed);
        RegisterScenes(h.device());
        record = std::make_shared<MatchRecord>(nullptr, seed);
        MatchRecord::current = record;
        h->LoadSceneNow(main_menu_scene::NAME);
        menuRobot = std::make_unique<MenuRobot>(h.device(), plan);
    }

    // Runs both robots until the condition holds; false if it did not within maxFrames.
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        platform::Device::Scope scope(h.device());
        // The condition is checked before each frame, so one that already holds costs no frame.
        // The robots act before the step, which lets that same frame run with their input.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            menuRobot->Tick();
            robot.Tick();
            h.Step();
        }
        // Catches a condition that the very last frame made true.
        return done();
    }

    std::string Scene() { return h->scenes.GetActiveScene().name; }
    GameManager* Match() { return GameManager::instance.Get().Get(); }
    // The null check comes first, as there may be no match yet. Both the game and its record must
    // have ended, so the tests can read the finishing order straight afterwards.
    bool MatchOver() { return Match() && Match()->gameOver && record->ended(); }

    // The harness is declared before the robots because they are built on its device. Members are
    // destroyed in reverse, so the robots go before it.
    test::Harness h;
    std::shared_ptr<MatchRecord> record;
    std::unique_ptr<MenuRobot> menuRobot;
    Robot robot{h.device(), false};
};

TEST_F(MenuWalkTest, FromTheMenuThroughAMatchAndPlayAgainBackToThePartySelection) {
    // The plan is party 5, 4 players and board 1, with seed 3; the checks after the walk expect
    // these numbers back.
    Open({MainMenuUI::Mode::Political, 5, 4, 1}, 3);
    ASSERT_TRUE(RunUntil([&] { return Match() != nullptr; }, 600)) << "the walk reached no match";
    // The scope inside RunUntil ended when it returned, so the test takes its own for the values
    // it reads.
    platform::Device::Scope scope(h.device());
    EXPECT_EQ(Scene(), "PoliticalMainScene");
    EXPECT_EQ(GameManager::gameMode.Get(), GameMode::vsai);
    EXPECT_EQ(GameManager::NumberOfPlayers.Get(), 4);
    EXPECT_EQ(GameManager::selectedPartyIndex.Get(), 5);
    EXPECT_EQ(GameManager::selectedBoard.Get(), 1);
    EXPECT_FALSE(GameManager::IsFirstVariant.Get() || GameManager::IsSecondVariant.Get());
    EXPECT_GT(menuRobot->taps(), 0);

    ASSERT_TRUE(RunUntil([&] { return MatchOver(); }, 400000)) << "the match did not end";
    EXPECT_EQ(record->order().size(), 4u);

    // A person presses play again on the panel that shows.
    platform::Button* again = nullptr;
    // The array holds several play again buttons; the one that can be pressed is taken as the one
    // on show.
    for (platform::Button* b : Match()->playAgainButtonArray) {
        if (b->IsInteractable()) again = b;
    }
    ASSERT_NE(again, nullptr);
    const platform::Rect r = again->rectTransform().ScreenRect();
    h->input.PushTap({r.x + r.width / 2, r.y + r.height / 2});
    // From here the frames are stepped without RunUntil, so neither robot ticks and the menu stays
    // as the tap left it.
    ASSERT_TRUE(h.StepUntil([&] { return Scene() == main_menu_scene::NAME; }, 120));
    h.Step();
    EXPECT_TRUE(h->FindIncludingInactive("PoliticalPlayerSelection")->activeInHierarchy());
    EXPECT_FALSE(h->FindIncludingInactive("MainMenuPanel")->activeInHierarchy());
    // The party is 2 and, below, the players are 2, not the 5 and 4 of the finished match: the
    // selection starts afresh.
    EXPECT_EQ(GameManager::selectedPartyIndex.Get(), 2);
    EXPECT_TRUE(h->FindIncludingInactive("PoliticalParty2OwnMark")->activeInHierarchy());
    EXPECT_EQ(GameManager::NumberOfPlayers.Get(), 2);
    EXPECT_EQ(GameManager::gameMode.Get(), GameMode::vsai);
    EXPECT_TRUE(h->FindObjectOfType<MainMenuUI>()->bannerRequested());
}

TEST_F(MenuWalkTest, FilmPartyThroughTheCarouselAndOutThroughTheExitButton) {
    Open({MainMenuUI::Mode::Filmy, 6, 2, 2}, 8);
    menuRobot->LeaveAfterMatch();
    ASSERT_TRUE(RunUntil([&] { return Match() != nullptr; }, 600));
    platform::Device::Scope scope(h.device());
    EXPECT_EQ(Scene(), "FilmyMainScene");
    EXPECT_EQ(GameManager::selectedPartyIndex.Get(), 6);
    EXPECT_EQ(GameManager::NumberOfPlayers.Get(), 2);
    EXPECT_EQ(GameManager::selectedBoard.Get(), 2);

    ASSERT_TRUE(RunUntil([&] { return MatchOver(); }, 400000));
    // RunUntil goes on ticking the menu robot after the match, since here the robot and not the
    // test finds the way out.
    ASSERT_TRUE(RunUntil([&] { return Scene() == main_menu_scene::NAME; }, 600));
    h.Step();
    EXPECT_TRUE(h->FindIncludingInactive("MainMenuPanel")->activeInHierarchy())
        << "the exit button leads to a plain start of the menu";
}

// The program itself: headless, the robot walks the menu, plays and leaves by the exit button.
TEST(MenuWalkProgramTest, AutoplayWithoutPlayWalksTheMenuAndPrintsTheResultLine) {
    // Returns the exit status with everything written to standard output; errors are dropped so
    // they cannot mix with the JSON. The status is -1 if the program could not be started or did
    // not exit normally.
    auto run = [](const std::string& args) {
        const std::string cmd =
            std::string(HOMEWARD_TEST_BINARY_DIR) + "/homeward " + args + " 2>/dev/null";
        std::string out;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return std::make_pair(-1, out);
        std::array<char, 4096> buf;
        while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
        const int st = pclose(p);
        return std::make_pair(WIFEXITED(st) ? WEXITSTATUS(st) : -1, out);
    };
    const auto [status, out] = run("--headless --autoplay --seed 11");
    ASSERT_EQ(status, 0) << out;
    // The parser takes the whole output as one value and throws on anything after it, so a second
    // line fails the test.
    const nlohmann::json j = nlohmann::json::parse(out);  // exactly one line
    EXPECT_EQ(j["event"], "match_end");
    EXPECT_EQ(j["mode"], "vsai");
    EXPECT_EQ(j["players"], 4);
    EXPECT_EQ(j["order"].size(), 4u);

    EXPECT_EQ(run("--headless").first, 2) << "nobody to walk the menu";
    EXPECT_EQ(run("--headless --autoplay --party 8").first, 2) << "the election has 8 parties";
    // Party 7 exists in the political theme, but the filmy one ends at 6.
    EXPECT_EQ(run("--headless --autoplay --theme filmy --party 7").first, 2);
}

// Online through the menus (--via-menus): the walk meets another program's quick match in one
// room, as its host (which starts the match with START) or as a member, and both play it.
TEST(MenuWalkOnlineTest, TheWalkMeetsAQuickMatchAsHostAndAsMember) {
    for (const bool walkerHosts : {true, false}) {
        SCOPED_TRACE(walkerHosts ? "the walker hosts" : "the walker joins");
        // Each pass gets a service of its own, so no room is left over from the pass before. It is
        // declared before the programs and therefore outlives them.
        test::LocalRoomService service;
        ASSERT_EQ(service.error(), "");
        Options quick = test::ProgramHarness::Headless("online");
        quick.players = 2;
        quick.autoplay = true;
        quick.server = service.address();
        quick.seed = 2;
        // Copied from the other program's options so that both ask for the same service and number
        // of players; only the route and the seed differ.
        Options walk = quick;
        walk.viaMenus = true;
        walk.seed = 1;
        // Left empty at first, because the order in which the two are started decides who hosts.
        std::optional<test::ProgramHarness> walker, other;
        const auto inRoom = [](test::ProgramHarness& h) {
            platform::Device::Scope scope(h.device());
            return platform::net::NetworkClient::Of(h.device()).InRoom();
        };
        // The first one waits alone in its room (meeting takes wall time) before the other starts.
        test::ProgramHarness& first = walkerHosts ? walker.emplace(walk) : other.emplace(quick);
        const auto floor = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waiting ends without a room only when both 3000 frames and ten seconds are used up: the
        // menus need frames, the connection needs real time.
        for (int i = 0; !inRoom(first) && (i < 3000 || std::chrono::steady_clock::now() < floor);
             ++i) {
            first.Step();
        }
        ASSERT_TRUE(inRoom(first));
        walkerHosts ? other.emplace(quick) : walker.emplace(walk);

        const auto rolls = [](test::ProgramHarness& h) { return h.program().record().rolls(); };
        // Each record must reach four rolls, so a match that runs on one side only does not pass.
        ASSERT_TRUE(test::StepBothUntil(
            *walker, *other, [&] { return rolls(*walker) >= 4 && rolls(*other) >= 4; }, 60000))
            << "the match was not played on both programs";
        platform::Device::Scope scope(walker->device());
        EXPECT_EQ(GameManager::gameMode.Get(), GameMode::online);
        EXPECT_EQ(GameManager::NumberOfPlayers.Get(), 2);
        // Whoever entered the room first must be the host, which is the walker only in the first
        // pass.
        EXPECT_EQ(platform::net::NetworkClient::Of(walker->device()).IsMasterClient(), walkerHosts);
        EXPECT_FALSE(walker->exited());
    }
}

}  // namespace
