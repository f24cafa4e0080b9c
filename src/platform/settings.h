#pragma once

#include <string>
#include <string_view>

#include "platform/log.h"

namespace platform {

class Device;

// The values the game reads from its settings file instead of building them in: the advertising
// key, the addresses it opens or connects to and the package identifier. A fresh device holds the
// defaults below until a file is applied.
struct Settings {
    static constexpr const char* DEFAULT_ADVERTISING_APP_KEY = "1f6a8c3d0";
    static constexpr const char* DEFAULT_STORE_ADDRESS = "https://store.homeward.example";
    static constexpr const char* DEFAULT_PACKAGE_IDENTIFIER = "com.homeward.board";
    static constexpr const char* DEFAULT_STUDIO_WEB_PAGE = "https://brenn.example/contact";
    static constexpr const char* DEFAULT_STORE_DEVELOPER_PAGE =
        "https://store.homeward.example/store/apps/developer?id=Homeward+Studio";
    static constexpr const char* DEFAULT_PRIVACY_PAGE = "https://homeward.example/privacy";
    static constexpr const char* DEFAULT_PORTAL_HOME_PAGE = "https://korvo.example/";
    static constexpr const char* DEFAULT_ACCOUNT_SERVICE_HOME_PAGE = "https://vessa.example/";
    static constexpr const char* DEFAULT_ROOM_SERVICE = "127.0.0.1:7777";

    // Identifies the app to the advertising service: 9 lower-case hexadecimal digits.
    std::string advertisingAppKey = DEFAULT_ADVERTISING_APP_KEY;
    // The app store's address: scheme and host (and port), no path.
    std::string storeAddress = DEFAULT_STORE_ADDRESS;
    // Reverse-domain name of the app, as the store and the preference keys know it.
    std::string packageIdentifier = DEFAULT_PACKAGE_IDENTIFIER;
    std::string studioWebPage = DEFAULT_STUDIO_WEB_PAGE;
    // The store's page listing the studio's apps.
    std::string storeDeveloperPage = DEFAULT_STORE_DEVELOPER_PAGE;
    std::string privacyPage = DEFAULT_PRIVACY_PAGE;
    std::string portalHomePage = DEFAULT_PORTAL_HOME_PAGE;
    std::string accountServiceHomePage = DEFAULT_ACCOUNT_SERVICE_HOME_PAGE;
    // The room service as HOST:PORT.
    std::string roomService = DEFAULT_ROOM_SERVICE;

    friend bool operator==(const Settings&, const Settings&) = default;
};

// The current device's settings.
Settings& CurrentSettings();

// The store page of an app: the store's address with path "/store/apps/details" and the query
// key "id" set to the package identifier.
std::string StorePageOfApp(std::string_view storeAddress, std::string_view packageIdentifier);

// The forms the settings must have.
bool IsAdvertisingAppKey(std::string_view text);
// An http(s) address with a host and only characters that are safe to hand to a browser.
bool IsWebAddress(std::string_view text);
// An address as it may be written to a log line: printable ASCII, the rest escaped, cut short.
std::string PrintableAddress(const std::string& text);
// An http(s) address of a host alone (a trailing "/" is allowed).
bool IsStoreAddress(std::string_view text);
// Dot-separated names of letters, digits and '_', each starting with a letter; at least two.
bool IsPackageIdentifier(std::string_view text);
// HOST:PORT with a host name or IPv4 address and a port 1..65535.
bool IsRoomServiceAddress(std::string_view text);

// The user's configuration folder for the game: $XDG_CONFIG_HOME/homeward, else
// ~/.config/homeward; empty when neither variable names an absolute folder.
std::string UserConfigFolder();
// The user's data folder for the game: $XDG_DATA_HOME/homeward, else ~/.local/share/homeward;
// empty when neither variable names an absolute folder.
std::string UserDataFolder();
// The settings file: settings.json in the configuration folder (empty when there is none).
std::string SettingsFilePath();

// Reads settings from JSON text. Every value of the wrong form, and the whole text when it is no
// JSON object, is reported on the log as one error line and replaced by its default; values are
// never written to the log. source names the text in those lines.
Settings ParseSettings(std::string_view text, const std::string& source, Log& log);
// The settings as the JSON text of a settings file.
std::string SettingsToJson(const Settings& settings);
// Reads the settings file at path. A missing file is created with the defaults; a file that cannot
// be read or parsed gets one error line and the defaults, and is left as it is. Never throws.
Settings LoadSettingsFile(const std::string& path, Log& log);

}  // namespace platform
