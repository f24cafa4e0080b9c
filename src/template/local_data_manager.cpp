/*
 * Copies the player's progress between GlobalClass and the device's preference store. Awake must
 * run first, because it reads the identifier from which most keys are built; Load then fills
 * GlobalClass from those keys, and Save writes the progress back under them. SetPlayerName and
 * OnApplicationQuit set values without calling Save on the store. The static helpers need no
 * manager, since they work on the store or text passed in.
 */
#include "template/local_data_manager.h"

#include <cctype>  // Required for: tolower [the stored flags]
#include <ctime>   // Required for: localtime_r, strftime [the quit time]

#include "core/global_class.h"
#include "platform/device.h"
#include "template/instance_lookup.h"
#include "template/main_director.h"

LocalDataManager* LocalDataManager::Instance() {
    return LookUpInstance(instance_);
}

PlayerData* LocalDataManager::GetPlayerData() {
    LocalDataManager* m = Instance();
    return m ? &m->m_DataObject : nullptr;
}

void LocalDataManager::Awake() {
    appIdentifier = device().application.identifier;
    RegisterInstance(instance_, this);
}

void LocalDataManager::OnDestroy() {
    // Only the registered manager clears the slot: when another one is destroyed, the reference to
    // the registered one must stay.
    if (instance_.Get() == this) instance_.Get().Reset(nullptr);
}

void LocalDataManager::OnApplicationQuit() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = "";
    // If the conversion fails, text keeps its initial empty value and that is what gets stored.
    if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    prefs().SetString(Key(PAUSE_TIME), text);
}

platform::PrefStore& LocalDataManager::prefs() const {
    return *device().prefs;
}

std::string LocalDataManager::Key(std::string_view suffix) const {
    return appIdentifier + std::string(suffix);
}

std::string LocalDataManager::GunKey(int index) const {
    return appIdentifier + ".Gun" + std::to_string(index);
}

std::string LocalDataManager::VehicleKey(int index) const {
    return appIdentifier + ".Vehicle" + std::to_string(index);
}

std::vector<std::string> LocalDataManager::ProfileKeys() const {
    std::vector<std::string> keys;
    for (const char* suffix : {APP_VERSION, VIB_LEVEL, LEVEL, SCORE, ENEMY, BOMB, HOSTAGE, TUTORIAL,
                               UNLOCKED, CURRENT_LEVEL, PAUSE_TIME}) {
        keys.push_back(Key(suffix));
    }
    for (size_t i = 0; i < GlobalClass::GunUnlockedArray.Get().size(); ++i) {
        keys.push_back(GunKey(static_cast<int>(i)));
    }
    for (size_t i = 0; i < GlobalClass::VehicleUnlockedArray.Get().size(); ++i) {
        keys.push_back(VehicleKey(static_cast<int>(i)));
    }
    // "isFirstTime" and "Achievements" belong to the device's start-up and play, which may have
    // written them before the profile's first load: they are not cleared with the progress.
    keys.push_back(PLAYER_NAME);
    return keys;
}

std::string LocalDataManager::GeneratedName() {
    // A cosmetic draw: naming the player must not shift the game's own random sequence.
    return "player " + std::to_string(device().cosmeticRandom.Range(0, 100));
}

std::string LocalDataManager::PlayerName() {
    std::optional<std::string>& name = GlobalClass::PlayerName.Get();
    if (!name || name->empty()) {
        // Drawn before the store is checked, so the cosmetic sequence advances even when a stored
        // name is then used.
        const std::string generated = GeneratedName();
        name = prefs().HasKey(PLAYER_NAME) ? prefs().GetString(PLAYER_NAME) : generated;
    }
    // An empty or blank stored name is replaced for this run; the stored text stays.
    if (*name == "" || *name == " ") name = GeneratedName();
    return *name;
}

void LocalDataManager::SetPlayerName(const std::string& name) {
    GlobalClass::PlayerName = std::optional<std::string>(name);
    prefs().SetString(PLAYER_NAME, name);
}

bool LocalDataManager::IsFirstTime() {
    return IsFirstTime(prefs());
}

bool LocalDataManager::IsFirstTime(platform::PrefStore& prefs) {
    // The key's presence is the marker, not its value: the 0 written below already makes the next
    // call return false.
    if (prefs.HasKey(IS_FIRST_TIME)) return false;
    prefs.SetInt(IS_FIRST_TIME, 0);
    return true;
}

void LocalDataManager::InitLocalDataManager() {
    // Loading comes first because the director's step leads on into the board game, so GlobalClass
    // is filled by then.
    Load();
    if (MainDirector* director = MainDirector::Instance()) director->OnDataLoadComplete();
}

void LocalDataManager::DeleteProfileKeys() {
    for (const std::string& key : ProfileKeys()) prefs().DeleteKey(key);
}

void LocalDataManager::Load() {
    platform::PrefStore& p = prefs();
    const std::string& version = device().application.version;
    const std::string stored = p.GetString(Key(APP_VERSION), NO_VERSION);
    // Three cases: a store with no version is cleared, one with another version keeps its progress
    // and only gets the new version text, and an equal version changes nothing. The clearing has
    // to precede SetString, because ".appVersion" is itself among the deleted keys; in the other
    // order the next load would find no version and clear the progress again.
    if (stored != version) {
        if (stored == NO_VERSION) DeleteProfileKeys();
        p.SetString(Key(APP_VERSION), version);
        p.Save();
    }

    GlobalClass::PlayerName = std::optional<std::string>(PlayerName());

    GlobalClass::VibrationLevel = p.GetInt(Key(VIB_LEVEL), 1);
    GlobalClass::currLevelIndex = p.GetInt(Key(LEVEL), 0);
    GlobalClass::currentScore = p.GetInt(Key(SCORE), 0);
    GlobalClass::enemiesKilled = p.GetInt(Key(ENEMY), 0);
    GlobalClass::bombDiffused = p.GetInt(Key(BOMB), 0);
    GlobalClass::hostageRescued = p.GetInt(Key(HOSTAGE), 0);
    GlobalClass::isTutorialShown = p.GetInt(Key(TUTORIAL), 0) == 1;
    GlobalClass::unlockedLevels = p.GetInt(Key(UNLOCKED), 9);
    // The level index always ends up as the ".CurrentLevel" value.
    GlobalClass::currLevelIndex = p.GetInt(Key(CURRENT_LEVEL), 8);

    auto& guns = GlobalClass::GunUnlockedArray.Get();
    for (size_t i = 0; i < guns.size(); ++i) {
        guns[i] = p.GetInt(GunKey(static_cast<int>(i)), 0) == 1;
    }
    auto& vehicles = GlobalClass::VehicleUnlockedArray.Get();
    for (size_t i = 0; i < vehicles.size(); ++i) {
        vehicles[i] = p.GetInt(VehicleKey(static_cast<int>(i)), 0) == 1;
    }

    ReadAchievements(p, device().log);

    // Runs after the vibration level was read above, so SaveSounds stores that level (1 if the key
    // was absent), and its Save call also covers the marker just set.
    if (IsFirstTime()) {
        device().log.Info("first time saving");
        SaveSounds();
    }
}

void LocalDataManager::Save() {
    platform::PrefStore& p = prefs();
    p.SetInt(Key(LEVEL), GlobalClass::currLevelIndex);
    p.SetInt(Key(SCORE), GlobalClass::currentScore);
    p.SetInt(Key(ENEMY), GlobalClass::enemiesKilled);
    p.SetInt(Key(BOMB), GlobalClass::bombDiffused);
    p.SetInt(Key(HOSTAGE), GlobalClass::hostageRescued);
    p.SetInt(Key(TUTORIAL), GlobalClass::isTutorialShown.Get() ? 1 : 0);
    p.SetInt(Key(UNLOCKED), GlobalClass::unlockedLevels);
    // Same value as under ".Level"; Load reads this key last, so it is the one that decides the
    // level index.
    p.SetInt(Key(CURRENT_LEVEL), GlobalClass::currLevelIndex);
    const auto& guns = GlobalClass::GunUnlockedArray.Get();
    for (size_t i = 0; i < guns.size(); ++i) p.SetInt(GunKey(static_cast<int>(i)), guns[i] ? 1 : 0);
    const auto& vehicles = GlobalClass::VehicleUnlockedArray.Get();
    for (size_t i = 0; i < vehicles.size(); ++i) {
        p.SetInt(VehicleKey(static_cast<int>(i)), vehicles[i] ? 1 : 0);
    }
    p.Save();
}

void LocalDataManager::SaveSounds() {
    prefs().SetInt(Key(VIB_LEVEL), GlobalClass::VibrationLevel);
    prefs().Save();
}

void LocalDataManager::OnResetGame() {
    prefs().DeleteKey(Key(LEVEL));
    if (GlobalClass::resetPreferences.Get()) {
        for (const char* suffix : {SCORE, ENEMY, BOMB, HOSTAGE}) prefs().DeleteKey(Key(suffix));
        // The request is used up here, so a later reset keeps the counters unless the flag is set
        // again.
        GlobalClass::resetPreferences = false;
    }
    Load();
}

std::string LocalDataManager::BoolArrayText(std::span<const bool> values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += '|';
        text += values[i] ? "True" : "False";
    }
    return text;
}

void LocalDataManager::StoreBoolArray(platform::PrefStore& prefs, const std::string& key,
                                      std::span<const bool> values) {
    if (values.empty()) return;
    prefs.SetString(key, BoolArrayText(values));
}

// Cuts off one piece per pass. For "True|false" the first bar is at 4, giving "true" and leaving
// "false"; the next search finds no bar, so that piece is the last and the result is {true,
// false}. An empty text or a trailing bar yields an empty piece, and so no result at all.
std::optional<std::vector<bool>> LocalDataManager::BoolArrayFromText(std::string_view text) {
    std::vector<bool> values;
    for (;;) {
        const size_t bar = text.find('|');
        std::string piece(text.substr(0, bar));
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, which a plain char may hold.
        for (char& c : piece) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (piece == "true") {
            values.push_back(true);
        } else if (piece == "false") {
            values.push_back(false);
        } else {
            return std::nullopt;
        }
        if (bar == std::string_view::npos) return values;
        text.remove_prefix(bar + 1);
    }
}

void LocalDataManager::ReadAchievements(const platform::PrefStore& prefs, platform::Log& log) {
    if (!prefs.HasKey(ACHIEVEMENTS)) return;
    const std::string text = prefs.GetString(ACHIEVEMENTS);
    auto& flags = GlobalClass::achievementsArray.Get();
    const std::optional<std::vector<bool>> stored = BoolArrayFromText(text);
    // The size check also protects the loop below, which indexes both lists by the same i. Two
    // stored flags against three achievements drop the whole text, with no partial merge.
    if (!stored || stored->size() != flags.size()) {
        // Shown in part: the text comes from a file anything may have written.
        constexpr size_t SHOWN = 60;
        log.Warning("The stored achievements are not " + std::to_string(flags.size()) +
                    " flags (\"" + text.substr(0, SHOWN) + (text.size() > SHOWN ? "..." : "") +
                    "\"): left out");
        return;
    }
    for (size_t i = 0; i < flags.size(); ++i) flags[i] = flags[i] || (*stored)[i];
}
