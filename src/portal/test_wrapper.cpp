#include "portal/test_wrapper.h"

#include <utility>

#include "platform/device.h"
#include "platform/screen_capture.h"
#include "platform/settings.h"
#include "portal/korvo.h"
#include "portal/redaction.h"

namespace {

using KorvoAPI::JsResponse;
using KorvoAPI::Korvo;

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// The response-logging routine: the success flag and the data record as compact JSON.
template <class T>
void LogResponse(const JsResponse<T>& response) {
    std::string data;
    // A response without a record leaves the text empty, and the line then ends after "Data: ".
    if (response.Data()) {
        // The bridge is looked up afresh, since it may have gone while the request was pending.
        // Its session token is passed as an extra secret, so it is also cut out of members other
        // than access_token. Without a bridge the secret is an empty text, which RedactedJson
        // drops.
        const Korvo* korvo = Korvo::Instance();
        data = KorvoAPI::RedactedJson(platform::json::ToValue(*response.Data()),
                                      {korvo ? korvo->SessionToken() : std::string()});
    }
    Debug::Log(std::string("Is Success: ") + TrueFalse(response.IsSuccess()) + ", Data: " + data);
}

// Waits for a request and logs its response.
template <class T>
platform::Routine LogWhenDone(platform::Task<JsResponse<T>> request) {
    // The task is a by-value parameter, so the coroutine's own frame keeps it until the answer is
    // there.
    LogResponse(co_await request);
}

// Waits for a request without a value and logs the fixed line.
platform::Routine LogWhenDone(platform::Task<KorvoAPI::Nothing> request, std::string line) {
    // The line is taken by value too: the caller's temporary is gone by the time this resumes, and
    // a reference to it would dangle. The result is not examined, so the line says that the
    // request ended, not that it succeeded.
    co_await request;
    Debug::Log(line);
}

// Waits for the sponsor query and logs its flag.
platform::Routine LogSponsorWhenDone(platform::Task<JsResponse<bool>> request) {
    const JsResponse<bool> response = co_await request;
    // Both flags are logged even after a failure, so a False sponsor flag means little unless the
    // success flag is True.
    Debug::Log(std::string("Is Success: ") + TrueFalse(response.IsSuccess()) +
               ", Is Sponsor: " + TrueFalse(response.Data()));
}

// Looks the bridge up on each call instead of keeping a pointer, so callers have to test the
// result for null.
Korvo* Bridge() {
    Korvo* korvo = Korvo::Instance();
    if (!korvo) Debug::LogWarning("No portal bridge in the scene");
    return korvo;
}

}  // namespace

TestWrapper::TestWrapper() {
    // The test screen's buttons call the panel by operation name.
    const std::pair<const char*, void (TestWrapper::*)()> buttons[] = {
        {"ButtonAutoLogin", &TestWrapper::ButtonAutoLogin},
        {"ButtonLogin", &TestWrapper::ButtonLogin},
        {"ButtonRegister", &TestWrapper::ButtonRegister},
        {"ButtonShowAd", &TestWrapper::ButtonShowAd},
        {"ButtonAchievementList", &TestWrapper::ButtonAchievementList},
        {"ButtonGetAchievements", &TestWrapper::ButtonGetAchievements},
        {"ButtonAchievementSave", &TestWrapper::ButtonAchievementSave},
        {"ButtonTables", &TestWrapper::ButtonTables},
        {"ButtonCustomScore", &TestWrapper::ButtonCustomScore},
        {"ButtonScoreList", &TestWrapper::ButtonScoreList},
        {"ButtonScoreSave", &TestWrapper::ButtonScoreSave},
        {"ButtonAppRequest", &TestWrapper::ButtonAppRequest},
        {"ButtonFriendRequest", &TestWrapper::ButtonFriendRequest},
        {"ButtonSetData", &TestWrapper::ButtonSetData},
        {"ButtonGetData", &TestWrapper::ButtonGetData},
        {"ButtonClearData", &TestWrapper::ButtonClearData},
        {"ButtonIsSponsor", &TestWrapper::ButtonIsSponsor},
        {"TakeScreenshot", &TestWrapper::TakeScreenshot},
        {"ButtonGetInstantValues", &TestWrapper::ButtonGetInstantValues},
    };
    for (const auto& entry : buttons) {
        const auto button = entry.second;
        Expose(entry.first, [this, button] { (this->*button)(); });
    }
}

void TestWrapper::ButtonAutoLogin() {
    if (Korvo* k = Bridge()) StartCoroutine(LogWhenDone(k->AutoLoginAsync()));
}

void TestWrapper::ButtonLogin() {
    if (Korvo* k = Bridge()) StartCoroutine(LogWhenDone(k->LoginAsync()));
}

void TestWrapper::ButtonRegister() {
    if (Korvo* k = Bridge()) StartCoroutine(LogWhenDone(k->RegisterAsync()));
}

void TestWrapper::ButtonShowAd() {
    if (Korvo* k = Bridge()) StartCoroutine(LogWhenDone(k->ShowAdAsync(), "Ad finished"));
}

void TestWrapper::ButtonAchievementList() {
    if (Korvo* k = Bridge()) {
        StartCoroutine(LogWhenDone(k->ShowAchievementListAsync(), "Achievement list finished"));
    }
}

void TestWrapper::ButtonGetAchievements() {
    if (Korvo* k = Bridge()) StartCoroutine(LogWhenDone(k->GetAchievements()));
}

void TestWrapper::ButtonAchievementSave() {
    if (Korvo* k = Bridge()) {
        // The two trailing flags are those VessaManager::UnlockOnPortal passes, so the panel tries
        // the call in the form the game uses.
        StartCoroutine(LogWhenDone(
            k->SaveAchievementAsync(ACHIEVEMENT, ACHIEVEMENT_UNLOCK_KEY, false, false)));
    }
}

void TestWrapper::ButtonTables() {
    if (Korvo* k = Bridge()) StartCoroutine(LogWhenDone(k->GetTableNamesAsync()));
}

void TestWrapper::ButtonCustomScore() {
    if (Korvo* k = Bridge()) {
        StartCoroutine(
            LogWhenDone(k->GetCustomScoreAsync(SCORE_TABLE, "alltime", 20, 1, true, "")));
    }
}

void TestWrapper::ButtonScoreList() {
    if (Korvo* k = Bridge()) {
        StartCoroutine(LogWhenDone(k->ShowScoreListAsync(SCORE_TABLE, "alltime", true, false),
                                   "Score list finished"));
    }
}

void TestWrapper::ButtonScoreSave() {
    Korvo* k = Bridge();
    if (!k) return;
    // The range excludes its upper end: a draw of 0 gives 3001 and a draw of 999 gives 4000.
    const int points = device().random.Range(0, 1000) + 3001;
    StartCoroutine(LogWhenDone(k->SaveScoreAsync(SCORE_TABLE, points, false, true)));
}

void TestWrapper::ButtonAppRequest() {
    if (Korvo* k = Bridge()) {
        const std::string home = platform::CurrentSettings().portalHomePage;
        StartCoroutine(
            LogWhenDone(k->AppRequestAsync(INVITATION, home, ""), "App request finished"));
    }
}

void TestWrapper::ButtonFriendRequest() {
    if (Korvo* k = Bridge()) {
        // This request takes the account service's home page, whereas the app request takes the
        // portal's.
        const std::string home = platform::CurrentSettings().accountServiceHomePage;
        StartCoroutine(
            LogWhenDone(k->FriendRequestAsync(FRIEND_ID, home), "Friend request finished"));
    }
}

void TestWrapper::ButtonSetData() {
    // Set, get and clear share DATA_KEY, so pressing them in that order tries writing, reading and
    // deleting one entry.
    if (Korvo* k = Bridge()) StartCoroutine(LogWhenDone(k->SetDataAsync(DATA_KEY, DATA_VALUE)));
}

void TestWrapper::ButtonGetData() {
    if (Korvo* k = Bridge()) StartCoroutine(LogWhenDone(k->GetDataAsync(DATA_KEY)));
}

void TestWrapper::ButtonClearData() {
    if (Korvo* k = Bridge()) StartCoroutine(LogWhenDone(k->ClearDataAsync(DATA_KEY)));
}

void TestWrapper::ButtonIsSponsor() {
    Korvo* k = Bridge();
    if (!k) return;
    // The answer is a bare flag and not a record, hence the separate logging coroutine.
    StartCoroutine(LogSponsorWhenDone(k->IsSponsorAsync()));
}

void TestWrapper::TakeScreenshot() {
    StartCoroutine(TakeScreenshotRoutine());
}

platform::Routine TestWrapper::TakeScreenshotRoutine() {
    // The frame is complete only once it has been drawn.
    co_await platform::EndOfFrame{};
    // The picture lives in the coroutine's frame and so stays valid while the save below is
    // awaited.
    const platform::Texture picture = platform::CaptureScreen(device());
    // Looking the bridge up after the frame wait avoids holding a pointer across it.
    Korvo* k = Bridge();
    if (!k) co_return;
    const auto saved = co_await k->SaveScreenshotAsync(picture);
    // A failed save, or one without a record, logs nothing here.
    if (saved.IsSuccess() && saved.Data()) Debug::Log("Screenshot saved to " + saved.Data()->image);
}

void TestWrapper::ButtonGetInstantValues() {
    Korvo* k = Bridge();
    if (!k) return;
    // No request is made: the line shows what the bridge holds at the moment of the press. The
    // joined text goes through Redacted as a whole, so every value in it is covered.
    Debug::Log(Korvo::Redacted(std::string("logged in=") + TrueFalse(k->IsLoggedIn()) +
                               " nickname=" + k->Nickname() + " first name=" + k->FirstName() +
                               " pid=" + k->PID() + " date of birth=" + k->DateOfBirth() +
                               " gender=" + k->Gender() + " language=" + k->Language() +
                               " locale=" + k->Locale()));
}
