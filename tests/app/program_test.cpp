// The program as main puts it together, with folders of its own: what it keeps between runs.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/pref_store.h"
#include "support/program_harness.h"
#include "template/local_data_manager.h"

namespace fs = std::filesystem;

namespace {

// Reads the store file the program left, as the next run will.
std::unique_ptr<platform::PrefStore> StoreLeftIn(const std::string& dataFolder,
                                                 platform::Log& log) {
    return std::make_unique<platform::PrefStore>(log, PreferenceStorePath(dataFolder));
}

}  // namespace

// Runs the program once, quits it, then opens the store file a second time through a PrefStore of
// the test's own, so the keys checked come from disk and not from the program's memory.
TEST(ProgramTest, ThePreferenceStoreLivesInTheDataFolderAndIsSavedAtQuit) {
    Options o = test::ProgramHarness::Headless();
    o.autoplay = true;  // through the start scene, which keeps the local profile
    test::ProgramHarness h(o);
    ASSERT_TRUE(h.StepUntil([&] { return h.device().scenes.GetActiveScene().name == "MainMenu"; }));
    h.Step(5);
    EXPECT_EQ(h.device().prefs->Path(), PreferenceStorePath(h.dataFolder()));
    // Has to come before the file is read back: the last key checked below is written only as the
    // program closes.
    h.Quit();

    platform::Log log;
    auto store = StoreLeftIn(h.dataFolder(), log);
    EXPECT_TRUE(store->HasKey("Sound"));
    EXPECT_TRUE(store->HasKey("Music"));
    // Written when the program closes, and kept.
    EXPECT_TRUE(store->HasKey("com.homeward.board" + std::string(LocalDataManager::PAUSE_TIME)));
}

TEST(ProgramTest, AStoreFileThatIsNoStoreIsMovedAsideAndTheGameStartsWithDefaults) {
    test::ProgramHarness h(test::ProgramHarness::Headless("vsai"));
    h.Quit();
    const std::string path = PreferenceStorePath(h.dataFolder());
    // A missing file is no error for fs::remove, which then just returns false.
    fs::remove(path);
    {
        // The inner block closes the stream, so all 3011 bytes are on disk before the restart
        // reads them.
        std::ofstream garbage(path, std::ios::binary);
        garbage << std::string(3000, '\x5a') << "not a store";
    }
    h.Restart();
    h.Step(5);
    EXPECT_EQ(h.log().Count("is unreadable"), 1);
    bool movedAside = false;
    for (const auto& e : fs::directory_iterator(h.dataFolder())) {
        movedAside =
            movedAside || e.path().filename().string().starts_with("preferences.db.corrupt-");
    }
    EXPECT_TRUE(movedAside);
    // The fallback of -1 tells a missing key from a stored value; 1 can only come from the store.
    EXPECT_EQ(h.device().prefs->GetInt("Sound", -1), 1);
    h.Quit();
    platform::Log log;
    EXPECT_TRUE(StoreLeftIn(h.dataFolder(), log)->HasKey("Sound"));
}

TEST(ProgramTest, AStoreThatIsAFolderIsReportedOnceAndLeftAlone) {
    test::ProgramHarness h(test::ProgramHarness::Headless("vsai"));
    h.Quit();
    const std::string path = PreferenceStorePath(h.dataFolder());
    fs::remove(path);
    // The inner folder is the witness: if the program cleared or replaced the path, the check
    // after the restart would not find it.
    fs::create_directories(fs::path(path) / "inside");
    h.Restart();
    h.Step(5);
    EXPECT_TRUE(h.log().Contains(platform::LogLevel::Error, "Could not open preference store"));
    EXPECT_TRUE(fs::is_directory(fs::path(path) / "inside"));
    // A scene with a name shows that the program got past the failed store.
    EXPECT_NE(h.device().scenes.GetActiveScene().name, "");
}
