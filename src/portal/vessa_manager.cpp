// The account manager's login, achievements, scores, views and adverts.
#include "portal/vessa_manager.h"

#include "platform/device.h"
#include "platform/log.h"
#include "portal/korvo.h"
#include "template/achievement_manager.h"
#include "template/achievement_screen.h"
#include "template/instance_lookup.h"
#include "template/menu_screen.h"

namespace {
const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}
}  // namespace

VessaManager* VessaManager::instance() {
    return LookUpInstance(_instance);
}

void VessaManager::Awake() {
    RegisterInstance(_instance, this);
}

void VessaManager::Start() {
    Init();
}

void VessaManager::Init() {
    RegisterInstance(_instance, this);
    StartCoroutine(AutoLogin());
}

KorvoAPI::Korvo* VessaManager::Bridge() {
    KorvoAPI::Korvo* korvo = KorvoAPI::Korvo::Instance();
    if (!korvo) Debug::LogWarning("No portal bridge in the scene: the portal is not reached");
    return korvo;
}

bool VessaManager::IsLoggedIn() const {
    const KorvoAPI::Korvo* korvo = KorvoAPI::Korvo::Instance();
    // Asks Instance() directly instead of Bridge(), so frequent checks do not fill the log with
    // warnings. A missing bridge counts as logged out.
    return korvo && korvo->IsLoggedIn();
}

std::string VessaManager::Nickname() const {
    const KorvoAPI::Korvo* korvo = KorvoAPI::Korvo::Instance();
    return korvo ? korvo->Nickname() : std::string();
}

platform::Routine VessaManager::AutoLogin() {
    KorvoAPI::Korvo* korvo = Bridge();
    bool success = false;
    if (korvo) success = (co_await korvo->AutoLoginAsync()).IsSuccess();
    // Success of the request and presence of a player are separate: a request can succeed and
    // still leave nobody logged in, which is the third case.
    if (!success) {
        Debug::Log("User is not AutoLogin.");
    } else if (IsLoggedIn()) {
        Debug::Log(KorvoAPI::Korvo::Redacted("Auto login success. Nickname: " + Nickname()));
    } else {
        Debug::Log("User cancelled AutoLogin.");
    }
    // Recorded before the sponsor query, so the flag does not have to wait for a second answer.
    GetIsOnlineLoggedIn();
    // The earlier pointer is not reused, as the bridge may have gone during the wait. The query
    // runs whether or not the login succeeded; without a bridge isSponsor keeps its value.
    korvo = KorvoAPI::Korvo::Instance();
    if (korvo) isSponsor = (co_await korvo->IsSponsorAsync()).Data();
}

void VessaManager::GetIsOnlineLoggedIn() {
    // This is a snapshot. IsLoggedIn() asks the bridge on each call, while the flag holds until it
    // is next written.
    isOnlineBlobPresent = IsLoggedIn();
}

void VessaManager::LoginToVessa() {
    // A player who is already signed in skips the request but gets the same two follow-up steps as
    // after a fresh login.
    if (IsLoggedIn()) {
        LoadDataFromVessa();
        PostAchievements("getOnline");
        return;
    }
    StartCoroutine(Login());
}

platform::Routine VessaManager::Login() {
    KorvoAPI::Korvo* korvo = Bridge();
    bool success = false;
    // Without a bridge success stays false, so the player is shown the login panel just as after a
    // refusal.
    if (korvo) success = (co_await korvo->LoginAsync()).IsSuccess();
    if (success) {
        Debug::Log(KorvoAPI::Korvo::Redacted("User logged in: " + Nickname()));
        PostAchievements("getOnline");
        LoadDataFromVessa();
        co_return;
    }
    // The start menu shows its login panel in the signed-out state.
    if (MenuScreen* menu = MenuScreen::Instance()) {
        menu->EnableInputAndLoginGUI();
        menu->ShowLoginUI();
    }
    Debug::Log("User decided not to login.");
}

void VessaManager::PostAchievements(const std::string& id) {
    Debug::Log("Unlocking achievement with id: " + id);
    AchievementManager* manager = AchievementManager::instance();
    const AchievementDefnition* definition =
        manager ? manager->GetAchievementFromName(id) : nullptr;
    if (!definition) {
        Debug::LogWarning("Achievement with id :" + id + " not defined!");
        return;
    }
    // The pointer leads into data the manager owns. The copy keeps the name and key usable
    // whatever UnlockAchievement does to that data.
    const AchievementDefnition unlocked = *definition;
    // The local unlock comes first and needs no login, so a portal failure later does not undo it.
    manager->UnlockAchievement(unlocked.index);
    if (IsLoggedIn()) StartCoroutine(UnlockOnPortal(unlocked.achievementName, unlocked.unlockKey));
}

// Both texts are taken by value because the caller's copy of the definition is destroyed while
// this coroutine is still waiting.
platform::Routine VessaManager::UnlockOnPortal(std::string name, std::string unlockKey) {
    KorvoAPI::Korvo* korvo = Bridge();
    if (!korvo) co_return;
    const auto answer = co_await korvo->SaveAchievementAsync(name, unlockKey, false, false);
    if (answer.IsSuccess()) {
        Debug::Log(KorvoAPI::Korvo::Redacted("Achievement unlocked sucessfully: \n" +
                                             answer.Data()->name + "\n" +
                                             TrueFalse(answer.Data()->unlocked)));
    } else if (answer.Data()) {
        // Reached when the portal sent a record with its refusal; a failure without one passes
        // without a log line.
        Debug::Log(KorvoAPI::Korvo::Redacted(std::to_string(answer.Data()->errorcode) + "  " +
                                             answer.Data()->errormessage));
    }
}

void VessaManager::SetHighScore(int score) {
    // A score reached while signed out is dropped, not kept for a later login.
    if (!IsLoggedIn()) return;
    StartCoroutine(PostScore(score));
}

platform::Routine VessaManager::PostScore(int score) {
    KorvoAPI::Korvo* korvo = Bridge();
    if (!korvo) co_return;
    const auto answer = co_await korvo->SaveScoreAsync(HIGHSCORE_TABLE, score, false, true);
    if (answer.IsSuccess()) {
        Debug::Log("Score posted succesfully,open leaderboard window here");
    } else {
        // A failure without a record is still logged, with an empty reason.
        Debug::Log(KorvoAPI::Korvo::Redacted("Posting score failed " +
                                             (answer.Data() ? answer.Data()->errormessage : "")));
    }
}

void VessaManager::DeleteData() {
    // The cast marks the returned task as deliberately dropped: nothing here waits for it or
    // learns its outcome. The view and advert calls below do the same.
    if (KorvoAPI::Korvo* korvo = Bridge()) static_cast<void>(korvo->ClearDataAsync(userData));
}

void VessaManager::ShowLeaderboard() {
    if (KorvoAPI::Korvo* korvo = Bridge()) {
        static_cast<void>(korvo->ShowScoreListAsync(HIGHSCORE_TABLE, "alltime", true, false));
    }
}

void VessaManager::ShowAchievementsUI() {
    if (KorvoAPI::Korvo* korvo = Bridge()) static_cast<void>(korvo->ShowAchievementListAsync());
}

void VessaManager::ShowAdd() {
    if (KorvoAPI::Korvo* korvo = Bridge()) static_cast<void>(korvo->ShowAdAsync());
}

void VessaManager::GetAchievementsList() {
    StartCoroutine(ListAchievements());
}

platform::Routine VessaManager::ListAchievements() {
    KorvoAPI::Korvo* korvo = Bridge();
    if (!korvo) co_return;
    const auto answer = co_await korvo->GetAchievements();
    // The screen reads the list in its own terms.
    AchievementListResponse list;
    list.IsSuccess = answer.IsSuccess();
    if (answer.Data()) {
        // Data is set only when the answer has a record, so the screen can tell "no answer" (no
        // list) from "no achievements" (an empty list).
        list.Data.emplace();
        for (const KorvoAPI::Achievement& a : answer.Data()->achievements) {
            // Filled by position, and all four members are text, so a swapped pair would still
            // compile. An empty playerid carries over as "not won".
            list.Data->push_back({a.difficulty, a.achievement, a.description, a.player.playerid});
        }
    }
    // Looked up after the wait, since the screen may have closed meanwhile; the list is then
    // discarded. A failed answer is handed over as well.
    if (AchievementScreen* screen = AchievementScreen::instance()) {
        screen->AchievementListUpdated(list);
    }
}

void VessaManager::BlockInputs() {
    // Blocking is not counted: one RemoveInputBlocker undoes several BlockInputs. With no element
    // set, both do nothing.
    if (inputBlocker) inputBlocker->SetActive(true);
}

void VessaManager::RemoveInputBlocker() {
    if (inputBlocker) inputBlocker->SetActive(false);
}
