// How the menus sit on the screen and wait: their controls stay inside the screen's safe area,
// and the lobby's waiting lines count their dots.
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "server/embedded_server.h"
#include "support/program_harness.h"
#include "template/menu_screen.h"

namespace {

// Places the menus on a 720 by 1280 screen with part of it reserved, and times the waiting dots of
// the lobby. The first test sets the safe area before it enters the menu, then reads the
// rectangles of named objects through the helpers here. The second opens the online lobby and
// compares its dots after fixed numbers of frames. A name that is not found fails the test and
// yields an empty rectangle, so the remaining checks still run.
platform::Rect ScreenRectOf(test::ProgramHarness& h, const std::string& name) {
    platform::GameObject* o = h.device().Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->GetComponent<platform::RectTransform>()->ScreenRect() : platform::Rect{};
}

// Allows each value a hundredth of a unit of difference, since float layout arithmetic need not
// land on exact numbers.
bool Same(const platform::Rect& a, const platform::Rect& b) {
    const auto near = [](float u, float v) { return std::fabs(u - v) < 0.01f; };
    return near(a.x, b.x) && near(a.y, b.y) && near(a.width, b.width) && near(a.height, b.height);
}

// Touching edges count as inside: with a safe area at y 40 and 1200 high, a control may start at
// 40 and end at 1240.
bool Inside(const platform::Rect& inner, const platform::Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

TEST(MenuPresentationTest, TheMenusControlsStayInsideTheSafeArea) {
    test::ProgramHarness h(test::ProgramHarness::OnScene("StartScene"));
    ASSERT_TRUE(h.StepUntil([&] {
        MenuScreen* menu = MenuScreen::Instance();
        return menu && menu->isUpdateInput && !h.device().Find("Preloader");
    }));
    // A phone with a notch above and a gesture bar below.
    const platform::Rect safe{0, 40, 720, 1200};
    h.device().application.safeArea = safe;

    ASSERT_TRUE(h.Tap("Single Player"));
    ASSERT_TRUE(h.StepUntil([&] { return h.device().Find("MenuSafeArea") != nullptr; }, 300));
    // The object may be found in the very frame it appeared, so one more frame runs before its
    // rectangle is read.
    h.Step();
    EXPECT_TRUE(Same(ScreenRectOf(h, "MenuSafeArea"), safe));
    // The background ignores the safe area and also fills the 40 units above and below it.
    EXPECT_TRUE(Same(ScreenRectOf(h, "MenuBackground"), {0, 0, 720, 1280}));
    for (const char* control : {"LeftThemeButton", "PlayButton", "WebPageButton", "ExitButton",
                                "RateButton", "SoundSwitch", "MusicSwitch"}) {
        EXPECT_TRUE(Inside(ScreenRectOf(h, control), safe)) << control;
    }

    // The start scene was first loaded before the safe area was set, so it is loaded again to be
    // measured.
    h.device().LoadSceneNow("StartScene");
    h.Step(2);
    EXPECT_TRUE(Same(ScreenRectOf(h, "StartSafeArea"), safe));
    EXPECT_TRUE(Same(ScreenRectOf(h, "StartBackground"), {0, 0, 720, 1280}));
}

TEST(MenuPresentationTest, TheLobbysConnectingLineCountsItsDotsOneASecond) {
    Options o = test::ProgramHarness::OnScene("MainMenu");
    const int port = test::FreeLoopbackPort();
    ASSERT_NE(port, 0);
    o.server = "127.0.0.1:" + std::to_string(port);
    test::ProgramHarness h(o);
    h.Step(2);
    ASSERT_TRUE(h.Tap("PlayButton"));
    ASSERT_TRUE(h.Tap("FilmyOnline2PButton"));
    platform::GameObject* dots = h.device().Find("FilmyLobbyConnectingDots");
    ASSERT_NE(dots, nullptr);
    const platform::Text* text = dots->GetComponent<platform::Text>();
    EXPECT_EQ(text->text, "");
    // Five reads cover the whole cycle of four states and its wrap from three dots through none to
    // one.
    for (const char* expected : {".", "..", "...", "", "."}) {
        h.Step(61);  // a little over a second
        EXPECT_EQ(text->text, expected);
    }
    // The words stand still while the dots change.
    EXPECT_EQ(h.device().Find("FilmyLobbyConnectingWords")->GetComponent<platform::Text>()->text,
              "CONNECTING");
}
