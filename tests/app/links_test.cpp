// The addresses the game opens: every link button of the menus reaches the program's URL opener
// with the address the settings give, and the opener hands on nothing but a web address.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/settings.h"
#include "platform/ui/rect_transform.h"
#include "portal/branding.h"
#include "support/program_harness.h"
#include "template/menu_screen.h"

namespace {

// Addresses of our own, so that each link shows it reads its setting.
platform::Settings Addresses() {
    platform::Settings s;
    s.studioWebPage = "https://studio.test/hello";
    s.storeDeveloperPage = "https://shop.test/store/apps/developer?id=Brenn";
    s.storeAddress = "https://shop.test";
    s.packageIdentifier = "com.brenn.homeward";
    return s;
}

// Starts the program again with the addresses in its settings file.
void UseAddresses(test::ProgramHarness& h) {
    std::filesystem::create_directories(h.configFolder());
    std::ofstream(std::filesystem::path(h.configFolder()) / "settings.json")
        << platform::SettingsToJson(Addresses());
    h.Restart();
}

// How often the opener has been handed this address.
int Opened(test::ProgramHarness& h, const std::string& url) {
    return h.log().Count("No browser without a window; the address is " + url);
}

void OpenStartMenu(test::ProgramHarness& h) {
    ASSERT_TRUE(h.StepUntil([&] {
        MenuScreen* menu = MenuScreen::Instance();
        return menu && menu->isUpdateInput && !h.device().Find("Preloader");
    }));
}

platform::Vector2 Middle(platform::GameObject& o) {
    const platform::Rect r = o.GetComponent<platform::RectTransform>()->ScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace

TEST(LinksTest, TheMainMenusWebPageAndRatingButtonsOpenTheirAddresses) {
    test::ProgramHarness h(test::ProgramHarness::OnScene("MainMenu"));
    UseAddresses(h);
    h.Step(2);
    ASSERT_TRUE(h.Tap("WebPageButton"));
    EXPECT_EQ(Opened(h, "https://studio.test/hello"), 1);

    // The desktop's review service has no prompt: each press opens the store's page of the game.
    const std::string store = "https://shop.test/store/apps/details?id=com.brenn.homeward";
    EXPECT_EQ(Opened(h, store), 0) << "nothing opens before the player asks";
    ASSERT_TRUE(h.Tap("RateButton"));
    h.Step(3);
    EXPECT_EQ(Opened(h, store), 1);
    ASSERT_TRUE(h.Tap("RateButton"));
    h.Step(3);
    EXPECT_EQ(Opened(h, store), 2);
}

TEST(LinksTest, TheStartScenesStudioAndMoreGamesLinksOpenTheirAddresses) {
    test::ProgramHarness h(test::ProgramHarness::OnScene("StartScene"));
    UseAddresses(h);
    OpenStartMenu(h);
    const std::string studio = "https://studio.test/hello";
    const std::string games = "https://shop.test/store/apps/developer?id=Brenn";
    struct Case {
        const char* opens;  // the button that opens the screen, if any
        const char* link;
        std::string url;
    };
    const Case cases[] = {
        {nullptr, "Brenn Logo", studio},
        {"Achievements", "More Games", games},
        {nullptr, "Brenn Logo", studio},
        {nullptr, "Back", ""},
        {"MoreGamesButton", "More Games", games},
        {nullptr, "Brenn Logo", studio},
        {nullptr, "Back", ""},
    };
    int studioCount = 0, gamesCount = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.opens ? c.opens : "") + " / " + c.link);
        if (c.opens) {
            ASSERT_TRUE(h.Tap(c.opens));
            h.Step(10);  // until the screen takes input
        }
        ASSERT_TRUE(h.Tap(c.link));
        if (c.url == studio) ++studioCount;
        if (c.url == games) ++gamesCount;
        EXPECT_EQ(Opened(h, studio), studioCount);
        EXPECT_EQ(Opened(h, games), gamesCount);
    }
    // Back from the page of games is the start menu.
    EXPECT_TRUE(h.device().Find("Single Player"));
    EXPECT_FALSE(h.device().Find("CrossPromotionScreenRoot"));
}

TEST(LinksTest, TheStudiosLinksGrowUnderThePointerAndSettleWhenItLeaves) {
    test::ProgramHarness h(test::ProgramHarness::OnScene("StartScene"));
    OpenStartMenu(h);
    for (const char* name : {"Brenn Logo", "MoreGamesButton"}) {
        SCOPED_TRACE(name);
        platform::GameObject* link = h.device().Find(name);
        ASSERT_NE(link, nullptr);
        ASSERT_NE(link->GetComponent<Branding>(), nullptr);
        h.device().input.SetPointer(Middle(*link));
        h.Step();
        EXPECT_FLOAT_EQ(link->transform.localScale.x, Branding::HOVER_SCALE);
        h.device().input.SetPointer({5, 5});
        h.Step();
        EXPECT_FLOAT_EQ(link->transform.localScale.x, 1);
    }
}

TEST(LinksTest, TheOpenerHandsOnlyWebAddressesOnAndNamesRefusalsSafely) {
    test::ProgramHarness h(test::ProgramHarness::Headless("vsai"));
    platform::Application& app = h.device().application;
    app.OpenURL("https://studio.test/page?x=1");
    EXPECT_TRUE(h.log().Contains(platform::LogLevel::Info,
                                 "No browser without a window; the address is "
                                 "https://studio.test/page?x=1"));
    const char* refused[] = {
        "javascript:alert(1)",
        "file:///etc/passwd",
        "https://studio.test/a b",
        "https://studio.test/\"; rm -rf ~",
        "https://studio.test/\nthe next line",
        "",
    };
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        h.log().Clear();
        app.OpenURL(url);
        EXPECT_EQ(h.log().Count("No browser"), 0);
        ASSERT_EQ(h.log().Entries().size(), 1u);
        const platform::LogEntry& line = h.log().Entries()[0];
        EXPECT_EQ(line.level, platform::LogLevel::Warning);
        EXPECT_NE(line.text.find("is no web address"), std::string::npos);
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << "one line, whatever the address";
    }
}
