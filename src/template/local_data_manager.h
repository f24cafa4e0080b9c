#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/device_static.h"
#include "platform/ref.h"
#include "template/player_data.h"

namespace platform {
class Log;
class PrefStore;
}  // namespace platform

// The local profile: GlobalClass's progress record kept in the device's preference store. Most
// keys are the package identifier followed by a suffix (".Score"); "PlayerName", "isFirstTime"
// and "Achievements" stand alone. The profile is loaded only when asked (the start menu's
// "Local"); the first load of a device clears this profile's progress keys, and only those, so
// the sound and music switches, every other setting, the first-launch marker and the
// achievements earned so far stay. The achievements are read back whenever the store opens
// (ReadAchievements) and again with the profile.
class LocalDataManager : public platform::Behaviour {
  public:
    static constexpr const char* APP_VERSION = ".appVersion";
    static constexpr const char* VIB_LEVEL = ".VibLevel";
    static constexpr const char* LEVEL = ".Level";
    static constexpr const char* SCORE = ".Score";
    static constexpr const char* ENEMY = ".Enemy";
    static constexpr const char* BOMB = ".Bomb";
    static constexpr const char* HOSTAGE = ".Hostage";
    static constexpr const char* TUTORIAL = ".Tutorial";
    static constexpr const char* UNLOCKED = ".Unlocked";
    static constexpr const char* CURRENT_LEVEL = ".CurrentLevel";
    static constexpr const char* PAUSE_TIME = ".PauseTime";
    static constexpr const char* PLAYER_NAME = "PlayerName";
    static constexpr const char* IS_FIRST_TIME = "isFirstTime";
    static constexpr const char* ACHIEVEMENTS = "Achievements";
    // The version text a store that was never loaded reports.
    static constexpr const char* NO_VERSION = "-1";

    PlayerData m_DataObject;
    // The application's package identifier, read when the object is made.
    std::string appIdentifier;

    // The registered manager; when none is registered, the first one found (then registered).
    static LocalDataManager* Instance();
    // The registered manager's player record, or none.
    static PlayerData* GetPlayerData();

    // Reads the package identifier and registers the manager.
    void Awake() override;
    void OnDestroy() override;
    // Writes the local date and time under ".PauseTime".
    void OnApplicationQuit() override;

    // The player's name: the stored one, or a generated "player N" that holds for this run.
    std::string PlayerName();
    // Sets the player's name and stores it (without writing the file).
    void SetPlayerName(const std::string& name);
    // True the first time it is asked on a device (it leaves a marker in the store).
    bool IsFirstTime();
    static bool IsFirstTime(platform::PrefStore& prefs);
    // Loads the profile, then lets the start-up sequence go on into the board game.
    void InitLocalDataManager();
    // Reads the profile into GlobalClass; absent keys give their defaults.
    void Load();
    // Writes the progress record and saves the store.
    void Save();
    // Writes the vibration level and saves the store.
    void SaveSounds();
    // Deletes the level key (and the counters when GlobalClass::resetPreferences), then loads.
    void OnResetGame();

    // A key under the package identifier: the identifier followed by suffix.
    std::string Key(std::string_view suffix) const;
    std::string GunKey(int index) const;
    std::string VehicleKey(int index) const;
    // The progress keys of this profile: what a device's first load clears.
    std::vector<std::string> ProfileKeys() const;

    // "True" and "False" for each element, joined by "|".
    static std::string BoolArrayText(std::span<const bool> values);
    // Stores values under key in that form; an empty array stores nothing.
    static void StoreBoolArray(platform::PrefStore& prefs, const std::string& key,
                               std::span<const bool> values);
    // The flags of that form ("True" or "False" in any letter case, joined by "|"), or none when
    // a piece is no flag.
    static std::optional<std::vector<bool>> BoolArrayFromText(std::string_view text);
    // Reads the stored achievements into GlobalClass::achievementsArray: a stored flag that is set
    // sets the flag (none is cleared). A text that is not one flag per achievement is logged and
    // left out.
    static void ReadAchievements(const platform::PrefStore& prefs, platform::Log& log);

  private:
    platform::PrefStore& prefs() const;
    // Clears this profile's keys (a device's first load).
    void DeleteProfileKeys();
    // "player " and a number 0..99.
    std::string GeneratedName();

    static inline platform::DeviceStatic<platform::Ref<LocalDataManager>> instance_;
};
