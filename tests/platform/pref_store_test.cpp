/*
 * Checks how the preference store moves values between memory and its SQLite file, also when that
 * file is damaged, unreachable or left behind by a killed process. The fixture gives a test a
 * fresh temporary folder and a log. The usual path is to change keys in memory, call Save, then
 * open a second store on the same path to see what reached the disk. A LogCapture made just before
 * the step under test counts what that step reports. Damage is done behind the store's back, with
 * raw bytes or a separate SQLite connection, and the crash test forks a child and kills it.
 */
#include "platform/pref_store.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>    // Required for: kill() [Used in the crash test]
#include <sqlite3.h>   // Required for: writing odd rows and triggers behind the store's back
#include <sys/wait.h>  // Required for: waitpid()
#include <unistd.h>    // Required for: fork(), pipe(), usleep(), _exit()

#include "platform/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so comparing with known non-empty bytes
// also shows that the file exists.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int CountLevel(const LogCapture& capture, LogLevel level) {
    int n = 0;
    for (const LogEntry& e : capture.Entries()) n += e.level == level;
    return n;
}

// Runs SQL on the store's file through a connection of its own.
void ExecOnFile(const std::string& path, const std::string& sql) {
    // sqlite3_open can start a new file, which lets the other-layout case build its database from
    // nothing. A failed ASSERT leaves just this helper; the calling test carries on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The clock the store names moved-aside files by, fixed so that the names are known.
constexpr std::time_t MOVE_TIME = 1798000000;
// MOVE_TIME in UTC: it lies 16000 seconds past midnight, which is 4 h 26 min 40 s, hence 042640.
// The two must change together.
const std::string STAMP = "20261223T042640Z";
std::time_t FixedNow() {
    return MOVE_TIME;
}

class PrefStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "pref_store_XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so pattern must be writable and holds
        // the real folder name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
    // Outlives the stores of a test body, which are locals and gone before the fixture is.
    Log log_;
};

TEST_F(PrefStoreTest, ValuesSurviveReopen) {
    // The parent folders do not exist yet; the store creates them.
    std::string path = PathOf("user/data/prefs.db");
    {
        PrefStore store(log_, path);
        store.SetInt("zero", 0);
        store.SetInt("min", INT_MIN);
        store.SetInt("max", INT_MAX);
        store.SetString("empty", "");
        store.SetString("name", "Ådne the 🐢");
        // The length of 3 keeps the zero byte and the b; built from the literal alone, the string
        // would end after the a.
        store.SetString("nul", std::string("a\0b", 3));
        store.SetString("mode", "online");
        store.SetInt("mode", 4);  // now an integer
        store.SetInt("gone", 1);
        store.DeleteKey("gone");
        ASSERT_TRUE(store.Save());
    }
    LogCapture capture(log_);
    PrefStore again(log_, path);
    EXPECT_TRUE(capture.Entries().empty());
    // The fallback 9 differs from the stored 0, so a lost key cannot pass for a saved zero. The
    // empty text below is checked the same way.
    EXPECT_EQ(again.GetInt("zero", 9), 0);
    EXPECT_EQ(again.GetInt("min"), INT_MIN);
    EXPECT_EQ(again.GetInt("max"), INT_MAX);
    EXPECT_TRUE(again.HasKey("empty"));
    EXPECT_EQ(again.GetString("empty", "default"), "");
    EXPECT_EQ(again.GetString("name"), "Ådne the 🐢");
    EXPECT_EQ(again.GetString("nul"), std::string("a\0b", 3));
    EXPECT_EQ(again.GetInt("mode"), 4);
    // The key began as text, so getting the fallback shows that the earlier "online" did not come
    // back beside the integer.
    EXPECT_EQ(again.GetString("mode", "none"), "none");
    EXPECT_FALSE(again.HasKey("gone"));
}

TEST_F(PrefStoreTest, GetOfWrongKindReturnsDefault) {
    PrefStore store(log_);
    store.SetString("name", "Pip");
    store.SetInt("count", 3);
    // A key of the other kind acts like a missing one: the caller's fallback comes back, and the
    // integer 3 is not turned into text.
    EXPECT_EQ(store.GetInt("name", 7), 7);
    EXPECT_EQ(store.GetString("count", "d"), "d");
    EXPECT_EQ(store.GetInt("missing", -1), -1);
    EXPECT_EQ(store.GetString("missing", "d"), "d");

    store.SetInt("name", 5);  // replaces the text and its kind
    EXPECT_EQ(store.GetInt("name"), 5);
    EXPECT_EQ(store.GetString("name", "d"), "d");
    store.DeleteKey("name");
    EXPECT_FALSE(store.HasKey("name"));
    EXPECT_TRUE(store.HasKey("count"));
}

TEST_F(PrefStoreTest, DeleteAllReachesTheFileOnSave) {
    std::string path = PathOf("prefs.db");
    PrefStore store(log_, path);
    store.SetInt("a", 1);
    store.SetString("b", "two");
    ASSERT_TRUE(store.Save());

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("a"));
    {
        // A second store on the same path sees the last saved state, while the first already hides
        // the key in memory. Its scope ends before the next Save.
        PrefStore before(log_, path);
        EXPECT_EQ(before.GetInt("a"), 1);  // not saved yet
    }
    ASSERT_TRUE(store.Save());
    PrefStore after(log_, path);
    EXPECT_FALSE(after.HasKey("a"));
    EXPECT_FALSE(after.HasKey("b"));
}

TEST_F(PrefStoreTest, InMemoryStoreWritesNothing) {
    // A store that made a file without being given a path would likely put it in the working
    // directory, so that is pointed at the empty test folder. The setting belongs to the whole
    // process. The checks in between are EXPECTs, which do not return early, so it is put back
    // even when one of them fails.
    fs::path oldCwd = fs::current_path();
    fs::current_path(dir_);
    {
        PrefStore store(log_);
        store.SetInt("a", 1);
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(store.GetInt("a"), 1);
        EXPECT_TRUE(store.Path().empty());
    }
    fs::current_path(oldCwd);
    EXPECT_TRUE(fs::is_empty(dir_));
}

// Bytes of a real store holding enough values to span many pages, so cutting it loses rows.
std::string RealStoreBytes(Log& log, const std::string& path) {
    {
        PrefStore store(log, path);
        // 300 texts of 100 characters make at least 30,000 bytes. The store's scope ends before
        // the file is read.
        for (int i = 0; i < 300; ++i) {
            store.SetString("key" + std::to_string(i),
                            std::string(100, static_cast<char>('a' + i % 26)));
        }
        store.Save();
    }
    std::string bytes = ReadBytes(path);
    fs::remove(path);
    return bytes;
}

TEST_F(PrefStoreTest, UnreadableFileIsMovedAsideAndReplaced) {
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string randomBytes(4096, '\0');
    for (char& c : randomBytes) c = static_cast<char>(rng());
    std::string real = RealStoreBytes(log_, PathOf("real.db"));
    std::string otherLayout;
    {
        std::string other = PathOf("other.db");
        // A sound SQLite database without the store's table: being readable by SQLite is not
        // enough to be accepted.
        ExecOnFile(other, "CREATE TABLE scores(name TEXT, points INTEGER)");
        otherLayout = ReadBytes(other);
        fs::remove(other);
    }
    struct Case {
        const char* name;
        std::string bytes;
        std::string wal;  // a -wal file lying next to it, when not empty
    };
    // The header_only case keeps 100 bytes, the length of SQLite's file header, so it looks like a
    // database until its pages should follow. The text case brings a -wal file, which has to move
    // along with its database; left behind, it would lie next to the replacement under the name
    // SQLite looks for.
    const std::vector<Case> cases = {
        {"text", "volume=3\nname=Pip\nthis is not a database\n", "stray log"},
        {"random", randomBytes, ""},
        {"truncated", real.substr(0, real.size() / 2), ""},
        {"header_only", real.substr(0, 100), ""},
        {"other_layout", otherLayout, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = PathOf(std::string(c.name) + ".db");
        std::string moved = path + ".corrupt-" + STAMP;
        WriteBytes(path, c.bytes);
        if (!c.wal.empty()) WriteBytes(path + "-wal", c.wal);

        LogCapture capture(log_);
        {
            PrefStore store(log_, path, FixedNow);
            // ASSERT, because the next line takes the last entry, and there is none when nothing
            // was logged.
            ASSERT_EQ(CountLevel(capture, LogLevel::Error), 1);
            const std::string& line = capture.Entries().back().text;
            EXPECT_NE(line.find(path + " is unreadable ("), std::string::npos) << line;
            EXPECT_NE(line.find("moved it to " + moved), std::string::npos) << line;
            EXPECT_EQ(ReadBytes(moved), c.bytes);
            if (!c.wal.empty()) {
                EXPECT_EQ(ReadBytes(moved + "-wal"), c.wal);
            }

            // key1 is a row of the real store, so in the truncated case its absence shows that the
            // replacement starts empty instead of keeping what could still be read.
            EXPECT_FALSE(store.HasKey("key1"));
            store.SetInt("fresh", 1);
            EXPECT_TRUE(store.Save());
        }
        PrefStore again(log_, path);
        EXPECT_EQ(again.GetInt("fresh"), 1);
        // The capture spans both openings, so a count still at 1 means that the replacement opened
        // without being moved aside in turn.
        EXPECT_EQ(CountLevel(capture, LogLevel::Error), 1);
        EXPECT_EQ(ReadBytes(moved), c.bytes);
    }
}

TEST_F(PrefStoreTest, MovingAsideNeverReplacesEarlierCopies) {
    std::string path = PathOf("prefs.db");
    const std::string first = path + ".corrupt-" + STAMP;
    WriteBytes(first, "first");
    // The name ending in -2 is free itself, but its -wal name is taken. Moving there would pair
    // this log with the wrong database, so the store has to go on to -3.
    WriteBytes(first + "-2-wal", "second's log");
    WriteBytes(path, "garbage");
    LogCapture capture(log_);
    PrefStore store(log_, path, FixedNow);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "moved it to " + first + "-3"));
    EXPECT_EQ(ReadBytes(first), "first");
    EXPECT_EQ(ReadBytes(first + "-2-wal"), "second's log");
    EXPECT_FALSE(fs::exists(first + "-2"));
    EXPECT_EQ(ReadBytes(first + "-3"), "garbage");
}

TEST_F(PrefStoreTest, BadRowsAreSkippedWithAWarning) {
    std::string path = PathOf("prefs.db");
    {
        PrefStore store(log_, path);
        store.SetInt("good", 1);
        store.SetString("text", "kept");
        ASSERT_TRUE(store.Save());
    }
    // The columns are key, kind, integer and text, with kind 0 for integers and 1 for texts. Two
    // rows have a kind that is neither (7 and 9), two lack the value their kind calls for, and
    // 1099511627776 is 2 to the 40th, too large for a 32-bit int. The last key contains a line
    // feed.
    ExecOnFile(path,
               "INSERT INTO prefs VALUES('unknown', 7, 1, NULL);"
               "INSERT INTO prefs VALUES('nullint', 0, NULL, 'x');"
               "INSERT INTO prefs VALUES('nulltext', 1, 5, NULL);"
               "INSERT INTO prefs VALUES('huge', 0, 1099511627776, NULL);"
               "INSERT INTO prefs VALUES('odd' || char(10) || 'key', 9, NULL, NULL);");
    LogCapture capture(log_);
    PrefStore store(log_, path);
    EXPECT_EQ(store.GetInt("good"), 1);
    EXPECT_EQ(store.GetString("text"), "kept");
    // The line feed has to be logged as the four characters \x0a, so that a key cannot break a log
    // line in two.
    for (const char* key : {"'unknown'", "'nullint'", "'nulltext'", "'huge'", "'odd\\x0akey'"}) {
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, key)) << key;
    }
    EXPECT_EQ(CountLevel(capture, LogLevel::Warning), 5);
    EXPECT_EQ(CountLevel(capture, LogLevel::Error), 0);
    EXPECT_FALSE(store.HasKey("unknown"));
    EXPECT_FALSE(store.HasKey("huge"));
    EXPECT_TRUE(store.Save());
}

TEST_F(PrefStoreTest, FailedSaveRollsBackAndKeepsMemory) {
    const std::string secret = "tok-9f8e7d6c";
    std::string path = PathOf("prefs.db");
    PrefStore store(log_, path);
    store.SetString("token", secret);
    ASSERT_TRUE(store.Save());

    // The save deletes every row first, then fails on the second insert.
    ExecOnFile(path,
               "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'b' "
               "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    // The trigger refuses b, so when the save fails the old rows are already deleted and a is
    // already inserted. The rollback must undo both.
    store.SetInt("a", 1);
    store.SetString("b", secret + "-2");
    LogCapture capture(log_);
    EXPECT_FALSE(store.Save());
    ASSERT_EQ(CountLevel(capture, LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, path));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "refused by the test"));
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(store.GetString("b"), secret + "-2");
    {
        // Read back through a new store: token is there and a is not, so neither the delete nor
        // the insert was kept.
        PrefStore onDisk(log_, path);
        EXPECT_EQ(onDisk.GetString("token"), secret);
        EXPECT_FALSE(onDisk.HasKey("a"));
    }
    // With the trigger gone, the same store saves what it kept in memory, without the values being
    // set again.
    ExecOnFile(path, "DROP TRIGGER refuse");
    EXPECT_TRUE(store.Save());
    // Messages may name the file and the SQL error but no stored value. The text of b begins with
    // secret too, so one search covers both.
    for (const LogEntry& e : capture.Entries()) EXPECT_EQ(e.text.find(secret), std::string::npos);
}

TEST_F(PrefStoreTest, UnreachableFileLeavesItAloneAndKeepsMemory) {
    WriteBytes(PathOf("plain_file"), "not a folder");
    fs::create_directory(PathOf("a_folder"));
    // The first path has a plain file where its parent folder should be; the second is itself a
    // folder. Neither is a damaged database, so nothing may be moved aside.
    for (const std::string& path : {PathOf("plain_file/prefs.db"), PathOf("a_folder")}) {
        SCOPED_TRACE(path);
        LogCapture capture(log_);
        PrefStore store(log_, path);
        EXPECT_EQ(CountLevel(capture, LogLevel::Error), 1);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, path));
        store.SetInt("a", 1);
        EXPECT_EQ(store.GetInt("a"), 1);
        // Unlike a store made without a path, whose Save returns true, this one was given a file
        // and has to report that it cannot write it.
        EXPECT_FALSE(store.Save());
        // Reported once, when it failed to open.
        EXPECT_EQ(CountLevel(capture, LogLevel::Error), 1);
    }
    EXPECT_EQ(ReadBytes(PathOf("plain_file")), "not a folder");
    EXPECT_TRUE(fs::is_directory(PathOf("a_folder")));
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_FALSE(e.path().filename().string().starts_with("a_folder.corrupt")) << e.path();
}

constexpr int CRASH_KEYS = 200;

std::string CrashKey(int i) {
    return "key" + std::to_string(i);
}

// Writes generation g to every key: even keys as integers, odd keys as texts.
void WriteGeneration(PrefStore& store, int g) {
    for (int i = 0; i < CRASH_KEYS; ++i) {
        if (i % 2 == 0) {
            store.SetInt(CrashKey(i), g);
        } else {
            store.SetString(CrashKey(i), "gen-" + std::to_string(g));
        }
    }
}

// The generation every key holds, or -1 (with a failure) when they differ or some are missing.
int ReadGeneration(const PrefStore& store) {
    // Key 0 sets the generation the others are compared with. If it is missing, g is -1 and other
    // missing even keys compare equal, but the missing odd keys do not read "gen--1", so an empty
    // store still counts as mixed.
    int g = store.GetInt(CrashKey(0), -1);
    int mixed = 0;
    for (int i = 0; i < CRASH_KEYS; ++i) {
        bool same = i % 2 == 0 ? store.GetInt(CrashKey(i), -1) == g
                               : store.GetString(CrashKey(i)) == "gen-" + std::to_string(g);
        mixed += !same;
    }
    EXPECT_EQ(mixed, 0) << "keys not at generation " << g;
    return mixed == 0 ? g : -1;
}

// The child: saves generation after generation until it is killed. Tells the parent through
// readyFd once its first save is on disk. Never returns.
[[noreturn]] void SaveUntilKilled(const std::string& path, int readyFd) {
    Log log;
    PrefStore store(log, path);
    // Goes on from the generation on disk, so the numbers rise from round to round.
    int g = store.GetInt(CrashKey(0), 0) + 1;
    // Limits the child's life in case the parent ends without killing it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool told = false;
    while (std::chrono::steady_clock::now() < deadline) {
        WriteGeneration(store, g);
        // _exit skips destructors and the exit handlers copied from the parent's test process.
        // Code 2 means a failed save and 3 a passed deadline, which the parent shows in its status
        // message.
        if (!store.Save()) ::_exit(2);
        if (!told) {
            told = ::write(readyFd, "x", 1) == 1;
        }
        ++g;
    }
    ::_exit(3);
}

TEST_F(PrefStoreTest, KilledSaveLeavesOldOrNewValues) {
    std::string path = PathOf("crash.db");
    {
        // This store is gone before the first fork, because an SQLite connection must not be
        // carried into a child process.
        PrefStore store(log_, path);
        WriteGeneration(store, 0);
        ASSERT_TRUE(store.Save());
    }
    // A new seed in each run varies the moment of the kill; the trace prints it when a check
    // fails.
    unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    int lastGeneration = 0;
    for (int round = 0; round < 5; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            SaveUntilKilled(path, fds[1]);
        }
        ::close(fds[1]);
        // With the parent's write end closed, the read below returns 0 if the child dies before
        // its first save; otherwise it would wait forever. A further delay of 0 to 19,999
        // microseconds then lets the kill land at different points of a save.
        char ready = 0;
        bool started = ::read(fds[0], &ready, 1) == 1;
        ::close(fds[0]);
        ::usleep(static_cast<useconds_t>(rng() % 20000));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Wait before checking the round: the child is then reaped even if a check fails, and it
        // no longer uses the file when the store reopens it.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(started) << "the child failed before its first save";
        // A child that ended by itself was not interrupted, so its round would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        LogCapture capture(log_);
        PrefStore store(log_, path);
        EXPECT_TRUE(capture.Entries().empty());
        // If the kill hits while generation 5 is being saved, the keys must read all 4 or all 5,
        // and the next child begins at 5 or 6.
        int g = ReadGeneration(store);
        // The child's first save of this round finished before it was killed.
        EXPECT_GT(g, lastGeneration) << "round " << round;
        lastGeneration = g;
    }
}

}  // namespace
}  // namespace platform
