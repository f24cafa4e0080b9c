// The local profile in the preference store: defaults of an empty store, the round trip, the
// version marker, the player's name and the boolean-array text.
#include "template/local_data_manager.h"

#include <regex>

#include <gtest/gtest.h>

#include "core/global_class.h"
#include "support/harness.h"

namespace {

// The prefix of the profile's own keys: Key(".Score") gives "com.example.profile.Score". "Sound",
// "Music", "Achievements", "isFirstTime" and "PlayerName" are stored without it.
constexpr const char* APP = "com.example.profile";

// Holds one LocalDataManager over a preference store. GoogleTest creates a new fixture object for
// each test, so what one test stores is not there for the next. The tests watch both sides: the
// stored keys through Prefs() and the loaded values through GlobalClass.
class LocalDataManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        // Set before the scene is built, so that the identifier is in place whenever the component
        // reads it; its keys are built from it.
        h->application.identifier = APP;
        h.BuildScene("Profile", [this](platform::Device& d) {
            local = d.CreateObject("LocalData")->AddComponent<LocalDataManager>();
        });
    }
    platform::PrefStore& Prefs() { return *h->prefs; }
    std::string Key(const char* suffix) { return std::string(APP) + suffix; }
    // The whole text must match, with a number from 0 to 99 and no leading zero: "player 7" and
    // "player 42" pass, "player 07" and "player 100" do not.
    bool IsGeneratedName(const std::string& name) {
        return std::regex_match(name, std::regex("player ([0-9]|[1-9][0-9])"));
    }

    test::Harness h;
    LocalDataManager* local = nullptr;
};

TEST_F(LocalDataManagerTest, AnEmptyStoreLoadsTheDefaultsAndMarksItsFirstRun) {
    platform::Device::Scope scope(h.device());
    EXPECT_EQ(local->appIdentifier, APP);
    local->Load();
    EXPECT_EQ(Prefs().GetString(Key(".appVersion")), h->application.version);
    // The fallback -5 is a value the profile does not store, so a missing key cannot pass for a
    // real one. This matters most for "isFirstTime" below, whose stored value is 0.
    EXPECT_EQ(Prefs().GetInt(Key(".VibLevel"), -5), 1);
    EXPECT_TRUE(Prefs().HasKey("isFirstTime"));
    EXPECT_EQ(Prefs().GetInt("isFirstTime", -5), 0);
    EXPECT_TRUE(h.LogContains("first time saving"));
    EXPECT_EQ(GlobalClass::currLevelIndex.Get(), 8);
    EXPECT_EQ(GlobalClass::unlockedLevels.Get(), 9);
    EXPECT_EQ(GlobalClass::VibrationLevel.Get(), 1);
    EXPECT_EQ(GlobalClass::currentScore.Get(), 0);
    EXPECT_EQ(GlobalClass::enemiesKilled.Get(), 0);
    EXPECT_EQ(GlobalClass::bombDiffused.Get(), 0);
    EXPECT_EQ(GlobalClass::hostageRescued.Get(), 0);
    EXPECT_FALSE(GlobalClass::isTutorialShown.Get());
    for (bool g : GlobalClass::GunUnlockedArray.Get()) EXPECT_FALSE(g);
    for (bool v : GlobalClass::VehicleUnlockedArray.Get()) EXPECT_FALSE(v);
    // Stops the test if no name was set, because the next line dereferences the optional.
    ASSERT_TRUE(GlobalClass::PlayerName.Get().has_value());
    EXPECT_TRUE(IsGeneratedName(*GlobalClass::PlayerName.Get())) << *GlobalClass::PlayerName.Get();
    EXPECT_FALSE(Prefs().HasKey("PlayerName")) << "a generated name is not stored";

    // Only lines from the second load should count. The marker holds 0, so it is the presence of
    // the key, not its value, that ends the first run.
    h.log().Clear();
    local->Load();
    EXPECT_FALSE(h.LogContains("first time saving"));
}

TEST_F(LocalDataManagerTest, TheFirstLoadClearsOnlyThisProfilesProgress) {
    platform::Device::Scope scope(h.device());
    Prefs().SetInt("Sound", 0);
    Prefs().SetInt("Music", 0);
    Prefs().SetString("other.setting", "kept");
    // No version marker is stored beside this score, so the load takes the profile for a new one
    // and removes it. With an older marker the same score would survive.
    Prefs().SetInt(Key(".Score"), 77);  // left over without a version: cleared
    // Earned before the profile was first loaded (the start-up and the matches come first).
    Prefs().SetInt("isFirstTime", 0);
    Prefs().SetString("Achievements", "True|False|True|False|False|False|False|False");
    local->Load();
    // The fallback is 1 while the stored value is 0, so a deleted key would show up as 1.
    EXPECT_EQ(Prefs().GetInt("Sound", 1), 0);
    EXPECT_EQ(Prefs().GetInt("Music", 1), 0);
    EXPECT_EQ(Prefs().GetString("other.setting"), "kept");
    EXPECT_FALSE(Prefs().HasKey(Key(".Score")));
    EXPECT_EQ(GlobalClass::currentScore.Get(), 0);
    EXPECT_EQ(Prefs().GetString("Achievements"), "True|False|True|False|False|False|False|False");
    EXPECT_EQ(GlobalClass::achievementsArray.Get(),
              (std::array<bool, 8>{true, false, true, false, false, false, false, false}));
    EXPECT_TRUE(Prefs().HasKey("isFirstTime"));
    EXPECT_FALSE(h.LogContains("first time saving")) << "the first launch was marked before";
}

TEST_F(LocalDataManagerTest, StoredAchievementsAreReadBackAndNeverClearAFlag) {
    platform::Device::Scope scope(h.device());
    using Flags = std::array<bool, 8>;
    // Flag 7 is set in memory only and the stored text says false for it. Reading may add flags
    // but not take them away, so the result is the union: 0 and 2 from the text, 7 from memory.
    GlobalClass::achievementsArray = Flags{false, false, false, false, false, false, false, true};
    // Upper and lower case are mixed on purpose; each spelling must be accepted without a warning.
    Prefs().SetString("Achievements", "True|false|TRUE|False|false|False|false|False");
    LocalDataManager::ReadAchievements(Prefs(), h->log);
    EXPECT_EQ(GlobalClass::achievementsArray.Get(),
              (Flags{true, false, true, false, false, false, false, true}));
    EXPECT_FALSE(h.log().Contains(platform::LogLevel::Warning, "stored achievements"));

    // Damaged texts are reported and change nothing.
    const Flags before = GlobalClass::achievementsArray.Get();
    // In order: too few words, too many, an unknown word, an empty text, eight empty words between
    // seven bars, and eight good words with an empty ninth after the last bar. The text with "Yes"
    // has valid words before the bad one, and flag 1 would turn true if they were applied, so the
    // whole text must be checked before any flag is written.
    for (const char* bad : {"True|True", "True|True|True|True|True|True|True|True|True",
                            "True|True|True|True|Yes|True|True|True", "", "|||||||",
                            "True|True|True|True|True|True|True|True|"}) {
        // Without this, the warning from an earlier text would satisfy the check for the current
        // one.
        h.log().Clear();
        Prefs().SetString("Achievements", bad);
        LocalDataManager::ReadAchievements(Prefs(), h->log);
        EXPECT_EQ(GlobalClass::achievementsArray.Get(), before) << bad;
        EXPECT_TRUE(h.log().Contains(platform::LogLevel::Warning,
                                     "The stored achievements are not 8 flags"))
            << bad;
    }
    h.log().Clear();
    // A number under the same key is handled like a damaged text: it is reported and the flags
    // stay.
    Prefs().SetInt("Achievements", 255);
    LocalDataManager::ReadAchievements(Prefs(), h->log);
    EXPECT_EQ(GlobalClass::achievementsArray.Get(), before);
    EXPECT_TRUE(h.log().Contains(platform::LogLevel::Warning, "stored achievements"));

    Prefs().SetString("Achievements", "True|True|True|True|True|True|True|True");
    local->Load();
    EXPECT_EQ(GlobalClass::achievementsArray.Get(),
              (Flags{true, true, true, true, true, true, true, true}))
        << "loading the profile reads them too";
}

TEST_F(LocalDataManagerTest, AnOlderVersionIsReplacedWithoutDeletingAnything) {
    platform::Device::Scope scope(h.device());
    // A marker that is present but different means an upgrade, not a new profile: the marker is
    // rewritten and the score of 77 is kept.
    Prefs().SetString(Key(".appVersion"), "0.0.9");
    Prefs().SetInt(Key(".Score"), 77);
    local->Load();
    EXPECT_EQ(Prefs().GetString(Key(".appVersion")), h->application.version);
    EXPECT_EQ(GlobalClass::currentScore.Get(), 77);
}

TEST_F(LocalDataManagerTest, SaveThenLoadRestoresEveryPersistedField) {
    platform::Device::Scope scope(h.device());
    // This first load stores the version marker. A load without a marker clears the profile's
    // progress, so it has to happen before Save writes anything.
    local->Load();
    GlobalClass::currLevelIndex = 6;
    GlobalClass::currentScore = 1234;
    GlobalClass::enemiesKilled = 55;
    GlobalClass::bombDiffused = 3;
    GlobalClass::hostageRescued = 4;
    GlobalClass::isTutorialShown = true;
    GlobalClass::unlockedLevels = 12;
    GlobalClass::GunUnlockedArray = {true, false, true, false};
    GlobalClass::VehicleUnlockedArray = {false, true};
    GlobalClass::VibrationLevel = 0;  // not written by Save
    local->Save();
    EXPECT_EQ(Prefs().GetInt(Key(".Level")), Prefs().GetInt(Key(".CurrentLevel")));

    // Each saved field is moved away from its saved value, so a field that Load skipped would be
    // noticed.
    GlobalClass::currLevelIndex = 0;
    GlobalClass::currentScore = 0;
    GlobalClass::enemiesKilled = 0;
    GlobalClass::bombDiffused = 0;
    GlobalClass::hostageRescued = 0;
    GlobalClass::isTutorialShown = false;
    GlobalClass::unlockedLevels = 0;
    GlobalClass::GunUnlockedArray.Reset();
    GlobalClass::VehicleUnlockedArray.Reset();
    local->Load();
    EXPECT_EQ(GlobalClass::currLevelIndex.Get(), 6);
    EXPECT_EQ(GlobalClass::currentScore.Get(), 1234);
    EXPECT_EQ(GlobalClass::enemiesKilled.Get(), 55);
    EXPECT_EQ(GlobalClass::bombDiffused.Get(), 3);
    EXPECT_EQ(GlobalClass::hostageRescued.Get(), 4);
    EXPECT_TRUE(GlobalClass::isTutorialShown.Get());
    EXPECT_EQ(GlobalClass::unlockedLevels.Get(), 12);
    EXPECT_EQ(GlobalClass::GunUnlockedArray.Get(), (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(GlobalClass::VehicleUnlockedArray.Get(), (std::array<bool, 2>{false, true}));
    EXPECT_EQ(GlobalClass::VibrationLevel.Get(), 1) << "the vibration level comes from its key";
}

TEST_F(LocalDataManagerTest, FlagsLoadTrueOnlyForExactlyOne) {
    platform::Device::Scope scope(h.device());
    // Puts the version marker in place; otherwise the first load in the loop would clear the keys
    // just written.
    local->Load();
    // The value 2 shows that not every non-zero number counts as true. Having 1 before 0 makes the
    // flags true first, so the last round proves that Load also writes false.
    for (const auto& [stored, expected] : {std::pair{2, false}, {1, true}, {0, false}}) {
        Prefs().SetInt(Key(".Tutorial"), stored);
        Prefs().SetInt(Key(".Gun1"), stored);
        Prefs().SetInt(Key(".Vehicle0"), stored);
        local->Load();
        EXPECT_EQ(GlobalClass::isTutorialShown.Get(), expected) << stored;
        EXPECT_EQ(GlobalClass::GunUnlockedArray.Get()[1], expected) << stored;
        EXPECT_EQ(GlobalClass::VehicleUnlockedArray.Get()[0], expected) << stored;
    }
}

TEST_F(LocalDataManagerTest, AResetDeletesTheLevelKeyAndTheCountersOnlyWhenAsked) {
    platform::Device::Scope scope(h.device());
    local->Load();
    GlobalClass::currLevelIndex = 5;
    GlobalClass::currentScore = 10;
    GlobalClass::enemiesKilled = 20;
    local->Save();

    // Without the request flag only the ".Level" key goes. Save wrote the level under
    // ".CurrentLevel" as well, so the 5 is still there afterwards.
    local->OnResetGame();
    EXPECT_FALSE(Prefs().HasKey(Key(".Level")));
    EXPECT_EQ(GlobalClass::currLevelIndex.Get(), 5) << "the level comes from .CurrentLevel";
    EXPECT_EQ(GlobalClass::currentScore.Get(), 10);
    EXPECT_EQ(GlobalClass::enemiesKilled.Get(), 20);

    // The request works once: the reset clears the counters and then puts the flag back to false.
    // The level is left alone here too.
    GlobalClass::resetPreferences = true;
    local->OnResetGame();
    EXPECT_FALSE(GlobalClass::resetPreferences.Get());
    EXPECT_EQ(GlobalClass::currentScore.Get(), 0);
    EXPECT_EQ(GlobalClass::enemiesKilled.Get(), 0);
    EXPECT_EQ(GlobalClass::currLevelIndex.Get(), 5);
}

TEST_F(LocalDataManagerTest, ABlankStoredNameGivesOneGeneratedNameForTheRun) {
    platform::Device::Scope scope(h.device());
    for (const char* stored : {"", " "}) {
        // The name in use is kept in GlobalClass. Dropping it makes each round look at the store
        // again; otherwise the second round would just return the first round's name.
        GlobalClass::PlayerName.Reset();
        Prefs().SetString("PlayerName", stored);
        const std::string first = local->PlayerName();
        EXPECT_TRUE(IsGeneratedName(first)) << first;
        // There are only 100 possible names, so one repeat could be chance; twenty equal answers
        // show that the name is kept and not drawn again.
        for (int i = 0; i < 20; ++i) EXPECT_EQ(local->PlayerName(), first);
        EXPECT_EQ(Prefs().GetString("PlayerName"), stored);
    }
    local->SetPlayerName("Wren");
    EXPECT_EQ(Prefs().GetString("PlayerName"), "Wren");
    // With the kept name dropped, "Wren" can only come back from the store.
    GlobalClass::PlayerName.Reset();
    EXPECT_EQ(local->PlayerName(), "Wren");
}

TEST_F(LocalDataManagerTest, BooleanArraysAreStoredAsBarJoinedWords) {
    platform::Device::Scope scope(h.device());
    const bool flags[] = {true, false, true};
    LocalDataManager::StoreBoolArray(Prefs(), "Achievements", flags);
    EXPECT_EQ(Prefs().GetString("Achievements"), "True|False|True");
    // The length is 4 + 1 + 5 + 1 + 4 = 15, so no bar or space follows the last word.
    // ReadAchievements would reject a trailing bar.
    EXPECT_EQ(Prefs().GetString("Achievements").size(), 15u);
    // An empty array writes no key at all, rather than an empty text, which the reader would
    // report as damaged.
    LocalDataManager::StoreBoolArray(Prefs(), "Empty", {});
    EXPECT_FALSE(Prefs().HasKey("Empty"));
}

TEST_F(LocalDataManagerTest, QuittingWritesTheLocalTime) {
    platform::Device::Scope scope(h.device());
    // The quit goes through the application, so this also proves that the component is called on
    // quitting. The text has a fixed width of 19 characters, with each part padded by zeros.
    h->SendApplicationQuit();
    EXPECT_TRUE(std::regex_match(Prefs().GetString(Key(".PauseTime")),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
}

}  // namespace
