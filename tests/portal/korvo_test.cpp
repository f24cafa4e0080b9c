/*
 * Checks the bridge between the game and the portal's page script: start-up, call ids, matching of
 * answers to calls, and the login state. A request that is sent takes the next id from 10001
 * upwards, and the page replies with text of the form type[id]:data, which the bridge stores until
 * the waiting call picks it up on a later frame. Authentication answers come by a separate route
 * without an id. The scripted page can reply during the call, after some frames or by hand, so
 * tests control the order in which answers arrive. Rejected answers are observed through the log.
 */
#include "portal/korvo.h"

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "portal/portal_fixture.h"

using KorvoAPI::JsResponse;
using KorvoAPI::Korvo;

namespace {

class KorvoTest : public test::PortalFixture {
  protected:
    void SetUp() override { korvo = MakeBridge(); }

    // How many answers the bridge rejected or could not deliver.
    int Errors() {
        // Counts over the whole log, so callers compare the number before and after a step instead
        // of expecting an absolute value.
        int n = 0;
        for (const auto& e : h.log().Entries()) n += e.level == platform::LogLevel::Error;
        return n;
    }
};

TEST_F(KorvoTest, StartsUpOnceUnderItsNameWithTrimmedIds) {
    EXPECT_EQ(page->initCount, 1);
    EXPECT_EQ(page->appId, "app-7");
    EXPECT_EQ(page->adsId, "ads-3");
    EXPECT_EQ(korvo->gameObject().name, "Korvo_Root");
    EXPECT_EQ(Korvo::Instance(), korvo);
    EXPECT_TRUE(Korvo::isReady.Get());
    EXPECT_TRUE(h.LogContains("Korvo login system is ready."));

    // A bridge in a later scene goes; the first one and its counter carry on.
    EXPECT_TRUE(korvo->GetTableNamesAsync().IsCompleted() == false);
    // The extra bridge is given other ids, yet initCount stays at 1, so it must not start the page
    // script again.
    Korvo* second = MakeBridge("other", "");
    // Lets the removal of the second bridge take effect before the scene is searched.
    h.Step();
    EXPECT_EQ(Korvo::Instance(), korvo);
    EXPECT_EQ(page->initCount, 1);
    EXPECT_EQ(h->FindObjectOfType<Korvo>(), korvo);
    (void)second;
    auto next = korvo->GetTableNamesAsync();
    // The request before the second bridge took 10001, so 10002 shows that the counter was not
    // reset.
    EXPECT_EQ(page->calls.back().id, 10002);
}

TEST_F(KorvoTest, CallIdsCountFrom10001AndCallsThatEndAtOnceTakeNone) {
    auto first = korvo->GetTableNamesAsync();
    auto refused = korvo->SetDataAsync("k", "v");  // nobody logged in
    ASSERT_TRUE(refused.IsCompleted());
    EXPECT_FALSE(refused.Result().IsSuccess());
    // This switch is global and not part of the fixture, so it is turned back right after the one
    // call; left on, later requests would get the editor's fake response.
    platform::SetRunsInEditor(true);
    auto editor = korvo->GetTableNamesAsync();
    platform::SetRunsInEditor(false);
    ASSERT_TRUE(editor.IsCompleted());
    EXPECT_FALSE(editor.Result().IsSuccess());
    EXPECT_TRUE(h.LogContains("Fake editor response for: \"tables\""));
    // The third and last request to be started after the refusal and the editor call, but only the
    // second to reach the page, hence 10002.
    auto second = korvo->IsSponsorAsync();

    ASSERT_EQ(page->calls.size(), 2u);
    EXPECT_EQ(page->calls[0].id, 10001);
    EXPECT_EQ(page->calls[0].type, "tables");
    EXPECT_EQ(page->calls[0].data, "");  // no parameters: empty data, not an empty object
    EXPECT_EQ(page->calls[1].id, 10002);
    EXPECT_TRUE(h.LogContains("JS call [10001] with JSON = "));
}

TEST(KorvoReadiness, RequestsBeforeReadyFailAtOnceAndAreNotRepeated) {
    test::Harness h;
    auto page = test::ScriptedPageScript::Install(h.device());
    // Keeps the page from reporting ready by itself. It has to be cleared before the scene is
    // built, and the test then sends the report by hand.
    page->readyAfterFrames.reset();
    Korvo* korvo = nullptr;
    h.BuildScene("Portal", [&](platform::Device& d) {
        korvo = d.CreateObject("Bridge")->AddComponent<Korvo>();
    });
    auto early = korvo->GetAchievements();
    ASSERT_TRUE(early.IsCompleted());
    EXPECT_FALSE(early.Result().IsSuccess());
    EXPECT_FALSE(early.Result().Data().has_value());
    EXPECT_TRUE(h.LogContains("SDK is not ready"));

    page->SendReady();
    page->SendReady();  // a second report changes nothing
    h.Step(3);
    // The early request was dropped, not queued: neither report nor the frames after it send it.
    EXPECT_TRUE(page->calls.empty());
    auto later = korvo->GetAchievements();
    ASSERT_EQ(page->calls.size(), 1u);
    EXPECT_EQ(page->calls[0].id, 10001);
    EXPECT_FALSE(later.IsCompleted());
}

TEST_F(KorvoTest, AnAnswerGivenDuringCallIsTakenWithoutWaiting) {
    // No delay, so the reply comes in while the request is still being made, and no frame has to
    // pass.
    page->Answer("tables", R"({"tables":["Highscore"],"errorcode":0})");
    auto t = korvo->GetTableNamesAsync();
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_TRUE(t.Result().IsSuccess());
    EXPECT_EQ(t.Result().Data()->tables, std::vector<std::string>{"Highscore"});
    EXPECT_TRUE(h.LogContains("Response from JS: tables[10001] = '{\"tables\""));
}

TEST_F(KorvoTest, AnswersFramesLaterAndOutOfOrderReachTheirOwnCalls) {
    // The call made first is answered last: delays of 3 and 1 frames mean that after two steps
    // only the tables call is complete.
    page->Answer("get_achievements", R"({"success":true,"achievements":[{"achievement":"A"}]})", 3);
    page->Answer("tables", R"({"errorcode":7})", 1);
    auto achievements = korvo->GetAchievements();
    auto tables = korvo->GetTableNamesAsync();
    h.Step(2);
    ASSERT_TRUE(tables.IsCompleted());
    // Completed and successful are separate: error code 7 ends the call but marks it as failed.
    EXPECT_FALSE(tables.Result().IsSuccess());
    EXPECT_FALSE(achievements.IsCompleted());
    h.Step(2);
    ASSERT_TRUE(achievements.IsCompleted());
    EXPECT_EQ(achievements.Result().Data()->achievements.at(0).achievement, "A");
}

// Issues the request of a type and gives its success flag once it has completed.
std::optional<bool> Issue(Korvo& k, test::Harness& h, const std::string& type) {
    // Each request returns a task of a different type, so the generic lambda below hides the type
    // behind a function that yields only the success flag. It keeps its own copy of the task.
    std::function<std::optional<bool>()> result;
    auto keep = [&](auto task) {
        result = [task] {
            return task.IsCompleted() ? std::optional<bool>(task.Result().IsSuccess())
                                      : std::nullopt;
        };
    };
    if (type == "get_achievements") keep(k.GetAchievements());
    // The requests from here on that save or read player data need a login, which the calling test
    // does beforehand.
    if (type == "achievement_save") keep(k.SaveAchievementAsync("A", "0123456789abcdef0123"));
    if (type == "tables") keep(k.GetTableNamesAsync());
    if (type == "custom_score") keep(k.GetCustomScoreAsync("t"));
    if (type == "score_save") keep(k.SaveScoreAsync("t", 5));
    if (type == "set_data") keep(k.SetDataAsync("k", "v"));
    if (type == "clear_data") keep(k.ClearDataAsync("k"));
    if (type == "get_data") keep(k.GetDataAsync("k"));
    if (type == "save_screenshot") {
        platform::Texture picture{"p", 2, 2, std::vector<uint32_t>(4, 0xFF336699u)};
        keep(k.SaveScreenshotAsync(picture));
    }
    if (type == "sponsor") keep(k.IsSponsorAsync());
    // The caller scripts answers one frame late; two steps cover that delay and the frame in which
    // the call picks its answer up.
    h.Step(2);
    // A misspelt type gives no value, just like a call that is still pending. Neither equals true
    // or false, so the comparison in the test fails.
    return result ? result() : std::nullopt;
}

TEST_F(KorvoTest, EachRequestTypeSucceedsByItsOwnRule) {
    struct Case {
        const char* type;
        const char* data;
        bool success;
    };
    // Most types follow one of three fields. Achievements, scores and screenshots need success to
    // be true; tables and custom scores need an error code of zero, which a missing one counts as;
    // setting and clearing data needs the status ok in lower case. Reading data fails only on a
    // non-empty error, and a sponsor answer succeeds whatever its text.
    const Case cases[] = {
        {"get_achievements", R"({"success":true})", true},
        {"get_achievements", R"({"errorcode":0})", false},
        {"achievement_save", R"({"success":true,"name":"A","unlocked":true})", true},
        {"achievement_save", R"({"success":false,"errorcode":4})", false},
        {"tables", R"({"success":false})", true},  // only the error code counts
        {"tables", R"({"errorcode":2})", false},
        {"custom_score", R"({"errorcode":0,"scores":[{"points":3,"fields":{"x":1}}]})", true},
        {"custom_score", R"({"errorcode":-1})", false},
        {"score_save", R"({"success":true,"addedLater":[1,2]})", true},
        {"score_save", R"({"errormessage":"no"})", false},
        {"set_data", R"({"status":"ok","key":"k"})", true},
        {"set_data", R"({"status":"OK"})", false},
        {"set_data", R"({"key":"k"})", false},
        {"clear_data", R"({"status":"ok"})", true},
        {"clear_data", R"({"status":"gone"})", false},
        {"get_data", R"({"key":"k","jsondata":"{}"})", true},
        {"get_data", R"({"error":""})", true},
        {"get_data", R"({"error":"no such key"})", false},
        {"save_screenshot", R"({"success":true,"image":"https://korvo.example/s/1.jpg"})", true},
        {"save_screenshot", R"({"message":"too big"})", false},
        {"sponsor", "True", true},
        {"sponsor", "yes", true},
    };
    LogIn();
    for (const Case& c : cases) {
        page->Answer(c.type, c.data, 1);
        EXPECT_EQ(Issue(*korvo, h, c.type), std::optional<bool>(c.success))
            << c.type << " " << c.data;
        // Clears the scripted answer, since the next case often scripts the same type with
        // different data.
        page->Forget(c.type);
    }
}

TEST_F(KorvoTest, SponsorDataReadsTrueOnlyForTheWordTrue) {
    // The word is compared without regard to case or surrounding white space. Anything else, even
    // 1 or empty text, reads as false but is still a successful answer.
    for (const auto& [data, flag] : {std::pair<const char*, bool>{"True", true},
                                     {"  tRUE\n", true},
                                     {"false", false},
                                     {"yes", false},
                                     {"1", false},
                                     {"", false}}) {
        page->Answer("sponsor", data);
        auto t = korvo->IsSponsorAsync();
        ASSERT_TRUE(t.IsCompleted()) << data;
        EXPECT_TRUE(t.Result().IsSuccess()) << data;
        EXPECT_EQ(t.Result().Data(), flag) << data;
    }
}

TEST_F(KorvoTest, TheResponseTextIsReadByPosition) {
    // Left open on purpose, so that the test can see that the answer for 10003 does not end an
    // older call.
    auto waiting = korvo->GetTableNamesAsync();  // 10001, unanswered
    LogIn();                                     // 10002
    auto get = korvo->GetDataAsync("k");         // 10003
    // Any one character may stand between the id and the data.
    page->SendResponse("get_data[10003]#{}");
    h.Step();
    ASSERT_TRUE(get.IsCompleted());
    EXPECT_TRUE(get.Result().IsSuccess());
    EXPECT_EQ(get.Result().Data()->error, "");
    EXPECT_FALSE(waiting.IsCompleted());
}

TEST_F(KorvoTest, MalformedResponsesAreRejectedAndTheCallKeepsWaiting) {
    auto t = korvo->GetTableNamesAsync();  // 10001
    // The faults in turn: no brackets, one missing, both reversed, an id that is not a number, is
    // empty or has a trailing letter, data that is no JSON or no object, and an id too large for
    // 32 bits.
    for (const char* text :
         {"tables 10001 {}", "tables[10001:{}", "tables]10001[:{}", "tables[abc]:{}", "tables[]:{}",
          "tables[10001x]:{}", "tables[10001]:not json", "tables[10001]:[1,2]",
          "tables[10001]:\"text\"", "tables[99999999999]:{}"}) {
        const int before = Errors();
        page->SendResponse(text);
        // One error for each text, so a bad answer is neither swallowed nor reported twice.
        EXPECT_EQ(Errors(), before + 1) << text;
    }
    // Gives the call time to pick up a stored answer, which would show if one of the bad texts had
    // been kept.
    h.Step(3);
    EXPECT_FALSE(t.IsCompleted());
    page->SendResponse("tables[10001]:{}");
    h.Step();
    EXPECT_TRUE(t.IsCompleted());
}

TEST_F(KorvoTest, ASecondAnswerForAnIdIsRejectedAndTheFirstStays) {
    auto t = korvo->GetTableNamesAsync();
    // No frame passes between the two answers, so the second one arrives while the first is still
    // stored and not yet taken.
    page->SendResponse(R"(tables[10001]:{"errorcode":0,"tables":["first"]})");
    page->SendResponse(R"(tables[10001]:{"errorcode":0,"tables":["second"]})");
    EXPECT_TRUE(h.LogContains("Rejected a second answer for call 10001"));
    h.Step();
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result().Data()->tables, std::vector<std::string>{"first"});
    // Once taken, the id waits for nothing more.
    page->SendResponse(R"(tables[10001]:{})");
    // A different message from the one above: after the step the id is no longer known at all.
    EXPECT_TRUE(h.LogContains("Rejected an answer for call 10001: no call with that id"));
    // Nor is an id that was never issued accepted ahead of its call.
    page->SendResponse(R"(tables[10002]:{})");
    auto next = korvo->GetTableNamesAsync();
    h.Step(2);
    // The new call is 10002 itself. It stays open because the answer sent before it was thrown
    // away and not held for it.
    EXPECT_FALSE(next.IsCompleted());
}

TEST_F(KorvoTest, AnUnhandledRequestTypeEndsItsCallWithAnError) {
    auto t = korvo->GetTableNamesAsync();
    // The type in the answer decides how it is handled, not the type of the call: the id belongs
    // to a tables request, but nothing handles mystery.
    page->SendResponse("mystery[10001]:{}");
    EXPECT_TRUE(h.LogContains("Unhandled request type: mystery"));
    h.Step(3);
    // The task never completes, so code that waits for it does not resume; the log entry is the
    // only sign of the end.
    EXPECT_FALSE(t.IsCompleted());
    EXPECT_TRUE(
        h.log().Contains(platform::LogLevel::Error, "Call 10001 ('tables') ends without a result"));
    EXPECT_EQ(h->routines.Count(), 0);  // nothing is left polling for it
}

TEST_F(KorvoTest, AnAuthenticationAnswerAfterALaterCallGoesToThatCall) {
    auto login = korvo->LoginAsync();           // 10001
    auto tables = korvo->GetTableNamesAsync();  // 10002
    // This text has no id, so the bridge assigns it to the most recent call, 10002. That is a
    // tables request and cannot use it, so it ends without a result, while the login call 10001
    // goes on waiting. The login state is updated all the same.
    page->SendAuth(test::AUTH_JSON);
    EXPECT_TRUE(korvo->IsLoggedIn());
    h.Step(2);
    EXPECT_FALSE(tables.IsCompleted());
    EXPECT_TRUE(h.LogContains("Call 10002 ('tables') ends without a result"));
    EXPECT_FALSE(login.IsCompleted());
}

TEST_F(KorvoTest, TheLoginStateFollowsTheLatestAuthenticationAnswer) {
    // Without a player, language and locale come from the system's setting: fr_FR.UTF-8 has to
    // read as fr-FR.
    ASSERT_EQ(setenv("LC_ALL", "fr_FR.UTF-8", 1), 0);
    EXPECT_FALSE(korvo->IsLoggedIn());
    EXPECT_EQ(korvo->PID(), "");
    EXPECT_EQ(korvo->SessionToken(), "");
    EXPECT_EQ(korvo->Language(), "fr-FR");
    EXPECT_EQ(korvo->Locale(), "fr-FR");

    // From now on the values come from the portal's answer and no longer from the environment.
    page->AnswerAuth("login", test::AUTH_JSON);
    auto login = korvo->LoginAsync();
    ASSERT_TRUE(login.IsCompleted());
    EXPECT_TRUE(login.Result().IsSuccess());
    EXPECT_EQ(login.Result().Data()->authResponse.details.pid, "p-42");
    EXPECT_EQ(korvo->Nickname(), "Ann");
    EXPECT_EQ(korvo->FirstName(), "Annika");
    EXPECT_EQ(korvo->DateOfBirth(), "2001-02-03");
    EXPECT_EQ(korvo->Gender(), "f");
    EXPECT_EQ(korvo->Language(), "de-DE");
    EXPECT_EQ(korvo->Locale(), "de_DE");
    EXPECT_EQ(korvo->SessionToken(), test::SESSION_TOKEN);

    // An answer without a pid, or without any authResponse, signs the player out again.
    for (const char* text : {R"({"authResponse":{"details":{"pid":"","nickname":"x"}}})",
                             R"({"status":"unknown","extra":[1]})"}) {
        // Both texts are valid JSON objects, so they are accepted and replace the state. This
        // differs from broken text, which leaves the player logged in.
        page->AnswerAuth("auto_login", text);
        auto again = korvo->AutoLoginAsync();
        ASSERT_TRUE(again.IsCompleted());
        EXPECT_FALSE(again.Result().IsSuccess()) << text;
        EXPECT_FALSE(korvo->IsLoggedIn()) << text;
    }
    // With the player gone, the language falls back to the system's setting.
    EXPECT_EQ(korvo->Language(), "fr-FR");
    // The environment belongs to the whole process, so the setting is removed for the tests that
    // follow.
    unsetenv("LC_ALL");
}

TEST_F(KorvoTest, TheSessionTokenNeverReachesTheLog) {
    LogIn();
    ASSERT_TRUE(korvo->IsLoggedIn());
    // Makes sure that the loop met at least one authentication entry; without it the checks inside
    // could be skipped and the test still pass.
    bool logged = false;
    for (const auto& e : h.log().Entries()) {
        if (e.text.starts_with("AuthResponse from JS: ")) {
            logged = true;
            EXPECT_TRUE(e.text.ends_with("} ")) << e.text;
            // The entry is kept with its other fields, such as the nickname, and only the token's
            // value is replaced.
            EXPECT_NE(e.text.find("\"access_token\":\"[redacted]\""), std::string::npos) << e.text;
            EXPECT_NE(e.text.find("\"nickname\":\"Ann\""), std::string::npos) << e.text;
        }
    }
    EXPECT_TRUE(logged);
    // Text that is no JSON is not echoed at all, and changes nothing.
    page->SendAuth(std::string("{broken ") + test::SESSION_TOKEN);
    // What cannot be parsed cannot be searched for the token field, so the message leaves the text
    // out entirely.
    EXPECT_TRUE(h.LogContains("Rejected an authentication answer that is not a JSON object"));
    EXPECT_TRUE(korvo->IsLoggedIn());
    // Nor does a token that the game sends or the portal echoes in another answer.
    const std::string token = test::SESSION_TOKEN;
    // The token now sits in an ordinary answer under a different key, so hiding access_token alone
    // would not be enough.
    page->Answer("tables", R"({"tables":[")" + token + R"("]})");
    (void)korvo->SetDataAsync("k", "value " + token);
    (void)korvo->GetTableNamesAsync();
    // The login, SetDataAsync and the tables request took 10001 to 10003, so no call has this id.
    // Even an answer that is rejected must not bring the token into the log.
    page->SendResponse("mystery[10004]:" + token);
    EXPECT_TRUE(h.LogContains("Response from JS: tables[10003] = '{\"tables\":[\"[redacted]\"]}'"));
    // Searches for the raw token after all the routes above, including the value sent by
    // SetDataAsync.
    EXPECT_TRUE(LogNeverContains(token));
}

}  // namespace
