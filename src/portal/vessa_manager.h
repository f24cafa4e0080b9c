#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/device_static.h"
#include "platform/json_record.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "template/account_link.h"

namespace KorvoAPI {
class Korvo;
}

// The game's side of the portal account: the automatic login at start, login on demand, the
// sponsor query, the progress profile in the portal's cloud data under "user_data", achievements,
// the high score in the table "Highscore", the leaderboard and achievement views and portal
// adverts. Every operation that waits for the portal starts a flow and returns at once; the flow
// goes on, on the main thread, when its request completes. The screens find it as their
// AccountLink.
class VessaManager : public platform::Behaviour, public AccountLink {
  public:
    // The stored profile: GlobalClass's progress, written as compact JSON in this order.
    struct PlayerProfileClass {
        int32_t CurrScore = 0;
        int32_t LevelIndex = 0;
        int32_t EnemiesKilled = 0;
        int32_t BombDiffused = 0;
        int32_t HostageRescued = 0;
        int32_t UnlockedLevels = 0;
        int32_t CurrentLevel = 0;
        // Bar-joined flags; the member name is spelled so in stored data.
        std::string vehicleUInlockedArray;
        std::string gunUnlockedArray;
    };

    // The cloud-data key of the profile.
    static constexpr const char* userData = "user_data";
    // The leaderboard table of the high score.
    static constexpr const char* HIGHSCORE_TABLE = "Highscore";

    // The live manager: the registered one, or else the first in the loaded scenes.
    static VessaManager* instance();

    // Whether the player was logged in when the automatic login finished.
    bool isOnlineBlobPresent = false;
    // The portal's answer to the sponsor query; the branding reads it.
    bool isSponsor = false;
    // A screen-wide element shown to block input, set with the scene.
    platform::Ref<platform::GameObject> inputBlocker;

    // Registers the manager.
    void Awake() override;
    // Runs the automatic login, once every object of the scene is awake.
    void Start() override;

    // Signs in on demand (or, when signed in already, loads the profile); a refusal shows the
    // start menu's login panel.
    void LoginToVessa() override;
    // Loads the profile from "user_data" into GlobalClass; a profile the portal does not hold
    // is created from the defaults.
    void LoadDataFromVessa();
    // Saves GlobalClass's progress to "user_data".
    void SaveDataToVessa() override;
    // Saves, taking the profile as present so that no read follows.
    void SaveCallFromLeaderBoard();
    // Deletes the profile from the cloud data; the answer is not looked at.
    void DeleteData();
    // Posts a score to "Highscore" while a player is logged in.
    void SetHighScore(int score);
    // Opens the portal's view of "Highscore".
    void ShowLeaderboard();
    // Opens the portal's achievement list.
    void ShowAchievementsUI();
    // Asks for the portal's achievements and hands them to the achievement screen.
    void GetAchievementsList() override;
    // Shows a portal advert.
    void ShowAdd() override;
    // Unlocks an achievement locally, and on the portal while a player is logged in.
    void PostAchievements(const std::string& id) override;
    // Records whether a player is logged in, in isOnlineBlobPresent.
    void GetIsOnlineLoggedIn();
    // Shows the input blocker.
    void BlockInputs();
    // Hides the input blocker.
    void RemoveInputBlocker();

    // True while a portal player is signed in.
    bool IsLoggedIn() const override;
    // The signed-in player's nickname, or the empty text.
    std::string Nickname() const override;

    // Arrays as bar-joined text: the elements separated by "|", flags as "True"/"False".
    static std::string GetStringFromBoolArray(std::span<const bool> values);
    static std::string GetStringFromIntArray(std::span<const int32_t> values);
    static std::string GetStringFromStringArray(std::span<const std::string> values);
    // Bar-joined text back to an array; none when a piece does not convert (flags in any letter
    // case, ints in decimal; an empty piece is neither).
    static std::optional<std::vector<bool>> GetBoolArrayFromString(std::string_view text);
    static std::optional<std::vector<int32_t>> GetIntArrayFromString(std::string_view text);
    static std::vector<std::string> GetStringArrayFromString(std::string_view text);

  private:
    void Init();
    platform::Routine AutoLogin();
    platform::Routine Login();
    platform::Routine Load();
    platform::Routine Save();
    platform::Routine UnlockOnPortal(std::string name, std::string unlockKey);
    platform::Routine PostScore(int score);
    platform::Routine ListAchievements();

    // The bridge, or none (logged once per flow).
    static KorvoAPI::Korvo* Bridge();
    // The profile as GlobalClass holds it now.
    static PlayerProfileClass ProfileFromGlobals();
    // Applies a stored profile to GlobalClass: the numbers, then the vehicles, then the guns. A
    // text that is no profile applies nothing; a bad array stops there, keeping what came
    // before. False (logged) when something was not applied.
    static bool ApplyProfile(const std::string& json);

    bool isKeyPresentInServer = false;
    // The frame in which the load-save loop last went round, so that it goes round at most
    // once per frame however fast the portal answers.
    int64_t loopFrame_ = -1;

    static inline platform::DeviceStatic<platform::Ref<VessaManager>> _instance;
};

HW_JSON_RECORD(VessaManager::PlayerProfileClass, CurrScore, LevelIndex, EnemiesKilled, BombDiffused,
               HostageRescued, UnlockedLevels, CurrentLevel, vehicleUInlockedArray,
               gunUnlockedArray)
