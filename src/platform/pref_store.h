#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/log.h"

namespace platform {

// The key-value preference store: integers and texts under string keys. Reads and writes work on
// the values in memory; Save() writes them all to the file in one transaction, so a crash in the
// middle leaves either the old or the new values on disk, never a mix.
class PrefStore {
  public:
    // Opens the store kept in the file at path, or a store in memory only when path is empty.
    // A file that cannot be read as a store is reported on the log, moved aside as
    // "<file>.corrupt-<UTC time>" and replaced by an empty store; the game goes on with defaults.
    // now gives the time for that name (the system clock when empty).
    explicit PrefStore(Log& log, std::string path = "", std::function<std::time_t()> now = {});
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // The integer under key, or defaultValue when there is none or it holds a text.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    // Stores an integer under key, replacing any value of either kind.
    void SetInt(const std::string& key, int value);
    // The text under key, or defaultValue when there is none or it holds an integer.
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    // Stores a text under key, replacing any value of either kind.
    void SetString(const std::string& key, const std::string& value);
    // True when key holds a value of either kind.
    bool HasKey(const std::string& key) const;
    // Removes key and its value; the file changes on the next Save().
    void DeleteKey(const std::string& key);
    // Removes every value; the file changes on the next Save().
    void DeleteAll();
    // Writes every value to the file. Returns false (and logs why) when the write failed; the
    // values in memory are kept either way.
    bool Save();

    // The file behind the store; empty for a store in memory only.
    const std::string& Path() const { return path_; }

  private:
    using Value = std::variant<int, std::string>;
    struct Db;
    // Why a file could not be opened: it is no store we can read (and may be moved aside), or it
    // could not be reached at all (and is left alone).
    struct OpenFailure {
        bool unreadable;
        std::string reason;
    };

    void Open();
    std::optional<OpenFailure> Load();
    void LoadRow();
    std::string MoveAside(std::string& movedTo);

    Log& log_;
    std::string path_;
    std::map<std::string, Value> values_;
    std::unique_ptr<Db> db_;
    std::function<std::time_t()> now_;
    // True once a file that could not be opened has been reported (saves do not repeat it).
    bool openFailed_ = false;
};

}  // namespace platform
