/*
 * Runs the account manager against a scripted portal and checks what it leaves in GlobalClass, in
 * the log and in the requests sent. A call on the manager goes through the bridge to the page
 * script, whose answers come back inside the call or some frames later, so the tests step frames
 * where follow-up work is due. The fixture's cloud map joins the two data requests: what a save
 * stores is what the next load reads. Tests that need a player call LogIn, because the fixture's
 * automatic login is made to fail.
 */
#include "portal/vessa_manager.h"

#include <map>

#include <gtest/gtest.h>

#include "core/global_class.h"
#include "platform/json_record.h"
#include "portal/portal_fixture.h"
#include "template/achievement_manager.h"
#include "template/menu_screen.h"

namespace {

// The value a request data text carries under a key.
std::string ValueOf(const std::string& data, const std::string& key) {
    // A text that does not parse fails the test but does not end it. A key that is missing gives
    // an empty string.
    platform::json::Json json;
    EXPECT_TRUE(platform::json::Parse(data, json)) << data;
    return json.value(key, std::string());
}

class VessaManagerTest : public test::PortalFixture {
  protected:
    VessaManager* manager = nullptr;
    AchievementManager* achievements = nullptr;
    // The portal's cloud data, by key.
    std::map<std::string, std::string> cloud;

    // The answers are set before the scene is built, since the new components may send their first
    // requests as soon as they start.
    void SetUp() override {
        page->AnswerAuth("auto_login", R"({"status":"unknown"})");
        page->Answer("sponsor", "false");
        // A cloud store that keeps what is set and reports keys it does not hold.
        page->AnswerWith("set_data", [this](const test::ScriptedPageScript::Request& r) {
            cloud[ValueOf(r.data, "key")] = ValueOf(r.data, "value");
            return std::string(R"({"status":"ok"})");
        });
        page->AnswerWith("get_data", [this](const test::ScriptedPageScript::Request& r) {
            const std::string key = ValueOf(r.data, "key");
            auto it = cloud.find(key);
            platform::json::Json answer = {{"key", key}};
            if (it == cloud.end()) {
                answer["error"] = "not found";
            } else {
                // The profile travels as a JSON string, not as a nested object, so its quotes are
                // escaped by Dump.
                answer["jsondata"] = it->second;
            }
            return platform::json::Dump(answer);
        });
        h.BuildScene("Start", [this](platform::Device& d) {
            korvo = d.CreateObject("Bridge")->AddComponent<KorvoAPI::Korvo>();
            manager = d.CreateObject("Account")->AddComponent<VessaManager>();
            achievements = d.CreateObject("Achievements")->AddComponent<AchievementManager>();
            // The last number is the slot in GlobalClass::achievementsArray, not the place in this
            // list: "getOnline" sets slot 2 and "login" slot 0. The third text is the key sent to
            // the portal.
            achievements->_achievementObj = {{"getOnline", "Get Online", "k-online", 2},
                                             {"login", "Log In", "k-login", 0}};
        });
        h.Step();  // the automatic login
    }
};

TEST(VessaManagerDesktop, WithoutAPageScriptNobodyIsSignedInAndLoginShowsThePanel) {
    test::Harness h;
    VessaManager* manager = nullptr;
    MenuScreen* menu = nullptr;
    platform::GameObject* loginPanel = nullptr;
    h.BuildScene("Start", [&](platform::Device& d) {
        d.CreateObject("Bridge")->AddComponent<KorvoAPI::Korvo>();
        manager = d.CreateObject("Account")->AddComponent<VessaManager>();
        menu = d.CreateObject("Menu")->AddComponent<MenuScreen>();
        loginPanel = d.CreateObject("Login Panel");
        loginPanel->SetActive(false);
        menu->loginScreenGO = loginPanel;
    });
    h.Step(3);
    EXPECT_TRUE(h.LogContains("User is not AutoLogin."));
    EXPECT_FALSE(manager->isOnlineBlobPresent);
    EXPECT_FALSE(manager->isSponsor);
    EXPECT_EQ(VessaManager::instance(), manager);

    menu->isUpdateInput = false;
    h.log().Clear();
    manager->LoginToVessa();
    EXPECT_TRUE(loginPanel->activeSelf());
    EXPECT_TRUE(menu->isUpdateInput);
    const auto& lines = h.log().Entries();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, "User decided not to login.");
    EXPECT_TRUE(h.LogContains("no player logged in "));
}

TEST_F(VessaManagerTest, AutomaticLoginRecordsTheLoginAndTheSponsorFlag) {
    EXPECT_TRUE(h.LogContains("User is not AutoLogin."));  // an answer without a pid fails
    EXPECT_FALSE(manager->isOnlineBlobPresent);

    page->AnswerAuth("auto_login", test::AUTH_JSON, 2);
    // Padding and capitals must not keep the answer from counting as true.
    page->Answer("sponsor", " TRUE ", 1);
    VessaManager* second = nullptr;
    h.BuildScene("Again", [&](platform::Device& d) {
        second = d.CreateObject("Account")->AddComponent<VessaManager>();
    });
    EXPECT_TRUE(h.StepUntil([&] { return second->isSponsor; }, 10));
    EXPECT_TRUE(h.LogContains("Auto login success. Nickname: Ann"));
    EXPECT_TRUE(second->isOnlineBlobPresent);
}

TEST_F(VessaManagerTest, TheFirstLoadSavesTheDefaultsAndReadsThemBack) {
    LogIn();
    // Values that differ from the defaults show what a missing profile resets: the level 5 and the
    // credits 9 go to 0, while the score 77 is kept and stored.
    GlobalClass::currentScore = 77;
    GlobalClass::currLevelIndex = 5;
    GlobalClass::totalCredits = 9;
    page->calls.clear();
    manager->LoginToVessa();  // signed in already: load the profile
    h.Step(3);

    std::vector<std::string> order;
    for (const auto& c : page->calls) {
        if (c.type == "get_data" || c.type == "set_data") order.push_back(c.type);
    }
    // The first read misses, the miss makes the manager save its defaults, and the second read
    // fetches them.
    EXPECT_EQ(order, (std::vector<std::string>{"get_data", "set_data", "get_data"}));
    const std::string stored =
        R"({"CurrScore":77,"LevelIndex":0,"EnemiesKilled":0,"BombDiffused":0,"HostageRescued":0,)"
        R"("UnlockedLevels":1,"CurrentLevel":0,"vehicleUInlockedArray":"False|False",)"
        R"("gunUnlockedArray":"False|False|False|False"})";
    // The comparison is by exact text, so the order and the spelling of the keys are part of the
    // stored format, "vehicleUInlockedArray" included; the load test below uses the same spelling.
    EXPECT_EQ(cloud["user_data"], stored);
    EXPECT_TRUE(h.LogContains("Get failed for user_data error : not found"));
    EXPECT_TRUE(h.LogContains("Posting '" + stored + "' succeeded."));
    EXPECT_TRUE(h.LogContains("Retrieved 'user_data' with value '" + stored + "'."));
    EXPECT_EQ(GlobalClass::totalCredits.Get(), 0);
    EXPECT_EQ(GlobalClass::currLevelIndex.Get(), 0);
    EXPECT_EQ(GlobalClass::currentScore.Get(), 77);
    EXPECT_EQ(GlobalClass::PlayerName.Get(), std::optional<std::string>("Ann"));
    EXPECT_TRUE(LogNeverContains(test::SESSION_TOKEN));
    EXPECT_TRUE(GlobalClass::achievementsArray.Get()[2]);  // "getOnline" unlocked locally

    // With the profile known to be there, a save is not followed by a read.
    page->calls.clear();
    manager->SaveDataToVessa();
    h.Step(3);
    EXPECT_EQ(page->CountOf("set_data"), 1);
    EXPECT_EQ(page->CountOf("get_data"), 0);
}

TEST_F(VessaManagerTest, ASaveFromTheLeaderboardIsNeverFollowedByARead) {
    LogIn();
    page->calls.clear();
    // Nothing has been loaded yet, so a plain save here would be followed by a read; the
    // leaderboard's call must suppress it.
    manager->SaveCallFromLeaderBoard();
    h.Step(3);
    EXPECT_EQ(page->CountOf("set_data"), 1);
    EXPECT_EQ(page->CountOf("get_data"), 0);
    // Whereas a plain first save reads the profile back.
    VessaManager* fresh = nullptr;
    // The first manager has saved once already, so a new one is needed to get a first save again.
    h.BuildScene("Fresh", [&](platform::Device& d) {
        fresh = d.CreateObject("Account")->AddComponent<VessaManager>();
    });
    page->calls.clear();
    fresh->SaveDataToVessa();
    h.Step(3);
    EXPECT_EQ(page->CountOf("get_data"), 1);
}

TEST_F(VessaManagerTest, ALoadAppliesTheStoredProgressUpToTheFirstBadPiece) {
    // Each case starts from score 1, level 2 and everything locked. An expected 1, 2 or false
    // therefore means that the field was left alone.
    struct Case {
        const char* stored;
        int score;      // currentScore after the load
        int level;      // currLevelIndex after the load
        bool vehicle0;  // VehicleUnlockedArray[0] after the load
        bool gun1;      // GunUnlockedArray[1] after the load
        bool logsError;
    };
    // Pieces are applied in order until one is bad. In the first case CurrentLevel 6 decides the
    // level, not LevelIndex 3. A score of "5" in quotes stops the load before CurrentLevel, so the
    // level stays 2. "True||False" spoils the vehicle list as a whole, and the good guns after it
    // are not applied; three values for two vehicles are refused too. With an empty gun list the
    // vehicles have been taken already, so vehicle0 is true.
    const Case cases[] = {
        {R"({"CurrScore":5,"LevelIndex":3,"CurrentLevel":6,"vehicleUInlockedArray":"true|False",)"
         R"("gunUnlockedArray":"False|TRUE|False|False"})",
         5, 6, true, true, false},
        {"not a profile", 1, 2, false, false, true},
        {R"(["CurrScore",5])", 1, 2, false, false, true},
        {R"({"CurrScore":"5","CurrentLevel":6})", 1, 2, false, false, true},
        {R"({"CurrScore":5.5})", 1, 2, false, false, true},
        {R"({"CurrScore":5,"vehicleUInlockedArray":"True||False","gunUnlockedArray":"True|True|True|True"})",
         5, 2, false, false, true},
        {R"({"CurrScore":5,"vehicleUInlockedArray":"True|True|True"})", 5, 2, false, false, true},
        {R"({"CurrScore":5,"vehicleUInlockedArray":"True|True","gunUnlockedArray":""})", 5, 2, true,
         false, true},
        {R"({"extra":1})", 1, 2, false, false, false},  // what the text leaves out stays
    };
    LogIn();
    for (const Case& c : cases) {
        GlobalClass::currentScore = 1;
        GlobalClass::currLevelIndex = 2;
        GlobalClass::VehicleUnlockedArray = {false, false};
        GlobalClass::GunUnlockedArray = {false, false, false, false};
        cloud["user_data"] = c.stored;
        h.log().Clear();
        manager->LoadDataFromVessa();
        h.Step();
        EXPECT_EQ(GlobalClass::currentScore.Get(), c.score) << c.stored;
        EXPECT_EQ(GlobalClass::currLevelIndex.Get(), c.level) << c.stored;
        EXPECT_EQ(GlobalClass::VehicleUnlockedArray.Get()[0], c.vehicle0) << c.stored;
        EXPECT_EQ(GlobalClass::GunUnlockedArray.Get()[1], c.gun1) << c.stored;
        EXPECT_EQ(h.log().Contains(platform::LogLevel::Error, "stored profile"), c.logsError)
            << c.stored;
        EXPECT_EQ(cloud["user_data"], c.stored);  // a bad profile is never overwritten by a load
    }
}

TEST_F(VessaManagerTest, ThePortalRefusingReadsDrivesTheLoopAtMostOncePerFrame) {
    LogIn();
    // With each read failing, the manager saves its defaults and reads again without end. The
    // answers arrive inside the call, so without a wait between rounds this would recurse within a
    // single frame.
    page->AnswerWith("get_data", [](const auto&) { return std::string(R"({"error":"down"})"); });
    manager->LoadDataFromVessa();
    const int start = page->CountOf("set_data");
    EXPECT_LE(start, 1);
    h.Step(5);
    EXPECT_EQ(page->CountOf("set_data"), start + 5);
    // One read opens the load and one follows each save: from a start of 0, five frames give 5
    // saves and 6 reads.
    EXPECT_EQ(page->CountOf("get_data"), page->CountOf("set_data") + 1);
}

TEST_F(VessaManagerTest, AchievementsUnlockLocallyAndOnThePortalWhenSignedIn) {
    manager->PostAchievements("login");
    EXPECT_TRUE(GlobalClass::achievementsArray.Get()[0]);
    EXPECT_EQ(page->CountOf("achievement_save"), 0);

    manager->PostAchievements("nope");
    EXPECT_TRUE(h.LogContains("Achievement with id :nope not defined!"));

    LogIn();
    page->Answer("achievement_save", R"({"success":true,"name":"Log In","unlocked":true})");
    manager->PostAchievements("login");
    EXPECT_EQ(ValueOf(page->LastData("achievement_save"), "achievementkey"), "k-login");
    EXPECT_TRUE(h.LogContains("Achievement unlocked sucessfully: \nLog In\nTrue"));
    page->Answer("achievement_save", R"({"success":false,"errorcode":12,"errormessage":"locked"})");
    manager->PostAchievements("login");
    EXPECT_TRUE(h.LogContains("12  locked"));
}

TEST_F(VessaManagerTest, TheHighScoreGoesOutOnlyWhileSignedIn) {
    h.log().Clear();
    manager->SetHighScore(120);
    h.Step();
    // Being signed out is not reported as an error: the call leaves no log line at all.
    EXPECT_TRUE(h.log().Entries().empty());
    LogIn();
    page->Answer("score_save", R"({"success":false,"errormessage":"too low"})");
    manager->SetHighScore(120);
    // The text is compared with its spaces, and the points and flags are sent as strings. The
    // player name is the nickname Ann, not the first name Annika.
    EXPECT_EQ(
        page->LastData("score_save"),
        R"({ "table":"Highscore", "points":"120", "allowduplicates":"false", "highest":"true", "playername":"Ann" })");
    EXPECT_TRUE(h.LogContains("Posting score failed too low"));
}

TEST(BarJoinedText, ArraysGoToTextAndBack) {
    const std::array<bool, 3> threeFalse{};
    EXPECT_EQ(VessaManager::GetStringFromBoolArray(threeFalse), "False|False|False");
    // No elements give an empty text, which GetBoolArrayFromString rejects below, so an empty
    // array does not survive the way back.
    EXPECT_EQ(VessaManager::GetStringFromBoolArray({}), "");
    const std::array<int32_t, 3> ints{4, -2, 0};
    EXPECT_EQ(VessaManager::GetStringFromIntArray(ints), "4|-2|0");
    const std::array<std::string, 2> texts{"a", ""};
    // The empty last element still gets its bar, so the number of elements is kept.
    EXPECT_EQ(VessaManager::GetStringFromStringArray(texts), "a|");

    EXPECT_EQ(VessaManager::GetBoolArrayFromString("True|false|TRUE"),
              (std::vector<bool>{true, false, true}));
    // One bad piece rejects the whole text. An empty text counts as one empty piece, and "True|"
    // ends in one.
    for (const char* bad : {"", "True||False", "True|", "yes", "1"}) {
        EXPECT_FALSE(VessaManager::GetBoolArrayFromString(bad).has_value()) << bad;
    }
    EXPECT_EQ(VessaManager::GetIntArrayFromString("1|-2|+3"), (std::vector<int32_t>{1, -2, 3}));
    // 99999999999 is beyond int32_t, whose largest value is 2147483647; it is refused, not cut
    // down to fit.
    for (const char* bad : {"", "1||2", "1|x", "99999999999", "1.5"}) {
        EXPECT_FALSE(VessaManager::GetIntArrayFromString(bad).has_value()) << bad;
    }
    EXPECT_EQ(VessaManager::GetStringArrayFromString("a||b"),
              (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(VessaManager::GetStringArrayFromString(""), (std::vector<std::string>{""}));
}

}  // namespace
