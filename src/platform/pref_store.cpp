#include "platform/pref_store.h"

#include <cerrno>
#include <climits>
#include <cstdio>  // Required for: renameat2(), RENAME_NOREPLACE
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include <fcntl.h>  // Required for: AT_FDCWD [Used in MoveNoReplace()]
#include <sqlite3.h>
#include <unistd.h>  // Required for: link(), unlink() [Used in MoveNoReplace()]

namespace platform {

namespace {

// Version of the table layout below, kept in PRAGMA user_version.
constexpr int SCHEMA_VERSION = 1;
constexpr int KIND_INT = 0;
constexpr int KIND_TEXT = 1;
// How long a write waits for another connection to let go of the file.
constexpr int BUSY_TIMEOUT_MS = 2000;
// The companion files SQLite keeps next to a database; they travel with it when it is moved.
constexpr const char* COMPANION_SUFFIXES[] = {"-wal", "-shm", "-journal"};

// The table and its version in one transaction, so a crash cannot leave a table without a version.
// The version written here is SCHEMA_VERSION.
constexpr const char* CREATE_SQL =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT);"
    "PRAGMA user_version = 1;"
    "COMMIT";

// A key as it may appear in a log line: quoted, with control characters escaped so that a key read
// from a damaged file cannot break the line apart.
std::string QuoteKey(const std::string& key) {
    std::string out = "'";
    for (unsigned char c : key) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "'";
}

// One line of text from a (possibly multi-line) SQLite message.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

bool IsUnreadable(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Renames from to to, failing with EEXIST rather than replacing an existing file.
bool MoveNoReplace(const std::string& from, const std::string& to, int& err) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    err = errno;
    if (err != EINVAL && err != ENOSYS) return false;
    // The file system cannot refuse to replace; a hard link can, and is then unlinked.
    if (::link(from.c_str(), to.c_str()) != 0) {
        err = errno;
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() !=
           std::filesystem::file_type::not_found;
}

}  // namespace

// The open database and the statements Save() runs, prepared once.
struct PrefStore::Db {
    sqlite3* handle = nullptr;
    sqlite3_stmt* select = nullptr;  // only while loading
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* clear = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    ~Db() {
        for (sqlite3_stmt* s : {select, begin, clear, insert, commit, rollback})
            sqlite3_finalize(s);
        sqlite3_close(handle);
    }

    std::string Message() const { return OneLine(sqlite3_errmsg(handle)); }

    // Runs one statement that returns no rows of interest.
    int Exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }

    // Runs a prepared statement that returns no rows and makes it ready for the next use.
    int Run(sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_ROW ? SQLITE_DONE : rc;
    }

    // Reads the single integer a query such as a PRAGMA returns.
    std::optional<int> QueryInt(const char* sql, int& rc) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr);
        std::optional<int> result;
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                result = sqlite3_column_int(stmt, 0);
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(stmt);
        return result;
    }
};

PrefStore::PrefStore(Log& log, std::string path, std::function<std::time_t()> now)
    : log_(log), path_(std::move(path)), now_(std::move(now)) {
    if (!path_.empty()) Open();
}

PrefStore::~PrefStore() = default;

bool PrefStore::Save() {
    if (path_.empty()) return true;
    if (!db_) {
        if (openFailed_) return false;  // reported when it failed to open
        log_.Error("Could not save preference store " + path_ +
                   " (the file is not open); the values are kept in memory only");
        return false;
    }
    Db& db = *db_;
    int rc = db.Run(db.begin);
    if (rc == SQLITE_DONE) rc = db.Run(db.clear);
    for (auto it = values_.begin(); rc == SQLITE_DONE && it != values_.end(); ++it) {
        const std::string& key = it->first;
        sqlite3_bind_text(db.insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const int* i = std::get_if<int>(&it->second)) {
            sqlite3_bind_int(db.insert, 2, KIND_INT);
            sqlite3_bind_int(db.insert, 3, *i);
            sqlite3_bind_null(db.insert, 4);
        } else {
            const std::string& s = std::get<std::string>(it->second);
            sqlite3_bind_int(db.insert, 2, KIND_TEXT);
            sqlite3_bind_null(db.insert, 3);
            sqlite3_bind_text(db.insert, 4, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        rc = db.Run(db.insert);
        sqlite3_clear_bindings(db.insert);
    }
    if (rc == SQLITE_DONE) rc = db.Run(db.commit);
    if (rc == SQLITE_DONE) return true;

    // Take the message before the rollback replaces it.
    std::string message = db.Message();
    if (!sqlite3_get_autocommit(db.handle)) db.Run(db.rollback);
    log_.Error("Could not save preference store " + path_ + " (" + message +
               "); the file keeps its previous values");
    return false;
}

void PrefStore::Open() {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) {
        log_.Error("Could not create the folder of preference store " + path_ + " (" +
                   ec.message() + "); the values are kept in memory only");
        openFailed_ = true;
        return;
    }

    for (int attempt = 0; attempt < 2; ++attempt) {
        std::optional<OpenFailure> failure;
        db_ = std::make_unique<Db>();
        int rc = sqlite3_open_v2(path_.c_str(), &db_->handle,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            failure = OpenFailure{false, db_->handle ? db_->Message() : sqlite3_errstr(rc)};
        } else {
            failure = Load();
        }
        if (!failure) return;

        values_.clear();
        db_.reset();
        if (!failure->unreadable || attempt > 0) {
            log_.Error("Could not open preference store " + path_ + " (" + failure->reason +
                       "); the values are kept in memory only");
            openFailed_ = true;
            return;
        }
        std::string movedTo;
        std::string moveError = MoveAside(movedTo);
        if (!moveError.empty()) {
            log_.Error("Preference store " + path_ + " is unreadable (" + failure->reason +
                       ") and could not be moved aside (" + moveError +
                       "); the values are kept in memory only");
            openFailed_ = true;
            return;
        }
        log_.Error("Preference store " + path_ + " is unreadable (" + failure->reason +
                   "); moved it to " + movedTo + " and starting with defaults");
    }
}

std::optional<PrefStore::OpenFailure> PrefStore::Load() {
    Db& db = *db_;
    sqlite3_busy_timeout(db.handle, BUSY_TIMEOUT_MS);
    sqlite3_extended_result_codes(db.handle, 1);
    // While the file is being checked, closing must not fold a write-ahead log into a file that
    // may turn out to be damaged: it is moved aside exactly as it was found.
    sqlite3_db_config(db.handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto fail = [&](int rc, std::string reason = "") {
        if (reason.empty()) reason = db.Message();
        return OpenFailure{IsUnreadable(rc), std::move(reason)};
    };

    // quick_check is the first read of the file, so a file that is no database stops here.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db.handle, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    std::string checkResult;
    if (rc == SQLITE_ROW && sqlite3_column_text(check, 0)) {
        checkResult = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return fail(rc);
    if (checkResult != "ok") return OpenFailure{true, OneLine(checkResult)};

    std::optional<int> version = db.QueryInt("PRAGMA user_version", rc);
    if (!version) return fail(rc);
    std::optional<int> tables = db.QueryInt("SELECT count(*) FROM sqlite_schema", rc);
    if (!tables) return fail(rc);
    if (*version == 0 && *tables != 0) {
        return OpenFailure{true, "it holds other tables and no preference table"};
    }
    if (*version != 0 && *version != SCHEMA_VERSION) {
        return OpenFailure{true, "unknown layout version " + std::to_string(*version)};
    }

    if (*version == SCHEMA_VERSION) {
        rc = sqlite3_prepare_v2(db.handle, "SELECT key, kind, ivalue, svalue FROM prefs", -1,
                                &db.select, nullptr);
        // A missing table or other columns: not a layout this build reads.
        if (rc != SQLITE_OK) return OpenFailure{rc != SQLITE_NOMEM, db.Message()};
        while ((rc = sqlite3_step(db.select)) == SQLITE_ROW) LoadRow();
        sqlite3_finalize(db.select);
        db.select = nullptr;
        if (rc != SQLITE_DONE) return fail(rc);
    }

    // WAL with synchronous=NORMAL: a commit is atomic and survives the process being killed at
    // any point; only a power cut may lose the last few commits, and then the file still holds a
    // complete earlier set of values. It also makes a commit cheap (no sync per save).
    rc = db.Exec("PRAGMA journal_mode=WAL");
    if (rc == SQLITE_OK) rc = db.Exec("PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_OK && *version == 0) {
        rc = db.Exec(CREATE_SQL);
        if (rc != SQLITE_OK) {
            std::string reason = db.Message();
            db.Exec("ROLLBACK");
            return fail(rc, reason);
        }
    }
    if (rc != SQLITE_OK) return fail(rc);

    auto prepare = [&](const char* sql, sqlite3_stmt*& stmt) {
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db.handle, sql, -1, &stmt, nullptr);
    };
    prepare("BEGIN IMMEDIATE", db.begin);
    prepare("DELETE FROM prefs", db.clear);
    prepare("INSERT INTO prefs(key, kind, ivalue, svalue) VALUES(?1, ?2, ?3, ?4)", db.insert);
    prepare("COMMIT", db.commit);
    prepare("ROLLBACK", db.rollback);
    if (rc != SQLITE_OK) return fail(rc);

    sqlite3_db_config(db.handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return std::nullopt;
}

void PrefStore::LoadRow() {
    sqlite3_stmt* row = db_->select;
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
        log_.Warning("Preference store " + path_ + ": skipped a row without a text key");
        return;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(row, 0)));
    auto skip = [&](const std::string& why) {
        log_.Warning("Preference store " + path_ + ": skipped key " + QuoteKey(key) + " (" + why +
                     ")");
    };
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return skip("its kind is not an integer");
    sqlite3_int64 kind = sqlite3_column_int64(row, 1);
    if (kind == KIND_INT) {
        if (sqlite3_column_type(row, 2) != SQLITE_INTEGER) return skip("no integer value");
        sqlite3_int64 value = sqlite3_column_int64(row, 2);
        if (value < INT_MIN || value > INT_MAX) return skip("integer out of range");
        values_[key] = static_cast<int>(value);
    } else if (kind == KIND_TEXT) {
        if (sqlite3_column_type(row, 3) != SQLITE_TEXT) return skip("no text value");
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 3));
        values_[key] = std::string(text, static_cast<size_t>(sqlite3_column_bytes(row, 3)));
    } else {
        skip("unknown kind " + std::to_string(kind));
    }
}

std::string PrefStore::MoveAside(std::string& movedTo) {
    const std::time_t now = now_ ? now_() : std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    for (int n = 1; n < 10000; ++n) {
        // A second copy within the same second gets a number after the time.
        std::string target =
            path_ + ".corrupt-" + stamp + (n > 1 ? "-" + std::to_string(n) : std::string());
        bool taken = Exists(target);
        for (const char* suffix : COMPANION_SUFFIXES) taken = taken || Exists(target + suffix);
        if (taken) continue;
        int err = 0;
        if (!MoveNoReplace(path_, target, err)) {
            if (err == EEXIST) continue;
            return ErrnoText(err);
        }
        movedTo = target;
        for (const char* suffix : COMPANION_SUFFIXES) {
            if (!Exists(path_ + suffix)) continue;
            if (!MoveNoReplace(path_ + suffix, target + suffix, err)) {
                log_.Warning("Could not move " + path_ + suffix + " aside (" + ErrnoText(err) +
                             ")");
            }
        }
        return "";
    }
    return "no free name for the damaged file";
}

}  // namespace platform
