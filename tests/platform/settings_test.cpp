/*
 * Checks the settings file from end to end: the form each value must have, the store page built
 * from them, reading and first writing of the file, and the folders it is looked for in. Loading
 * hands back usable Settings in every case tried here, with defaults in place of what is missing
 * or refused, and reports trouble through the log. The tests therefore compare the returned values
 * and also count the captured log lines. Files go into temporary folders and environment changes
 * are undone, so the tests do not depend on each other.
 */
#include "platform/settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/log.h"

namespace {

namespace fs = std::filesystem;
using platform::Settings;

// Leftovers of an earlier run are removed first, as a settings file still lying there would turn a
// first run into a second. Each test needs its own name, or it would wipe another's folder.
fs::path TempFolder(const std::string& name) {
    fs::path dir = fs::path(testing::TempDir()) / ("settings-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string ReadAll(const fs::path& p) {
    // Binary, so that comparisons see the exact bytes of the file.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const fs::path& p, const std::string& text) {
    // The stream is a temporary and closes at the end of the statement, so the text is on file
    // before the next call reads it.
    std::ofstream(p, std::ios::binary) << text;
}

int Errors(const platform::LogCapture& log) {
    int n = 0;
    // The comparison adds 1 for an error and 0 for other levels.
    for (const auto& e : log.Entries()) n += e.level == platform::LogLevel::Error;
    return n;
}

// Sets an environment variable for the life of the object, then puts it back.
class EnvVar {
  public:
    // The old value is copied before the change, because setenv may invalidate the pointer getenv
    // returned. A null `value` removes the variable.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvVar() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    // Empty when the variable was not set at all, which is different from set to an empty text:
    // the destructor removes it in the first case and restores it in the second.
    std::optional<std::string> old_;
};

TEST(SettingsTest, FormsOfTheValues) {
    struct Case {
        bool (*check)(std::string_view);
        const char* text;
        bool ok;
    };
    // The pairs mark the edges of each form. An app key has nine lower-case hex digits, so eight,
    // ten, a capital or a `g` fail. A web address may have a port, query and fragment, but port 0,
    // an underscore in the host, a cut-off escape such as `%2`, spaces, quotes and `$(` are
    // refused. A store address ends at the host, with or without one slash. A package name needs
    // two or more parts, none empty or starting with a digit. A room service needs a host and a
    // port up to 65535.
    const Case cases[] = {
        {platform::IsAdvertisingAppKey, "1f6a8c3d0", true},
        {platform::IsAdvertisingAppKey, "1F6A8C3D0", false},
        {platform::IsAdvertisingAppKey, "1f6a8c3d", false},
        {platform::IsAdvertisingAppKey, "1f6a8c3d0a", false},
        {platform::IsAdvertisingAppKey, "1f6a8c3dg", false},
        {platform::IsWebAddress, "https://brenn.example/contact", true},
        {platform::IsWebAddress, "http://localhost:8080/a/b?x=1&y=%20z#top", true},
        {platform::IsWebAddress, "https://store.example/apps?id=Homeward+Studio", true},
        {platform::IsWebAddress, "ftp://brenn.example/", false},
        {platform::IsWebAddress, "https://", false},
        {platform::IsWebAddress, "https://bad_host.example/", false},
        {platform::IsWebAddress, "https://a.example/$(reboot)", false},
        {platform::IsWebAddress, "https://a.example/x'y", false},
        {platform::IsWebAddress, "https://a.example/x y", false},
        {platform::IsWebAddress, "https://a.example/%2", false},
        {platform::IsWebAddress, "https://a.example:0/", false},
        {platform::IsWebAddress, "javascript:alert(1)", false},
        {platform::IsStoreAddress, "https://store.homeward.example", true},
        {platform::IsStoreAddress, "https://store.homeward.example/", true},
        {platform::IsStoreAddress, "https://store.homeward.example/store", false},
        {platform::IsStoreAddress, "https://store.homeward.example?id=1", false},
        {platform::IsPackageIdentifier, "com.homeward.board", true},
        {platform::IsPackageIdentifier, "com.homeward_2.board", true},
        {platform::IsPackageIdentifier, "homeward", false},
        {platform::IsPackageIdentifier, "com..board", false},
        {platform::IsPackageIdentifier, "com.9board", false},
        {platform::IsPackageIdentifier, "com.home/../ward", false},
        {platform::IsRoomServiceAddress, "127.0.0.1:7777", true},
        {platform::IsRoomServiceAddress, "rooms.homeward.example:65535", true},
        {platform::IsRoomServiceAddress, "127.0.0.1", false},
        {platform::IsRoomServiceAddress, "127.0.0.1:65536", false},
        {platform::IsRoomServiceAddress, ":7777", false},
        {platform::IsRoomServiceAddress, "host:77x7", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.check(c.text), c.ok) << c.text;

    // Every default has the form its check asks for.
    const Settings d;
    // The defaults also go into the file on a first run, so one that failed its own check would be
    // reported as wrong on the next start.
    EXPECT_TRUE(platform::IsAdvertisingAppKey(d.advertisingAppKey));
    EXPECT_TRUE(platform::IsStoreAddress(d.storeAddress));
    EXPECT_TRUE(platform::IsPackageIdentifier(d.packageIdentifier));
    for (const std::string* page : {&d.studioWebPage, &d.storeDeveloperPage, &d.privacyPage,
                                    &d.portalHomePage, &d.accountServiceHomePage}) {
        EXPECT_TRUE(platform::IsWebAddress(*page)) << *page;
    }
    EXPECT_TRUE(platform::IsRoomServiceAddress(d.roomService));
}

TEST(SettingsTest, StorePageOfTheApp) {
    EXPECT_EQ(platform::StorePageOfApp("https://store.homeward.example", "com.homeward.board"),
              "https://store.homeward.example/store/apps/details?id=com.homeward.board");
    // The closing slash of the address must not be doubled in the result, and the port has to
    // survive.
    EXPECT_EQ(platform::StorePageOfApp("https://store.example:8443/", "org.x.y"),
              "https://store.example:8443/store/apps/details?id=org.x.y");
}

TEST(SettingsTest, FirstRunWritesTheDefaultsAndReadsThemBack) {
    // The inner folder does not exist yet, so loading has to create it along with the file.
    const fs::path file = TempFolder("first") / "homeward" / "settings.json";
    platform::Log log;
    // Attached before loading, so that no line of it is missed.
    platform::LogCapture capture(log);
    EXPECT_EQ(platform::LoadSettingsFile(file.string(), log), Settings{});
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(capture.Contains(platform::LogLevel::Info, "wrote the defaults"));

    const std::string written = ReadAll(file);
    // Forgets the lines of the first run; the count below is about the second load alone.
    capture.Clear();
    EXPECT_EQ(platform::LoadSettingsFile(file.string(), log), Settings{});
    EXPECT_EQ(capture.Entries().size(), 0u) << "a file of defaults reads back without a word";
    EXPECT_EQ(ReadAll(file), written) << "an existing file is never rewritten";
    // Nothing is left behind by the write.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator{}),
              1);
}

TEST(SettingsTest, ValuesOfTheFileAreUsed) {
    const fs::path file = TempFolder("values") / "settings.json";
    // Only five values are given. The others are simply absent, which counts as neither an error
    // nor a wrong form.
    WriteAll(file, R"({"advertisingAppKey": "abcdef012", "storeAddress": "https://apps.example",
        "packageIdentifier": "org.brenn.homeward", "roomService": "rooms.example:9000",
        "privacyPage": "https://brenn.example/privacy"})");
    platform::Log log;
    platform::LogCapture capture(log);
    const Settings s = platform::LoadSettingsFile(file.string(), log);
    EXPECT_EQ(s.advertisingAppKey, "abcdef012");
    EXPECT_EQ(s.storeAddress, "https://apps.example");
    EXPECT_EQ(s.packageIdentifier, "org.brenn.homeward");
    EXPECT_EQ(s.roomService, "rooms.example:9000");
    EXPECT_EQ(s.privacyPage, "https://brenn.example/privacy");
    EXPECT_EQ(s.studioWebPage, Settings::DEFAULT_STUDIO_WEB_PAGE)
        << "a missing value keeps its default";
    EXPECT_EQ(Errors(capture), 0);
}

TEST(SettingsTest, BrokenFilesGiveOneErrorLineAndTheDefaultsAndStayAsTheyWere) {
    const fs::path dir = TempFolder("broken");
    // The empty file differs from a missing one: it exists, so it is an error and is not filled
    // with defaults. The last text would be valid JSON, spaces followed by an empty object, so
    // only its size can be the reason to refuse it.
    const std::string cases[] = {
        "{\"advertisingAppKey\": \"abcdef012\",",  // cut off
        "[\"abcdef012\"]",                         // no object
        "",                                        // empty
        std::string("\xff\xfe{}", 4),              // not text
        std::string(70 * 1024, ' ') + "{}",        // far too large
    };
    int n = 0;
    for (const std::string& text : cases) {
        // `n` goes up here, so the messages below show one more than the file's number: a failure
        // marked 1 belongs to settings-0.json.
        const fs::path file = dir / ("settings-" + std::to_string(n++) + ".json");
        WriteAll(file, text);
        platform::Log log;
        platform::LogCapture capture(log);
        EXPECT_EQ(platform::LoadSettingsFile(file.string(), log), Settings{}) << n;
        EXPECT_EQ(Errors(capture), 1) << n;
        // The line names the file, so that the user can find the one to mend.
        EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, file.string())) << n;
        // A broken file may still hold values worth saving, so it must not be replaced by
        // defaults.
        EXPECT_EQ(ReadAll(file), text) << n;
    }

    // A folder where the file should be.
    platform::Log log;
    platform::LogCapture capture(log);
    // The path exists but cannot be read as a file; that too must end in one error line and not in
    // an exception.
    EXPECT_EQ(platform::LoadSettingsFile(dir.string(), log), Settings{});
    EXPECT_EQ(Errors(capture), 1);
}

TEST(SettingsTest, ValuesOfTheWrongFormAreNamedInOneLineButNeverShown) {
    const fs::path file = TempFolder("wrong") / "settings.json";
    // Three values are wrong in different ways: the key has nine characters but capitals, the page
    // holds a quote and spaces once JSON has resolved the `\"`, and the room service is a number
    // instead of a text. `colour` is no known setting.
    WriteAll(file, R"({"advertisingAppKey": "SECRETKEY", "storeAddress": "https://apps.example",
        "studioWebPage": "https://x.example/\"; rm -rf ~", "roomService": 7777, "colour": "red"})");
    platform::Log log;
    platform::LogCapture capture(log);
    const Settings s = platform::LoadSettingsFile(file.string(), log);
    EXPECT_EQ(s.storeAddress, "https://apps.example") << "good values are kept";
    EXPECT_EQ(s.advertisingAppKey, Settings::DEFAULT_ADVERTISING_APP_KEY);
    EXPECT_EQ(s.studioWebPage, Settings::DEFAULT_STUDIO_WEB_PAGE);
    EXPECT_EQ(s.roomService, Settings::DEFAULT_ROOM_SERVICE);

    // The three wrong values share a single line, which names each entry and the form expected of
    // it.
    ASSERT_EQ(Errors(capture), 1);
    EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, "advertisingAppKey (9 lower-case"));
    EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, "studioWebPage"));
    EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, "roomService (HOST:PORT)"));
    // An unknown entry is only a warning, kept apart from the error line and given as a count.
    EXPECT_TRUE(capture.Contains(platform::LogLevel::Warning, "1 unknown entries"));
    // Neither refused text may turn up at any level: the key could be a real one, and the other is
    // arbitrary text from the file.
    EXPECT_FALSE(capture.Contains("SECRETKEY"));
    EXPECT_FALSE(capture.Contains("rm -rf"));
}

TEST(SettingsTest, TheFileLivesInTheUsersConfigurationFolder) {
    {
        // These objects last until the end of their block, so each block starts again from the
        // real environment.
        EnvVar config("XDG_CONFIG_HOME", "/cfg");
        EnvVar data("XDG_DATA_HOME", "/data");
        EXPECT_EQ(platform::SettingsFilePath(), "/cfg/homeward/settings.json");
        EXPECT_EQ(platform::UserDataFolder(), "/data/homeward");
    }
    {
        // A relative folder is not a configuration folder; the home folder's is used.
        EnvVar config("XDG_CONFIG_HOME", "relative");
        // Unset here, not relative, so both ways of falling back to the home folder are covered:
        // one for settings, one for data.
        EnvVar data("XDG_DATA_HOME", nullptr);
        EnvVar home("HOME", "/home/player");
        EXPECT_EQ(platform::SettingsFilePath(), "/home/player/.config/homeward/settings.json");
        EXPECT_EQ(platform::UserDataFolder(), "/home/player/.local/share/homeward");
    }
    {
        EnvVar config("XDG_CONFIG_HOME", nullptr);
        // With neither variable there is no place for the file, which the path function reports as
        // an empty text.
        EnvVar home("HOME", nullptr);
        EXPECT_EQ(platform::SettingsFilePath(), "");
        platform::Log log;
        platform::LogCapture capture(log);
        // The empty path can be passed straight on: loading answers with the defaults and a
        // warning, not an error.
        EXPECT_EQ(platform::LoadSettingsFile("", log), Settings{});
        EXPECT_EQ(Errors(capture), 0);
        EXPECT_TRUE(capture.Contains(platform::LogLevel::Warning, "no configuration folder"));
    }
}

}  // namespace
