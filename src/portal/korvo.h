#pragma once

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/behaviour.h"
#include "platform/device.h"
#include "platform/device_static.h"
#include "platform/log.h"
#include "platform/page_script.h"
#include "platform/ref.h"
#include "platform/render.h"
#include "platform/task.h"
#include "portal/js_response.h"
#include "portal/portal_records.h"
#include "portal/request_data.h"

namespace KorvoAPI {

// What the operations whose answer carries nothing complete with.
struct Nothing {};

// The bridge to the hosting page's script, through which every portal request goes: each request
// gets a fresh call id and is handed to the script, and the script's answers, which arrive later
// as plain text by the object name "Korvo_Root", are matched to the requests waiting for them.
// One bridge lives for the whole run; a later one destroys itself.
//
// A request is a Task that checks for its answer once per frame on the main thread. A call whose
// answer is of another kind than it expects (a response for an unknown request type, an
// authentication answer filed under a later call) ends with an error: the error is logged and
// the Task never completes, so whoever awaits it stops there.
class Korvo : public platform::Behaviour {
  public:
    // The name of the bridge's object; the page script addresses its answers to it.
    static constexpr const char* CALLEE_NAME = "Korvo_Root";

    Korvo();

    // The live bridge, or none.
    static Korvo* Instance() { return instance_.Get().Get(); }
    // The page script has reported that the portal library is ready.
    static inline platform::DeviceStatic<bool> isReady{false};

    // The portal's id of this game and its advertising id (empty: no portal adverts); set on the
    // scene object before it wakes.
    std::string AppId;
    std::string AdsId;
    const std::string calleeName = CALLEE_NAME;

    void Awake() override;

    // Hands the portal's ids to the page script; without one, only logs.
    static void Init(const std::string& appId, const std::string& adsId);
    // Hands one request to the page script; without one, only logs.
    static void Call(int _id, const std::string& _request, const std::string& _jsonData);

    // The page script's three answers, called by name on "Korvo_Root".
    // The portal library is ready: requests may go out from now on.
    void CallbackReady();
    // An authentication answer (JSON of an Authorisation), filed under the latest call.
    void AuthCallbackResponse(const std::string& _response);
    // Any other answer: "type[id]" then one separator character, then the data.
    void CallbackResponse(const std::string& _responseString);

    // The login state, from the latest authentication answer.
    // True when the answer's details carry a non-empty pid.
    bool IsLoggedIn() const;
    // The session token, or the empty text. A secret: never log it.
    std::string SessionToken() const;
    // The player's portal id, or the empty text.
    std::string PID() const;
    // The player's first name, or the empty text.
    std::string FirstName() const;
    // The player's nickname, or the empty text.
    std::string Nickname() const;
    // The player's date of birth, or the empty text.
    std::string DateOfBirth() const;
    // The player's gender, or the empty text.
    std::string Gender() const;
    // The player's language, or the device culture's name (such as en-US).
    std::string Language() const;
    // The player's locale, or the device culture's name.
    std::string Locale() const;

    // The text with the live bridge's session token cut out: what any log line may show.
    static std::string Redacted(std::string text);

    // The portal operations. Each checks its own preconditions, sends its pairs in order and
    // completes on the main thread; a refused operation logs why and fails at once, taking no
    // call id.
    // Signs the player in without asking, when the portal remembers them.
    platform::Task<JsResponse<Authorisation>> AutoLoginAsync();
    // Opens the portal's registration.
    platform::Task<JsResponse<Authorisation>> RegisterAsync();
    // Opens the portal's login.
    platform::Task<JsResponse<Authorisation>> LoginAsync();
    // Shows a portal advert (not full screen, and only with an advertising id).
    platform::Task<Nothing> ShowAdAsync();
    // Opens the portal's achievement list.
    platform::Task<Nothing> ShowAchievementListAsync();
    // The game's achievements as the portal knows them.
    platform::Task<JsResponse<AchievementsData>> GetAchievements();
    // Unlocks an achievement for the logged-in player.
    platform::Task<JsResponse<AchievementSave>> SaveAchievementAsync(
        const std::string& achievement, const std::string& achievementkey, bool overwrite = false,
        bool allowduplicates = false);
    // The names of the game's leaderboard tables.
    platform::Task<JsResponse<ScoreTables>> GetTableNamesAsync();
    // One page of a leaderboard table; playerid, when given, narrows it to that player.
    platform::Task<JsResponse<ScoreTable>> GetCustomScoreAsync(const std::string& table,
                                                               const std::string& mode = "alltime",
                                                               int perPage = 20, int page = 1,
                                                               bool highest = true,
                                                               const std::string& playerid = "");
    // Opens the portal's view of a leaderboard table.
    platform::Task<Nothing> ShowScoreListAsync(const std::string& tableTitle,
                                               const std::string& mode = "alltime",
                                               bool highest = true, bool useMilli = false);
    // Posts a score of the logged-in player to a table.
    platform::Task<JsResponse<ScoreSave>> SaveScoreAsync(const std::string& table, int points,
                                                         bool allowduplicates = false,
                                                         bool highest = true);
    // Invites friends to the game.
    platform::Task<Nothing> AppRequestAsync(const std::string& message = "<message>",
                                            const std::string& redirect_uri = "",
                                            const std::string& data = "");
    // Asks a portal player to become a friend.
    platform::Task<Nothing> FriendRequestAsync(const std::string& _id,
                                               const std::string& redirect_uri = "");
    // Shares a link on the player's portal feed.
    platform::Task<Nothing> ShareAsync(const std::string& link, const std::string& description,
                                       const std::string& name = "",
                                       const std::string& caption = "",
                                       const std::string& picture = "");
    // Stores a value under a key in the logged-in player's cloud data.
    platform::Task<JsResponse<SetData>> SetDataAsync(const std::string& key,
                                                     const std::string& value);
    // Reads the value stored under a key in the logged-in player's cloud data.
    platform::Task<JsResponse<GetData>> GetDataAsync(const std::string& key);
    // Deletes a key from the logged-in player's cloud data.
    platform::Task<JsResponse<SetData>> ClearDataAsync(const std::string& key);
    // Whether the game runs on a sponsor's site.
    platform::Task<JsResponse<bool>> IsSponsorAsync();
    // Stores a picture with the portal, sent as a JPEG (quality 75) in a Base64 data URI.
    platform::Task<JsResponse<SavedScreenshot>> SaveScreenshotAsync(
        const platform::Texture& screenshotTexture);

  private:
    // Takes a filed answer and turns it into the call's result; none when it is of another kind.
    template <class Out>
    using Taker = std::function<std::optional<Out>(std::any&)>;

    // Issues one request whose result is a JsResponse<T>.
    template <class T>
    platform::Task<JsResponse<T>> TryCallAsync(const std::string& requestName,
                                               const std::optional<KvPairs>& kvPairs = {});
    // Issues one request whose answer is discarded.
    platform::Task<Nothing> TryCallDiscardingAsync(const std::string& requestName,
                                                   const std::optional<KvPairs>& kvPairs = {});
    template <class Out>
    platform::Task<Out> Issue(const std::string& requestName, const std::optional<KvPairs>& kvPairs,
                              Out failed, Taker<Out> take);
    template <class Out>
    static platform::Routine AwaitAnswer(platform::Ref<Korvo> bridge, int callId,
                                         std::string requestName, Taker<Out> take,
                                         platform::TaskCompletion<Out> completion);
    // Gives out a call id and hands the request to the page script; none when the request ends
    // at once (not ready, or inside the editor).
    std::optional<int> Send(const std::string& requestName, const std::optional<KvPairs>& kvPairs);
    // Removes and returns the answer filed under a call id, if there is one.
    std::optional<std::any> TakeAnswer(int callId);
    // Files an answer under a call id; refused when no call with that id waits or one is filed.
    void File(int callId, std::any response);
    // Logs that a precondition refused an operation.
    static void LogRefused(const char* message);
    // Builds the request data text.
    static std::string ConvertListToJson(const std::optional<KvPairs>& _kvList);
    // The latest answer's player details, or none.
    const Details* CurrentDetails() const;

    // The id of the most recently issued call.
    int id = 10000;
    // Answers that have arrived and not yet been taken, by call id.
    std::map<int, std::any> callIdToResponse;
    // Calls issued and still waiting for their answer.
    std::set<int> waitingIds_;
    // The latest authentication answer.
    std::optional<Authorisation> auth;

    static inline platform::DeviceStatic<platform::Ref<Korvo>> instance_;
};

template <class Out>
platform::Routine Korvo::AwaitAnswer(platform::Ref<Korvo> bridge, int callId,
                                     std::string requestName, Taker<Out> take,
                                     platform::TaskCompletion<Out> completion) {
    for (;;) {
        Korvo* korvo = bridge.Get();
        if (!korvo) {
            Debug::LogError("Call " + std::to_string(callId) + " ('" + requestName +
                            "') ends without a result: the portal bridge is gone");
            co_return;
        }
        if (std::optional<std::any> answer = korvo->TakeAnswer(callId)) {
            if (std::optional<Out> result = take(*answer)) {
                completion.SetResult(std::move(*result));
            } else {
                Debug::LogError("Call " + std::to_string(callId) + " ('" + requestName +
                                "') ends without a result: its answer is of another kind");
            }
            co_return;
        }
        co_await platform::NextFrame{};
    }
}

template <class Out>
platform::Task<Out> Korvo::Issue(const std::string& requestName,
                                 const std::optional<KvPairs>& kvPairs, Out failed,
                                 Taker<Out> take) {
    const std::optional<int> callId = Send(requestName, kvPairs);
    if (!callId) return platform::Task<Out>::FromResult(std::move(failed));
    platform::TaskCompletion<Out> completion;
    // The first look happens now: an answer given while Call ran is taken without a wait.
    device().routines.Start(nullptr, AwaitAnswer<Out>(platform::Ref<Korvo>(this), *callId,
                                                      requestName, std::move(take), completion));
    return completion.GetTask();
}

template <class T>
platform::Task<JsResponse<T>> Korvo::TryCallAsync(const std::string& requestName,
                                                  const std::optional<KvPairs>& kvPairs) {
    return Issue<JsResponse<T>>(requestName, kvPairs, JsResponse<T>(false, {}),
                                [](std::any& answer) -> std::optional<JsResponse<T>> {
                                    if (auto* r = std::any_cast<JsResponse<T>>(&answer)) {
                                        return std::move(*r);
                                    }
                                    return std::nullopt;
                                });
}

}  // namespace KorvoAPI
