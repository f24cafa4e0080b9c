/*
 * Checks what each portal operation sends to the page and when it completes without sending
 * anything. The fixture supplies a scripted page that records every call with its id, type and
 * data and can be told what to answer. Some tests compare the recorded calls, others script
 * answers and step frames until the tasks complete. Operations that need a player are tried both
 * after LogIn and without it, and the last test runs with no page script at all.
 */
#include <functional>

#include <gtest/gtest.h>

#include "portal/korvo.h"
#include "portal/portal_fixture.h"

using KorvoAPI::Korvo;

namespace {

class KorvoOperationsTest : public test::PortalFixture {
  protected:
    void SetUp() override { korvo = MakeBridge(); }
};

TEST_F(KorvoOperationsTest, EveryOperationSendsItsTypeAndPairsInOrder) {
    struct Case {
        std::function<void(Korvo&)> call;
        const char* type;
        const char* data;
    };
    // Each value is sent as a quoted string, numbers and flags included, and a perPage of -3 goes
    // out unchanged. Pairs such as playerid and useMilli appear only when the caller gives them,
    // while operations without parameters send empty data. The playername Ann is no argument of
    // SaveScoreAsync but the nickname of the player logged in below.
    const Case cases[] = {
        {[](Korvo& k) { (void)k.AutoLoginAsync(); }, "auto_login", ""},
        {[](Korvo& k) { (void)k.RegisterAsync(); }, "register", ""},
        {[](Korvo& k) { (void)k.LoginAsync(); }, "login", ""},
        {[](Korvo& k) { (void)k.ShowAdAsync(); }, "show_ad", ""},
        {[](Korvo& k) { (void)k.ShowAchievementListAsync(); }, "achievement_list", ""},
        {[](Korvo& k) { (void)k.GetAchievements(); }, "get_achievements", ""},
        {[](Korvo& k) { (void)k.SaveAchievementAsync("Win", "abc"); }, "achievement_save",
         R"({ "achievement":"Win", "achievementkey":"abc", "overwrite":"false", "allowduplicates":"false" })"},
        {[](Korvo& k) { (void)k.SaveAchievementAsync("Win", "abc", true, true); },
         "achievement_save",
         R"({ "achievement":"Win", "achievementkey":"abc", "overwrite":"true", "allowduplicates":"true" })"},
        {[](Korvo& k) { (void)k.GetTableNamesAsync(); }, "tables", ""},
        {[](Korvo& k) { (void)k.GetCustomScoreAsync("T"); }, "custom_score",
         R"({ "table":"T", "mode":"alltime", "perPage":"20", "page":"1", "highest":"true" })"},
        {[](Korvo& k) { (void)k.GetCustomScoreAsync("T", "daily", -3, 2, false, "p-9"); },
         "custom_score",
         R"({ "table":"T", "mode":"daily", "perPage":"-3", "page":"2", "highest":"false", "playerid":"p-9" })"},
        {[](Korvo& k) { (void)k.ShowScoreListAsync("T"); }, "score_list",
         R"({ "table":"T", "mode":"alltime", "highest":"true" })"},
        {[](Korvo& k) { (void)k.ShowScoreListAsync("T", "weekly", false, true); }, "score_list",
         R"({ "table":"T", "mode":"weekly", "highest":"false", "useMilli":"true" })"},
        {[](Korvo& k) { (void)k.SaveScoreAsync("T", -5); }, "score_save",
         R"({ "table":"T", "points":"-5", "allowduplicates":"false", "highest":"true", "playername":"Ann" })"},
        {[](Korvo& k) { (void)k.AppRequestAsync(); }, "app_request",
         R"({ "method":"apprequests", "message":"<message>", "redirect_uri":"", "data":"" })"},
        {[](Korvo& k) { (void)k.FriendRequestAsync("f1", "https://vessa.example/"); },
         "friend_request",
         R"({ "method":"friends", "id":"f1", "redirect_uri":"https://vessa.example/" })"},
        {[](Korvo& k) { (void)k.ShareAsync("https://l", "d"); }, "share",
         R"({ "method":"feed", "link":"https://l", "description":"d", "name":"", "caption":"", "picture":"" })"},
        {[](Korvo& k) { (void)k.SetDataAsync("user_data", "{\"a\":1}"); }, "set_data",
         R"({ "key":"user_data", "value":"{\"a\":1}" })"},
        {[](Korvo& k) { (void)k.GetDataAsync("user_data"); }, "get_data",
         R"({ "key":"user_data" })"},
        {[](Korvo& k) { (void)k.ClearDataAsync("user_data"); }, "clear_data",
         R"({ "key":"user_data" })"},
        {[](Korvo& k) { (void)k.IsSponsorAsync(); }, "sponsor", ""},
    };
    // Saving scores, achievements and data is refused without a player. The login is a recorded
    // call itself, which is why the loop compares with the count before each case.
    LogIn();
    for (const Case& c : cases) {
        const size_t before = page->calls.size();
        c.call(*korvo);
        // Stops here if nothing was sent, as the checks below would otherwise judge the previous
        // case's call.
        ASSERT_EQ(page->calls.size(), before + 1) << c.type;
        EXPECT_EQ(page->calls.back().type, c.type);
        EXPECT_EQ(page->calls.back().data, c.data) << c.type;
    }
}

TEST_F(KorvoOperationsTest, AnswersThatCarryNothingCompleteTheOperation) {
    // The answer text is no JSON, yet it has to complete these operations, since they carry no
    // result to read. The delay of one frame lets the test see them pending first.
    for (const char* type :
         {"show_ad", "achievement_list", "score_list", "share", "app_request", "friend_request"}) {
        page->Answer(type, "ignored", 1);
    }
    std::vector<platform::Task<KorvoAPI::Nothing>> tasks;
    tasks.push_back(korvo->ShowAdAsync());
    tasks.push_back(korvo->ShowAchievementListAsync());
    tasks.push_back(korvo->ShowScoreListAsync("T"));
    tasks.push_back(korvo->ShareAsync("l", "d"));
    tasks.push_back(korvo->AppRequestAsync());
    tasks.push_back(korvo->FriendRequestAsync("f"));
    // Still pending although nobody is logged in, so these six are really sent and not refused.
    for (const auto& t : tasks) EXPECT_FALSE(t.IsCompleted());
    h.Step(2);
    for (const auto& t : tasks) EXPECT_TRUE(t.IsCompleted());
}

TEST_F(KorvoOperationsTest, LoggedOutOperationsAreRefusedWithoutACallId) {
    // One real pixel, so that the screenshot is turned down for the missing login and not for
    // being empty.
    const platform::Texture picture{"p", 1, 1, {0xFFFFFFFFu}};
    const std::pair<std::function<bool(Korvo&)>, const char*> cases[] = {
        {[](Korvo& k) { return k.SaveAchievementAsync("a", "b").Result().IsSuccess(); },
         "Player is not logged in! Can't use AchievementSave"},
        {[](Korvo& k) { return k.SaveScoreAsync("t", 1).Result().IsSuccess(); },
         "Player is not logged in! Can't use ScoreSave"},
        {[](Korvo& k) { return k.SetDataAsync("k", "v").Result().IsSuccess(); },
         "Player is not logged in! Can't use SetData"},
        {[](Korvo& k) { return k.GetDataAsync("k").Result().IsSuccess(); },
         "Player is not logged in! Can't use GetData"},
        {[](Korvo& k) { return k.ClearDataAsync("k").Result().IsSuccess(); },
         "Player is not logged in! Can't use ClearData"},
        {[&picture](Korvo& k) { return k.SaveScreenshotAsync(picture).Result().IsSuccess(); },
         "Player is not logged in! Can't save screenshot"},
    };
    for (const auto& [call, message] : cases) {
        // Result is read straight after the call, without a frame in between, so a refusal has to
        // complete the task within the call itself.
        EXPECT_FALSE(call(*korvo)) << message;
        EXPECT_TRUE(h.LogContains(message));
    }
    EXPECT_TRUE(page->calls.empty());
    auto next = korvo->GetTableNamesAsync();
    // The six refusals used up no id: the first request that is sent still gets 10001.
    EXPECT_EQ(page->calls.at(0).id, 10001);
}

TEST_F(KorvoOperationsTest, AdvertsNeedAWindowAndAnAdvertisingId) {
    page->fullScreen = true;
    // A skipped advert counts as completed, so a game waiting for it carries on.
    EXPECT_TRUE(korvo->ShowAdAsync().IsCompleted());
    EXPECT_TRUE(h.LogContains("Game is running in fullscreen mode, skipping ads"));
    // Back to a window, so that the second attempt gets as far as the missing advertising id.
    page->fullScreen = false;
    korvo->AdsId = "";
    EXPECT_TRUE(korvo->ShowAdAsync().IsCompleted());
    EXPECT_TRUE(h.LogContains("Ads ID is not set! Please contact the support"));
    EXPECT_TRUE(page->calls.empty());
}

TEST_F(KorvoOperationsTest, TheScreenshotTravelsAsAJpegDataUri) {
    LogIn();
    // 16 x 8 pixels need exactly 128 colour values.
    platform::Texture picture{"p", 16, 8, std::vector<uint32_t>(128, 0xFF2080F0u)};
    // Scripted without a delay, so the answer arrives during the call and the task is complete on
    // return.
    page->Answer("save_screenshot", R"({"success":true,"image":"https://korvo.example/s.jpg"})");
    auto saved = korvo->SaveScreenshotAsync(picture);
    ASSERT_TRUE(saved.IsCompleted());
    EXPECT_EQ(saved.Result().Data()->image, "https://korvo.example/s.jpg");
    const std::string data = page->LastData("save_screenshot");
    // "/9j/" is the Base64 of the JPEG start marker FF D8 FF.
    EXPECT_TRUE(data.starts_with(R"({ "data":"data:image/jpeg;base64,/9j/)")) << data;
    // Base64 encoders may wrap their output into lines, and a line break would not be allowed
    // inside the JSON string.
    EXPECT_EQ(data.find_first_of("\r\n"), std::string::npos);

    // A picture with nothing in it is not sent.
    auto empty = korvo->SaveScreenshotAsync(platform::Texture{});
    ASSERT_TRUE(empty.IsCompleted());
    EXPECT_FALSE(empty.Result().IsSuccess());
    EXPECT_EQ(page->calls.size(), 2u);  // the login and the one screenshot
}

TEST(KorvoDesktop, WithoutAPageScriptEveryRequestFailsAtOnce) {
    // No scripted page is installed on this device, unlike in the fixture.
    test::Harness h;
    Korvo* korvo = nullptr;
    h.BuildScene("Portal", [&](platform::Device& d) {
        korvo = d.CreateObject("Bridge")->AddComponent<Korvo>();
        // Without an id the advert would be skipped for that reason and never reach the readiness
        // check.
        korvo->AdsId = "ads";
    });
    EXPECT_TRUE(
        h.log().Contains(platform::LogLevel::Warning, "Korvo API calls do not work for Desktop!"));
    EXPECT_FALSE(korvo->AutoLoginAsync().Result().IsSuccess());
    // A failed sponsor request reads as not sponsored.
    EXPECT_FALSE(korvo->IsSponsorAsync().Result().Data());
    EXPECT_FALSE(korvo->GetAchievements().Result().IsSuccess());
    EXPECT_TRUE(korvo->ShowAdAsync().IsCompleted());
    EXPECT_FALSE(korvo->SetDataAsync("k", "v").Result().IsSuccess());
    // Four messages for five requests: SetDataAsync is turned away for the missing login instead.
    EXPECT_EQ(h.log().Count("SDK is not ready"), 4);
    EXPECT_FALSE(korvo->IsLoggedIn());
}

}  // namespace
