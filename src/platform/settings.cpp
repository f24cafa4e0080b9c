/*
 * Loads, checks and writes the game's settings, and builds the folders and store address that go
 * with them. LoadSettingsFile reads a file and passes its text to ParseSettings, which starts from
 * the defaults and takes over a value only when its check accepts it; a missing file is first
 * written from the defaults. One table ties each key to its member and check, and both reading and
 * writing walk it. Loading returns a Settings by value and leaves the device's copy, reached
 * through CurrentSettings, untouched.
 */
#include "platform/settings.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>  // Required for: getenv() [Used in UserConfigFolder(), UserDataFolder()]
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>  // Required for: link(), unlink(), getpid() [Used in CreateWithDefaults()]

#include "platform/device_static.h"

namespace platform {

namespace {

// The device's copy; a fresh device starts at the defaults.
DeviceStatic<Settings> currentSettings;

// A settings file is a few hundred bytes; anything this large is no settings file.
constexpr std::uintmax_t MAX_FILE_BYTES = 64 * 1024;
// Longest address or identifier accepted.
constexpr size_t MAX_TEXT = 512;

// One setting: its key in the file, the member it fills, its check and the form the check wants
// (for the error line).
struct Entry {
    const char* key;
    std::string Settings::*member;
    bool (*check)(std::string_view);
    const char* form;
};

// A new setting needs a row here to be read or written: ParseSettings counts a key without one as
// unknown, and SettingsToJson leaves it out. The row order is the order of the keys in a written
// file.
const Entry ENTRIES[] = {
    {"advertisingAppKey", &Settings::advertisingAppKey, IsAdvertisingAppKey,
     "9 lower-case hexadecimal digits"},
    {"storeAddress", &Settings::storeAddress, IsStoreAddress, "an http(s) address without a path"},
    {"packageIdentifier", &Settings::packageIdentifier, IsPackageIdentifier,
     "a dotted identifier such as com.studio.game"},
    {"studioWebPage", &Settings::studioWebPage, IsWebAddress, "an http(s) address"},
    {"storeDeveloperPage", &Settings::storeDeveloperPage, IsWebAddress, "an http(s) address"},
    {"privacyPage", &Settings::privacyPage, IsWebAddress, "an http(s) address"},
    {"portalHomePage", &Settings::portalHomePage, IsWebAddress, "an http(s) address"},
    {"accountServiceHomePage", &Settings::accountServiceHomePage, IsWebAddress,
     "an http(s) address"},
    {"roomService", &Settings::roomService, IsRoomServiceAddress, "HOST:PORT"},
};

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}
bool IsAlnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// A host name (labels of letters, digits and inner hyphens) or a dotted IPv4 address.
bool IsHost(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    size_t start = 0;
    // The bound is <= so that an empty last label is still seen. For "a.b" start goes 0, 2, 4 and
    // the loop ends; for "a." it reaches 2, equal to the size, and the empty label there is
    // refused.
    while (start <= host.size()) {
        size_t end = host.find('.', start);
        if (end == std::string_view::npos) end = host.size();
        std::string_view label = host.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
            return false;
        }
        for (char c : label) {
            if (!IsAlnum(c) && c != '-') return false;
        }
        start = end + 1;
    }
    return true;
}

bool IsPort(std::string_view port) {
    // Five digits at most keep value at 99999 or less, so the sum cannot overflow; the range test
    // then refuses 0 and 65536. Leading zeros pass: "00080" counts as 80.
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

// HOST or HOST:PORT.
bool IsAuthority(std::string_view authority) {
    const size_t colon = authority.rfind(':');
    if (colon == std::string_view::npos) return IsHost(authority);
    return IsHost(authority.substr(0, colon)) && IsPort(authority.substr(colon + 1));
}

// Splits "http(s)://authority rest" into its authority and the rest; false for another scheme.
bool SplitAddress(std::string_view text, std::string_view& authority, std::string_view& rest) {
    std::string_view after;
    if (text.starts_with("https://")) {
        after = text.substr(8);
    } else if (text.starts_with("http://")) {
        after = text.substr(7);
    } else {
        return false;
    }
    // With "host:80/x?y" left after the scheme, the authority becomes "host:80" and rest "/x?y".
    // Without any of these characters end is npos, and substr takes everything as the authority.
    // Both views point into text, so they last no longer than it does.
    const size_t end = after.find_first_of("/?#");
    authority = after.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : after.substr(end);
    return true;
}

// The characters of a path, query and fragment that are safe for any way of opening an address:
// letters, digits, "-._~:/?#@&=+,%" and "%" only before two hexadecimal digits. No quotes, spaces,
// shell or markup characters.
bool IsSafeAddressTail(std::string_view rest) {
    static constexpr std::string_view ALLOWED = "-._~:/?#@&=+,%";
    for (size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (IsAlnum(c)) continue;
        if (ALLOWED.find(c) == std::string_view::npos) return false;
        if (c == '%') {
            // Needs two more characters after the '%': "%4" at the end is refused, while in "%41"
            // i + 2 is 2, below the size of 3. The loop then visits the two digits as ordinary
            // characters.
            if (i + 2 >= rest.size() || !std::isxdigit(static_cast<unsigned char>(rest[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
                return false;
            }
        }
    }
    return true;
}

// Percent-encodes everything but the unreserved characters.
std::string EncodeQueryValue(std::string_view value) {
    std::string out;
    for (unsigned char c : value) {
        if (IsAlnum(static_cast<char>(c)) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            static constexpr char HEX[] = "0123456789ABCDEF";
            out += '%';
            // The two halves of the byte, high one first: a space, 0x20, gives "%20" and '/',
            // 0x2F, gives "%2F".
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

// "<env>/homeward" when the variable holds an absolute folder, else "<home>/<fallback>/homeward"
// when HOME does, else empty.
std::string FolderFrom(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // An unset, empty or relative value falls through to HOME, so the result does not depend on
    // the working folder.
    if (value && value[0] == '/') return (std::filesystem::path(value) / "homeward").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
        return (std::filesystem::path(home) / fallback / "homeward").string();
    }
    return "";
}

// Writes the defaults to a new file at path without ever replacing one that appeared meanwhile:
// the text goes to a temporary file first, which is then linked into place.
bool CreateWithDefaults(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        error = "cannot create " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    // Kept in the target's own folder, since a hard link cannot cross file systems; the process id
    // keeps two running games from sharing one temporary file.
    const std::filesystem::path temp =
        path.string() + ".new-" + std::to_string(static_cast<long>(getpid()));
    {
        std::ofstream out(temp, std::ios::trunc);
        out << SettingsToJson(Settings{});
        // Flushed before the test so that a write error, such as a full disk, shows in the
        // stream's state. The block's end closes the file before it is linked.
        out.flush();
        if (!out) {
            error = "cannot write " + temp.string();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // link fails with EEXIST when path exists, where a rename would replace the file.
    const bool linked = link(temp.c_str(), path.c_str()) == 0;
    // Saved at once, because removing the temporary file may change errno.
    const int linkError = errno;
    std::filesystem::remove(temp, ec);
    // A file that appeared meanwhile counts as success and stays as it is.
    if (!linked && linkError != EEXIST) {
        error = "cannot create " + path.string() + ": " + std::strerror(linkError);
        return false;
    }
    return true;
}

}  // namespace

Settings& CurrentSettings() {
    return currentSettings.Get();
}

std::string StorePageOfApp(std::string_view storeAddress, std::string_view packageIdentifier) {
    // Trailing slashes go first, as IsStoreAddress accepts one and the path appended below starts
    // with its own.
    std::string base(storeAddress);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/store/apps/details?id=" + EncodeQueryValue(packageIdentifier);
}

bool IsAdvertisingAppKey(std::string_view text) {
    if (text.size() != 9) return false;
    for (char c : text) {
        if (!IsLowerHex(c)) return false;
    }
    return true;
}

// LONGEST counts input bytes, and an escaped byte takes four characters, so the result has at most
// 120 * 4 + 3 = 483. Backslash and quote are escaped too, which keeps the escapes unambiguous.
std::string PrintableAddress(const std::string& text) {
    constexpr size_t LONGEST = 120;
    std::string out;
    for (size_t i = 0; i < text.size() && i < LONGEST; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    if (text.size() > LONGEST) out += "...";
    return out;
}

bool IsWebAddress(std::string_view text) {
    std::string_view authority, rest;
    return text.size() <= MAX_TEXT && SplitAddress(text, authority, rest) &&
           IsAuthority(authority) && IsSafeAddressTail(rest);
}

bool IsStoreAddress(std::string_view text) {
    std::string_view authority, rest;
    return text.size() <= MAX_TEXT && SplitAddress(text, authority, rest) &&
           IsAuthority(authority) && (rest.empty() || rest == "/");
}

bool IsPackageIdentifier(std::string_view text) {
    if (text.empty() || text.size() > 100) return false;
    int names = 0;
    size_t start = 0;
    // Walks the dots as IsHost does, so a trailing dot gives an empty name and is refused.
    // "com.game" has two names and passes; "game" has one and does not.
    while (start <= text.size()) {
        size_t end = text.find('.', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view name = text.substr(start, end - start);
        if (name.empty() || !std::isalpha(static_cast<unsigned char>(name.front()))) return false;
        for (char c : name) {
            if (!IsAlnum(c) && c != '_') return false;
        }
        ++names;
        start = end + 1;
    }
    return names >= 2;
}

bool IsRoomServiceAddress(std::string_view text) {
    const size_t colon = text.rfind(':');
    return colon != std::string_view::npos && IsHost(text.substr(0, colon)) &&
           IsPort(text.substr(colon + 1));
}

std::string UserConfigFolder() {
    return FolderFrom("XDG_CONFIG_HOME", ".config");
}

std::string UserDataFolder() {
    return FolderFrom("XDG_DATA_HOME", ".local/share");
}

std::string SettingsFilePath() {
    const std::string folder = UserConfigFolder();
    // An empty folder must stay empty here; joined with the file name it would give a path
    // relative to the working folder.
    return folder.empty() ? "" : (std::filesystem::path(folder) / "settings.json").string();
}

Settings ParseSettings(std::string_view text, const std::string& source, Log& log) {
    Settings settings;
    // The last argument turns exceptions off: broken JSON comes back as a discarded value, tested
    // next.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log.Error("Settings: " + source + " is not a JSON object of settings; using the defaults");
        return settings;
    }
    std::string wrong;
    for (const Entry& e : ENTRIES) {
        auto it = j.find(e.key);
        if (it == j.end()) continue;
        // is_string comes first because get_ref throws on a value of another type.
        if (it->is_string() && e.check(it->get_ref<const std::string&>())) {
            settings.*e.member = it->get<std::string>();
        } else {
            // Collects the key and the expected form, so that one error line covers all wrong
            // values without showing them.
            wrong += std::string(wrong.empty() ? "" : ", ") + e.key + " (" + e.form + ")";
        }
    }
    if (!wrong.empty()) {
        log.Error("Settings: " + source + " has values of the wrong form: " + wrong +
                  "; using their defaults");
    }
    int unknown = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const Entry& e : ENTRIES) known = known || it.key() == e.key;
        if (!known) ++unknown;
    }
    if (unknown > 0) {
        log.Warning("Settings: " + source + " has " + std::to_string(unknown) +
                    " unknown entries; they are ignored");
    }
    return settings;
}

std::string SettingsToJson(const Settings& settings) {
    nlohmann::ordered_json j;
    for (const Entry& e : ENTRIES) j[e.key] = settings.*e.member;
    return j.dump(2) + "\n";
}

Settings LoadSettingsFile(const std::string& path, Log& log) {
    if (path.empty()) {
        log.Warning("Settings: no configuration folder (HOME is not set); using the defaults");
        return Settings{};
    }
    const std::filesystem::path file(path);
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // Tested before ec, which a missing file may set as well.
    if (status.type() == std::filesystem::file_type::not_found) {
        std::string error;
        if (CreateWithDefaults(file, error)) {
            log.Info("Settings: wrote the defaults to " + path);
        } else {
            log.Warning("Settings: " + error + "; using the defaults");
        }
        return Settings{};
    }
    if (ec || status.type() != std::filesystem::file_type::regular) {
        log.Error("Settings: " + path + " is not a readable file; using the defaults");
        return Settings{};
    }
    // Checked first, so that an oversized file is not read into memory.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > MAX_FILE_BYTES) {
        log.Error("Settings: " + path + " is too large to be a settings file; using the defaults");
        return Settings{};
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that could not be opened leaves the stream failed without end of file, and ends here.
    if (!in && !in.eof()) {
        log.Error("Settings: cannot read " + path + "; using the defaults");
        return Settings{};
    }
    return ParseSettings(text.str(), path, log);
}

}  // namespace platform
