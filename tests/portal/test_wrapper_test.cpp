/*
 * Presses the test panel's buttons against a scripted page script, then checks the log and the
 * requests that left. SetUp makes the bridge and the panel, with nobody signed in; tests that need
 * a player sign in themselves. Answers are scripted before a button is pressed, and frames are
 * stepped where a result arrives later than the press.
 */
#include "portal/test_wrapper.h"

#include <set>

#include <gtest/gtest.h>

#include "platform/json_record.h"
#include "portal/portal_fixture.h"

namespace {

class TestWrapperTest : public test::PortalFixture {
  protected:
    TestWrapper* panel = nullptr;

    void SetUp() override {
        korvo = MakeBridge();
        panel = h->CreateObject("Test Panel")->AddComponent<TestWrapper>();
    }
};

TEST_F(TestWrapperTest, TheInstantValuesLineNeverShowsTheSessionToken) {
    // LC_ALL outranks LANG, so it has to go before LANG can decide. With nobody signed in,
    // language and locale come from the environment: en_GB.UTF-8 is shown as en-GB. Both changes
    // outlast this test within the process.
    ASSERT_EQ(unsetenv("LC_ALL"), 0);
    ASSERT_EQ(setenv("LANG", "en_GB.UTF-8", 1), 0);
    panel->ButtonGetInstantValues();
    EXPECT_TRUE(
        h.LogContains("logged in=False nickname= first name= pid= date of birth= gender= "
                      "language=en-GB locale=en-GB"));

    // Even a portal that echoes the token in a player's details does not get it logged.
    const std::string echo =
        R"({"authResponse":{"access_token":"tok-5ecret-991","details":{"pid":"p-1",)"
        R"("nickname":"tok-5ecret-991","first_name":"Bo"}}})";
    page->AnswerAuth("login", echo);
    panel->ButtonLogin();
    h.Step();
    panel->ButtonGetInstantValues();
    // Only the nickname, which equals the token, is redacted; the first name and pid stay
    // readable.
    EXPECT_TRUE(h.LogContains("logged in=True nickname=[redacted] first name=Bo pid=p-1"));
    EXPECT_TRUE(
        h.LogContains("Is Success: True, Data: {\"authResponse\":{\"state\":\"\","
                      "\"access_token\":\"[redacted]\""));
    EXPECT_TRUE(LogNeverContains(test::SESSION_TOKEN));
}

TEST_F(TestWrapperTest, ScoreSaveDrawsPointsFrom3001To4000) {
    LogIn();
    std::set<int> drawn;
    for (int i = 0; i < 200; ++i) {
        panel->ButtonScoreSave();
        platform::json::Json data;
        ASSERT_TRUE(platform::json::Parse(page->LastData("score_save"), data));
        EXPECT_EQ(data["table"], "test table");
        // Points travel as JSON text, not as a number, hence the conversion.
        const int points = std::stoi(data["points"].get<std::string>());
        EXPECT_GE(points, 3001);
        EXPECT_LE(points, 4000);
        drawn.insert(points);
    }
    // 200 even draws from 1000 values give about 181 different ones on average, so 150 leaves
    // ample room for chance.
    EXPECT_GT(drawn.size(), 150u);  // independent draws, not one value again and again
}

TEST_F(TestWrapperTest, SignedOutButtonsLogAFailedResponseAndTheScreenshotNothing) {
    panel->ButtonSetData();
    panel->ButtonGetData();
    panel->ButtonClearData();
    panel->ButtonAchievementSave();
    panel->ButtonScoreSave();
    panel->TakeScreenshot();
    h.Step(3);
    // One line for each of the five buttons; the screenshot adds none. The empty call list below
    // shows that they are refused before reaching the page script.
    EXPECT_EQ(h.log().Count("Is Success: False, Data: "), 5);
    EXPECT_FALSE(h.LogContains("Screenshot saved to"));
    EXPECT_TRUE(page->calls.empty());
}

TEST_F(TestWrapperTest, ButtonsWithoutAValueLogTheirLineOnceTheCallHasCompleted) {
    for (const char* type :
         {"show_ad", "achievement_list", "score_list", "app_request", "friend_request"}) {
        // The one-frame delay keeps each call open after the press, so the check before stepping
        // can show that nothing is logged early. Nobody signs in here, so these calls work signed
        // out too.
        page->Answer(type, "", 1);
    }
    page->Answer("sponsor", "true", 1);
    panel->ButtonShowAd();
    panel->ButtonAchievementList();
    panel->ButtonScoreList();
    panel->ButtonAppRequest();
    panel->ButtonFriendRequest();
    panel->ButtonIsSponsor();
    EXPECT_FALSE(h.LogContains("Ad finished"));
    h.Step(3);
    for (const char* line :
         {"Ad finished", "Achievement list finished", "Score list finished", "App request finished",
          "Friend request finished", "Is Success: True, Is Sponsor: True"}) {
        EXPECT_TRUE(h.LogContains(line)) << line;
    }
    EXPECT_EQ(
        page->LastData("app_request"),
        R"({ "method":"apprequests", "message":"Play with me!", "redirect_uri":"https://korvo.example/", "data":"" })");
}

TEST_F(TestWrapperTest, TheScreenshotIsTakenAtTheEndOfTheFrameAndItsPlaceLogged) {
    LogIn();
    page->Answer("save_screenshot", R"({"success":true,"image":"https://korvo.example/s/9.jpg"})");
    panel->TakeScreenshot();
    // The press alone sends nothing; the request leaves during the next step.
    EXPECT_EQ(page->CountOf("save_screenshot"), 0);
    h.Step();
    EXPECT_EQ(page->CountOf("save_screenshot"), 1);
    h.Step();
    EXPECT_TRUE(h.LogContains("Screenshot saved to https://korvo.example/s/9.jpg"));

    // The earlier success line would still match, so the log is emptied first.
    h.log().Clear();
    // The image is given on purpose: without success its place must not be logged.
    page->Answer("save_screenshot", R"({"success":false,"image":"x"})");
    panel->TakeScreenshot();
    h.Step(3);
    EXPECT_FALSE(h.LogContains("Screenshot saved to"));
}

}  // namespace
