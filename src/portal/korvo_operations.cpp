// The portal operations of the bridge: one request type each, with its pairs and preconditions.
#include <string>

#include "platform/image_codec.h"
#include "portal/korvo.h"

namespace KorvoAPI {

namespace {

constexpr int SCREENSHOT_JPEG_QUALITY = 75;
// The Base64 text must follow the comma directly for the whole to be a valid data URI.
constexpr const char* JPEG_DATA_URI_PREFIX = "data:image/jpeg;base64,";

// KvPairs carries text, so flags travel as the words "true" and "false". Pass only a bool or an
// int to these overloads: a char pointer would convert to bool and come out as "true".
std::string Text(bool value) {
    return value ? "true" : "false";
}
std::string Text(int value) {
    return std::to_string(value);
}

template <class T>
platform::Task<JsResponse<T>> Failed() {
    // The Task is already complete, with no success and no record, which is the same result Issue
    // gives when Send refuses. Callers therefore handle one form of failure. T can't be deduced
    // and must be named at the call.
    return platform::Task<JsResponse<T>>::FromResult(JsResponse<T>(false, {}));
}

}  // namespace

// The three login requests are answered through AuthCallbackResponse, which files under the latest
// id. Another request issued before that answer arrives would have the answer filed under its own
// id, so let one finish first.
platform::Task<JsResponse<Authorisation>> Korvo::AutoLoginAsync() {
    return TryCallAsync<Authorisation>("auto_login");
}

platform::Task<JsResponse<Authorisation>> Korvo::RegisterAsync() {
    return TryCallAsync<Authorisation>("register");
}

platform::Task<JsResponse<Authorisation>> Korvo::LoginAsync() {
    return TryCallAsync<Authorisation>("login");
}

platform::Task<Nothing> Korvo::ShowAdAsync() {
    const platform::PageScript* script = platform::CurrentPageScript();
    // Without a page script there is no full-screen state to ask about, and the check is passed
    // over.
    if (script && script->IsFullScreen()) {
        LogRefused("Game is running in fullscreen mode, skipping ads");
        // An advert that was skipped completes just like one that was shown, so a game waiting for
        // the advert carries on either way.
        return platform::Task<Nothing>::FromResult({});
    }
    if (AdsId.empty()) {
        LogRefused(
            "Ads ID is not set! Please contact the support to receive it if you want to show ads");
        return platform::Task<Nothing>::FromResult({});
    }
    return TryCallDiscardingAsync("show_ad");
}

platform::Task<Nothing> Korvo::ShowAchievementListAsync() {
    return TryCallDiscardingAsync("achievement_list");
}

platform::Task<JsResponse<AchievementsData>> Korvo::GetAchievements() {
    return TryCallAsync<AchievementsData>("get_achievements");
}

platform::Task<JsResponse<AchievementSave>> Korvo::SaveAchievementAsync(
    const std::string& achievement, const std::string& achievementkey, bool overwrite,
    bool allowduplicates) {
    // Logged in means that the latest authentication answer had a non-empty pid; the portal is not
    // asked again here.
    if (!IsLoggedIn()) {
        LogRefused("Player is not logged in! Can't use AchievementSave");
        return Failed<AchievementSave>();
    }
    return TryCallAsync<AchievementSave>("achievement_save",
                                         KvPairs{{"achievement", achievement},
                                                 {"achievementkey", achievementkey},
                                                 {"overwrite", Text(overwrite)},
                                                 {"allowduplicates", Text(allowduplicates)}});
}

platform::Task<JsResponse<ScoreTables>> Korvo::GetTableNamesAsync() {
    return TryCallAsync<ScoreTables>("tables");
}

platform::Task<JsResponse<ScoreTable>> Korvo::GetCustomScoreAsync(const std::string& table,
                                                                  const std::string& mode,
                                                                  int perPage, int page,
                                                                  bool highest,
                                                                  const std::string& playerid) {
    // The defaults give mode "alltime", perPage "20", page "1" and highest "true". The numbers are
    // not range-checked, so a page of -1 would go out as "-1".
    KvPairs pairs{{"table", table},
                  {"mode", mode},
                  {"perPage", Text(perPage)},
                  {"page", Text(page)},
                  {"highest", Text(highest)}};
    // Left out when empty, not sent as an empty text, so a query for all players has five pairs
    // and one for a single player has six.
    if (!playerid.empty()) pairs.emplace_back("playerid", playerid);
    return TryCallAsync<ScoreTable>("custom_score", pairs);
}

platform::Task<Nothing> Korvo::ShowScoreListAsync(const std::string& tableTitle,
                                                  const std::string& mode, bool highest,
                                                  bool useMilli) {
    KvPairs pairs{{"table", tableTitle}, {"mode", mode}, {"highest", Text(highest)}};
    // A false value is expressed by leaving the pair out, unlike highest, which is sent either
    // way.
    if (useMilli) pairs.emplace_back("useMilli", "true");
    return TryCallDiscardingAsync("score_list", pairs);
}

platform::Task<JsResponse<ScoreSave>> Korvo::SaveScoreAsync(const std::string& table, int points,
                                                            bool allowduplicates, bool highest) {
    if (!IsLoggedIn()) {
        LogRefused("Player is not logged in! Can't use ScoreSave");
        return Failed<ScoreSave>();
    }
    // The name comes from the latest authentication answer at the moment of the call. It can be
    // empty for a logged-in player, because the login check looks at pid alone.
    return TryCallAsync<ScoreSave>("score_save", KvPairs{{"table", table},
                                                         {"points", Text(points)},
                                                         {"allowduplicates", Text(allowduplicates)},
                                                         {"highest", Text(highest)},
                                                         {"playername", Nickname()}});
}

platform::Task<Nothing> Korvo::AppRequestAsync(const std::string& message,
                                               const std::string& redirect_uri,
                                               const std::string& data) {
    // The method value is fixed for this kind of request. Optional texts are sent even when empty,
    // so the set of pairs stays the same for each call.
    return TryCallDiscardingAsync("app_request", KvPairs{{"method", "apprequests"},
                                                         {"message", message},
                                                         {"redirect_uri", redirect_uri},
                                                         {"data", data}});
}

platform::Task<Nothing> Korvo::FriendRequestAsync(const std::string& _id,
                                                  const std::string& redirect_uri) {
    return TryCallDiscardingAsync(
        "friend_request",
        KvPairs{{"method", "friends"}, {"id", _id}, {"redirect_uri", redirect_uri}});
}

platform::Task<Nothing> Korvo::ShareAsync(const std::string& link, const std::string& description,
                                          const std::string& name, const std::string& caption,
                                          const std::string& picture) {
    // Same scheme as the two requests above, with "feed" as the method; name, caption and picture
    // go out as empty texts when not given.
    return TryCallDiscardingAsync("share", KvPairs{{"method", "feed"},
                                                   {"link", link},
                                                   {"description", description},
                                                   {"name", name},
                                                   {"caption", caption},
                                                   {"picture", picture}});
}

platform::Task<JsResponse<SetData>> Korvo::SetDataAsync(const std::string& key,
                                                        const std::string& value) {
    if (!IsLoggedIn()) {
        LogRefused("Player is not logged in! Can't use SetData");
        return Failed<SetData>();
    }
    // Key and value are passed on unchecked, even when empty. The result is a success only if the
    // answer's status is exactly "ok".
    return TryCallAsync<SetData>("set_data", KvPairs{{"key", key}, {"value", value}});
}

platform::Task<JsResponse<GetData>> Korvo::GetDataAsync(const std::string& key) {
    if (!IsLoggedIn()) {
        LogRefused("Player is not logged in! Can't use GetData");
        return Failed<GetData>();
    }
    // Success here means that the answer's error text is empty, so check it before using the
    // value.
    return TryCallAsync<GetData>("get_data", KvPairs{{"key", key}});
}

platform::Task<JsResponse<SetData>> Korvo::ClearDataAsync(const std::string& key) {
    if (!IsLoggedIn()) {
        LogRefused("Player is not logged in! Can't use ClearData");
        return Failed<SetData>();
    }
    // Shares the SetData record and its "ok" rule with set_data, as BuildAnswer treats both types
    // alike.
    return TryCallAsync<SetData>("clear_data", KvPairs{{"key", key}});
}

platform::Task<JsResponse<bool>> Korvo::IsSponsorAsync() {
    // Needs no login. When the bridge is not ready the result is no success with a false flag, so
    // check IsSuccess to tell "not a sponsor" from "not asked".
    return TryCallAsync<bool>("sponsor");
}

platform::Task<JsResponse<SavedScreenshot>> Korvo::SaveScreenshotAsync(
    const platform::Texture& screenshotTexture) {
    // Tested before the encoding, so no picture is compressed for a request that would be refused.
    if (!IsLoggedIn()) {
        LogRefused("Player is not logged in! Can't save screenshot");
        return Failed<SavedScreenshot>();
    }
    const std::vector<uint8_t> jpeg =
        platform::EncodeJpeg(screenshotTexture, SCREENSHOT_JPEG_QUALITY);
    // An empty result is how a failed encoding shows; going on would send a data URI with no
    // picture in it.
    if (jpeg.empty()) {
        Debug::LogError("The screenshot could not be encoded as a JPEG (" +
                        std::to_string(screenshotTexture.width) + " x " +
                        std::to_string(screenshotTexture.height) + "); nothing was sent");
        return Failed<SavedScreenshot>();
    }
    // Base64 turns every 3 bytes into 4 characters, so a JPEG of 30,000 bytes becomes 40,000
    // characters, plus 23 for the prefix, all in a single pair.
    return TryCallAsync<SavedScreenshot>(
        "save_screenshot", KvPairs{{"data", JPEG_DATA_URI_PREFIX + platform::Base64Encode(jpeg)}});
}

}  // namespace KorvoAPI
