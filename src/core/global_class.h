#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/device_static.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "platform/settings.h"  // Required for: Settings [the addresses' defaults]

// Where the template's profile lives: in the portal's cloud storage or in the local store.
enum class Profile : int32_t { Online = 0, Local = 1 };

// The template's settings and progress record. Every field is one per device (the design's
// process-wide statics); the values below are those a fresh device starts with.
class GlobalClass {
  public:
    template <class T>
    using Field = platform::DeviceStatic<T>;

    static inline Field<std::string> GameName{"Graval"};
    // The addresses are settings: these defaults are replaced by the settings file's values at
    // start-up (ApplySettings).
    static inline Field<std::string> moreGamesAndroid{
        platform::Settings::DEFAULT_STORE_DEVELOPER_PAGE};
    static inline Field<std::string> privacyPolicy{platform::Settings::DEFAULT_PRIVACY_PAGE};
    static inline Field<std::string> moreGamesIos{""};
    static inline Field<bool> ispause{false};
    static inline Field<bool> isGameRunning{false};
    static inline Field<bool> enableInput{false};
    static inline Field<std::optional<std::string>> domainName{std::nullopt};
    static inline Field<std::string> GetGameLink{""};
    static inline Field<std::string> SponsorLinkMenu{""};
    static inline Field<std::string> SponsorLinkPreloader{""};
    static inline Field<std::string> SponsorLinkMoreGames{""};
    static inline Field<std::string> Vessa{platform::Settings::DEFAULT_ACCOUNT_SERVICE_HOME_PAGE};
    static inline Field<std::string> BrennLink{platform::Settings::DEFAULT_STUDIO_WEB_PAGE};
    static inline Field<bool> isHostedFromKorvo{false};
    static inline Field<int64_t> totalCredits{0};
    static inline Field<Profile> playerProfile{Profile::Online};
    static inline Field<bool> isDebug{false};
    static inline Field<bool> isTutorialActive{false};
    static inline Field<bool> isWide{false};
    static inline Field<std::optional<std::string>> PlayerName{std::nullopt};
    // Shared wait instructions: end of frame, 1 s, 0.8 s, 0.2 s, 3 s.
    static constexpr platform::EndOfFrame update_EOF{};
    static constexpr platform::WaitForSeconds wait_1sec{1.0f};
    static constexpr platform::WaitForSeconds wait_08sec{0.8f};
    static constexpr platform::WaitForSeconds wait_02sec{0.2f};
    static constexpr platform::WaitForSeconds wait_3sec{3.0f};
    // Waits for the next fixed step; the frame loop has none, so it is the next frame.
    static constexpr platform::NextFrame wait_fixedStep{};
    static inline Field<int32_t> totalGunCount{5};
    static inline Field<int32_t> SoundVoulme{1};
    static inline Field<int32_t> VibrationLevel{1};
    static inline Field<platform::Color> enableColor{platform::Color(0, 0, 0, 0)};
    static inline Field<platform::Color> disableColor{platform::Color(0, 0, 0, 0)};
    static inline Field<bool> isCursorLocked{true};
    static inline Field<int32_t> currentScore{0};
    static inline Field<int32_t> currLevelIndex{2};
    static inline Field<std::array<bool, 4>> GunUnlockedArray{{}};
    static inline Field<std::array<bool, 2>> VehicleUnlockedArray{{}};
    static inline Field<int32_t> enemiesKilled{0};
    static inline Field<int32_t> bombDiffused{0};
    static inline Field<int32_t> hostageRescued{0};
    static inline Field<std::array<bool, 8>> achievementsArray{{}};
    static inline Field<int32_t> unlockedLevels{1};
    static inline Field<bool> resetPreferences{false};
    static inline Field<bool> isTutorialShown{false};
    static inline Field<int32_t> Coins{500};
    static inline Field<bool> isShopEntered{false};
    static inline Field<int32_t> CurrentGunId{0};

    // True exactly for "true", "True" and "TRUE".
    static bool ToBool(const std::optional<std::string>& text);
};
