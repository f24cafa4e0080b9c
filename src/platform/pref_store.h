#pragma once

#include <map>
#include <memory>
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
    // A file that cannot be read as a store is reported on the log, moved aside and replaced by
    // an empty store; the game goes on with defaults.
    explicit PrefStore(Log& log, std::string path = "");
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes every value to the file. Returns false (and logs why) when the write failed; the
    // values in memory are kept either way.
    bool Save();

    const std::string& Path() const { return path_; }

private:
    using Value = std::variant<int, std::string>;
    struct Db;

    void Open();
    void Load();

    Log& log_;
    std::string path_;
    std::map<std::string, Value> values_;
    std::unique_ptr<Db> db_;
};

}  // namespace platform
