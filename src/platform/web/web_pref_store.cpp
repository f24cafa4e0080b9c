// The preference store of the browser build: the same store as the desktop's, kept under one key
// of the page's local storage as a JSON text (an object of keys to integers and texts) instead
// of in a database file. A text that cannot be read as a store is moved aside to
// "<key>.corrupt-<UTC time>", as the desktop moves a damaged file aside.
#include <cstdlib>
#include <ctime>
#include <utility>

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include "platform/pref_store.h"
#include "platform/web/web_services.h"

namespace platform {

namespace {

// clang-format off
// The text under key, in memory the caller frees; 0 when there is none.
EM_JS(char*, hw_storage_get, (const char* key), {
    var text = null;
    try { text = window.localStorage.getItem(UTF8ToString(key)); } catch (e) { return 0; }
    if (text === null) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// 1 when the text was stored, 0 when the browser refused (no storage, or it is full).
EM_JS(int, hw_storage_set, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

std::string UtcStamp(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

// The desktop's database connection has no counterpart here.
struct PrefStore::Db {};

PrefStore::PrefStore(Log& log, std::string path, std::function<std::time_t()> now)
    : log_(log), path_(std::move(path)), now_(std::move(now)) {
    if (!path_.empty()) Open();
}

PrefStore::~PrefStore() = default;

bool PrefStore::Save() {
    if (path_.empty()) return true;
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) {
            j[key] = *i;
        } else {
            j[key] = std::get<std::string>(value);
        }
    }
    const std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (hw_storage_set(web::StorageKey(path_).c_str(), text.c_str())) return true;
    log_.Error("Could not save preference store " + path_ +
               " (the browser's local storage refused it); the values are kept in memory only");
    return false;
}

void PrefStore::Open() {
    const std::string key = web::StorageKey(path_);
    char* stored = hw_storage_get(key.c_str());
    if (!stored) return;  // a first visit: an empty store
    const std::string text = stored;
    std::free(stored);
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.value().is_number_integer()) {
                values_[it.key()] = it.value().get<int>();
            } else if (it.value().is_string()) {
                values_[it.key()] = it.value().get<std::string>();
            }
        }
        return;
    }
    const std::time_t t = now_ ? now_() : std::time(nullptr);
    const std::string movedTo = key + ".corrupt-" + UtcStamp(t);
    hw_storage_set(movedTo.c_str(), text.c_str());
    hw_storage_set(key.c_str(), "{}");
    log_.Error("Preference store " + path_ + " is unreadable (no JSON object); moved it to " +
               movedTo + " and starting with defaults");
}

}  // namespace platform
