// The store's keys and values in memory, the same in every build; how they are kept between runs
// is each platform's (pref_store.cpp: a database file; the browser's local storage).
#include <string>

#include "platform/pref_store.h"

namespace platform {

int PrefStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

void PrefStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
}

std::string PrefStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

void PrefStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
}

bool PrefStore::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void PrefStore::DeleteKey(const std::string& key) {
    values_.erase(key);
}

void PrefStore::DeleteAll() {
    values_.clear();
}

}  // namespace platform
