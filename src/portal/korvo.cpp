/*
 * Sends portal requests to the page script and matches its text answers to the calls waiting for
 * them. Send gives each request an id, notes it in waitingIds_ and hands it to the script;
 * CallbackResponse or AuthCallbackResponse later parses the answer and File stores it in
 * callIdToResponse, where the per-frame wait picks it up through TakeAnswer. An answer is stored
 * as a std::any holding a JsResponse of the record its request type implies, so the type table
 * here and the record type each operation asks for must agree. Login state is whatever the latest
 * authentication answer left in auth. Nothing is sent until CallbackReady has run.
 */
#include "portal/korvo.h"

#include <cctype>
#include <charconv>  // Required for: std::from_chars [the call id of a response text]
#include <cstdlib>   // Required for: std::getenv [the device culture]

#include "platform/json_record.h"
#include "portal/redaction.h"

namespace KorvoAPI {

namespace {

using platform::json::Json;

std::string Trim(std::string_view text) {
    // The cast matters because std::isspace is undefined for negative values, which a plain char
    // can hold for non-ASCII bytes.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// The name of the device's culture as a language tag ("en-US"), from the locale variables.
std::string DeviceCultureName() {
    // The first variable that is set and not empty decides alone; a later one is not tried even if
    // this one proves unusable. With LC_ALL empty and LANG "de_DE.UTF-8", the cut at the dot
    // leaves "de_DE" and the loop turns it into "de-DE".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string name(value);
        name = name.substr(0, name.find_first_of(".@"));
        // "C.UTF-8" also ends here, because its suffix is already cut off, and the result is
        // "en-US".
        if (name == "C" || name == "POSIX") break;
        bool wellFormed = !name.empty();
        for (char& c : name) {
            if (c == '_') c = '-';
            wellFormed = wellFormed && (std::isalnum(static_cast<unsigned char>(c)) || c == '-');
        }
        if (wellFormed) return name;
        break;
    }
    return "en-US";
}

// "true"/"false" in any letter case, white space around ignored; anything else is false.
bool ReadFlag(const std::string& data) {
    std::string word = Trim(data);
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word == "true";
}

// The whole text must be one number that fits an int: "12a" stops before the end, " 12" does not
// start with a digit and an overflowing number sets ec, so each gives none. A negative number does
// parse; File then refuses it, since no such id is issued.
std::optional<int> ReadCallId(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// Reads the data as the record of the request type and wraps it with the type's success rule;
// none when the data is not a JSON object.
template <class R, class Rule>
std::optional<std::any> ReadAnswer(const std::string& data, Rule isSuccess) {
    R record;
    if (!platform::json::FromJson(data, record)) return std::nullopt;
    // Worked out before the record is moved: inside the one constructor call the order of
    // evaluation is not fixed, and the rule could read a record already emptied.
    const bool success = isSuccess(record);
    return std::any(JsResponse<R>(success, std::move(record)));
}

// The answer of a request type by the response table; none when the data does not read.
// Unknown types are told apart before this is asked.
std::optional<std::any> BuildAnswer(const std::string& type, const std::string& data) {
    // The rules are generic lambdas, so one serves every record that has the field it reads. A new
    // request type needs its line here, its name in IsKnownType and the same record type in the
    // operation that issues it.
    const auto bySuccess = [](const auto& r) { return r.success; };
    const auto byErrorCode = [](const auto& r) { return r.errorcode == 0; };
    if (type == "get_achievements") return ReadAnswer<AchievementsData>(data, bySuccess);
    if (type == "achievement_save") return ReadAnswer<AchievementSave>(data, bySuccess);
    if (type == "tables") return ReadAnswer<ScoreTables>(data, byErrorCode);
    if (type == "custom_score") return ReadAnswer<ScoreTable>(data, byErrorCode);
    if (type == "score_save") return ReadAnswer<ScoreSave>(data, bySuccess);
    if (type == "set_data" || type == "clear_data") {
        return ReadAnswer<SetData>(data, [](const SetData& r) { return r.status == "ok"; });
    }
    if (type == "get_data") {
        return ReadAnswer<GetData>(data, [](const GetData& r) { return r.error.empty(); });
    }
    if (type == "save_screenshot") return ReadAnswer<SavedScreenshot>(data, bySuccess);
    // Success is true for whatever text arrives; the sponsor's yes or no is in the data alone.
    if (type == "sponsor") return std::any(JsResponse<bool>(true, ReadFlag(data)));
    // The known types left over only open something, so their data is dropped and an empty success
    // is what TryCallDiscardingAsync looks for.
    return std::any(JsResponse<Empty>(true, std::nullopt));
}

// A type handled in BuildAnswer but absent from this list would be filed as raw text, and its call
// would end with the wrong-kind error.
bool IsKnownType(const std::string& type) {
    static constexpr const char* KNOWN[] = {
        "get_achievements", "achievement_save", "tables",   "custom_score",    "score_save",
        "set_data",         "clear_data",       "get_data", "save_screenshot", "sponsor",
        "achievement_list", "score_list",       "show_ad",  "share",           "app_request",
        "friend_request"};
    for (const char* known : KNOWN) {
        if (type == known) return true;
    }
    return false;
}

}  // namespace

// These names are the ones the page script calls, so changing one cuts off that kind of answer.
Korvo::Korvo() {
    Expose("CallbackReady", [this] { CallbackReady(); });
    Expose("AuthCallbackResponse",
           [this](const std::string& response) { AuthCallbackResponse(response); });
    Expose("CallbackResponse", [this](const std::string& response) { CallbackResponse(response); });
}

void Korvo::Awake() {
    // A later bridge leaves before it touches isReady or instance_, so the first one keeps its
    // ready state and its waiting calls.
    if (Korvo* first = Instance(); first && first != this) {
        platform::Destroy(&gameObject());
        return;
    }
    // The flag, the instance and the object name are all set before Init, so a ready report made
    // while Init is still running finds the bridge and is not overwritten.
    isReady = false;
    instance_ = platform::Ref<Korvo>(this);
    gameObject().name = calleeName;
    transform().SetParent(nullptr);
    // Trimming also makes an id of white space alone empty, which is what ShowAdAsync tests for.
    AppId = Trim(AppId);
    AdsId = Trim(AdsId);
    Init(AppId, AdsId);
    platform::DontDestroyOnLoad(&gameObject());
}

void Korvo::Init(const std::string& appId, const std::string& adsId) {
    if (platform::PageScript* script = platform::CurrentPageScript()) {
        script->Init(appId, adsId);
        return;
    }
    Debug::LogWarning("Korvo API calls do not work for " +
                      platform::CurrentDevice().application.platform + "!");
}

void Korvo::Call(int _id, const std::string& _request, const std::string& _jsonData) {
    if (platform::PageScript* script = platform::CurrentPageScript()) {
        script->Call(_id, _request, _jsonData);
        return;
    }
    Debug::Log(Redacted(std::to_string(_id) + " '" + _request + "' with data: " + _jsonData));
}

void Korvo::CallbackReady() {
    Debug::Log("Korvo login system is ready.");
    isReady = true;
}

void Korvo::AuthCallbackResponse(const std::string& _response) {
    // The answer carries no id: it belongs to the call issued last.
    const int callId = id;
    // Redacted only knows the token already held, while this text may bring a new one, so
    // authentication text goes through its own redaction.
    Debug::Log("AuthResponse from JS: " + RedactedAuthText(_response) + " ");
    Authorisation answer;
    if (!platform::json::FromJson(_response, answer)) {
        Debug::LogError("Rejected an authentication answer that is not a JSON object");
        return;
    }
    // Stored before IsLoggedIn is asked, as that reads auth. The login state changes even if File
    // then refuses the answer, whereas an unreadable answer leaves the earlier state in place.
    auth = std::move(answer);
    File(callId, std::any(JsResponse<Authorisation>(IsLoggedIn(), auth)));
}

void Korvo::CallbackResponse(const std::string& _responseString) {
    const size_t open = _responseString.find('[');
    const size_t close = _responseString.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        Debug::LogError("Rejected a response without a call id in square brackets");
        return;
    }
    const std::string type = _responseString.substr(0, open);
    const std::optional<int> callId =
        ReadCallId(std::string_view(_responseString).substr(open + 1, close - open - 1));
    if (!callId) {
        Debug::LogError("Rejected a '" + type + "' response whose call id is not a whole number");
        return;
    }
    // One separator character follows the id; a text that ends there has no data.
    const std::string data =
        close + 2 <= _responseString.size() ? _responseString.substr(close + 2) : std::string();
    Debug::Log(Redacted("Response from JS: " + type + "[" + std::to_string(*callId) + "] = '" +
                        data + "'"));
    if (!IsKnownType(type)) {
        Debug::Log("Unhandled request type: " + type);
        // The raw text is filed so that the waiting call ends with a logged error instead of
        // polling on.
        File(*callId, std::any(data));
        return;
    }
    std::optional<std::any> answer = BuildAnswer(type, data);
    // The id stays in waitingIds_, so a later readable answer can still complete the call.
    if (!answer) {
        Debug::LogError("Rejected the '" + type + "' answer for call " + std::to_string(*callId) +
                        ": its data is not a JSON object");
        return;
    }
    File(*callId, std::move(*answer));
}

std::string Korvo::Redacted(std::string text) {
    const Korvo* korvo = Instance();
    // With no live bridge there is no token to look for, and the text comes back as it was.
    return korvo ? Scrub(std::move(text), korvo->SessionToken()) : text;
}

std::optional<int> Korvo::Send(const std::string& requestName,
                               const std::optional<KvPairs>& kvPairs) {
    // Both early exits return none before an id is taken, and Issue turns that into an already
    // completed failed result.
    if (!isReady) {
        Debug::Log("SDK is not ready");
        return std::nullopt;
    }
    if (platform::RunsInEditor()) {
        Debug::Log("Fake editor response for: \"" + requestName + "\"");
        return std::nullopt;
    }
    const int callId = ++id;
    // Noted before Call, because the script may answer while Call is still running and File
    // refuses ids that are not waiting. The first id given out is 10001.
    waitingIds_.insert(callId);
    const std::string data = ConvertListToJson(kvPairs);
    Debug::Log(Redacted("JS call [" + std::to_string(callId) + "] with JSON = " + data));
    Call(callId, requestName, data);
    return callId;
}

platform::Task<Nothing> Korvo::TryCallDiscardingAsync(const std::string& requestName,
                                                      const std::optional<KvPairs>& kvPairs) {
    return Issue<Nothing>(requestName, kvPairs, Nothing{},
                          [](std::any& answer) -> std::optional<Nothing> {
                              // Only the kind of answer is checked. The failed value is also a
                              // plain Nothing, so an awaiting caller can't tell a sent request
                              // from one that was not sent.
                              if (std::any_cast<JsResponse<Empty>>(&answer)) return Nothing{};
                              return std::nullopt;
                          });
}

// Taking an answer closes the call: both entries go, so a further answer with this id is refused
// by File.
std::optional<std::any> Korvo::TakeAnswer(int callId) {
    auto it = callIdToResponse.find(callId);
    if (it == callIdToResponse.end()) return std::nullopt;
    std::any answer = std::move(it->second);
    callIdToResponse.erase(it);
    waitingIds_.erase(callId);
    return answer;
}

void Korvo::File(int callId, std::any response) {
    if (!waitingIds_.contains(callId)) {
        Debug::LogError("Rejected an answer for call " + std::to_string(callId) +
                        ": no call with that id is waiting");
        return;
    }
    if (callIdToResponse.contains(callId)) {
        Debug::LogError("Rejected a second answer for call " + std::to_string(callId) +
                        ": its first answer has not been taken yet");
        return;
    }
    callIdToResponse.emplace(callId, std::move(response));
}

void Korvo::LogRefused(const char* message) {
    Debug::Log(message);
}

std::string Korvo::ConvertListToJson(const std::optional<KvPairs>& _kvList) {
    return RequestDataText(_kvList);
}

const Details* Korvo::CurrentDetails() const {
    // Points into auth, so the contents change with the next authentication answer; the getters
    // below copy their field out at once.
    return auth ? &auth->authResponse.details : nullptr;
}

bool Korvo::IsLoggedIn() const {
    const Details* d = CurrentDetails();
    return d && !d->pid.empty();
}

std::string Korvo::SessionToken() const {
    // Returned even when pid is empty, so Redacted also covers the token of an answer that did not
    // log the player in.
    return auth ? auth->authResponse.access_token : std::string();
}

std::string Korvo::PID() const {
    const Details* d = CurrentDetails();
    return d ? d->pid : std::string();
}

std::string Korvo::FirstName() const {
    const Details* d = CurrentDetails();
    return d ? d->first_name : std::string();
}

std::string Korvo::Nickname() const {
    const Details* d = CurrentDetails();
    return d ? d->nickname : std::string();
}

std::string Korvo::DateOfBirth() const {
    const Details* d = CurrentDetails();
    return d ? d->dob : std::string();
}

std::string Korvo::Gender() const {
    const Details* d = CurrentDetails();
    return d ? d->gender : std::string();
}

std::string Korvo::Language() const {
    const Details* d = CurrentDetails();
    // An empty language counts as missing, so a player record without one falls back to the device
    // as well.
    return d && !d->language.empty() ? d->language : DeviceCultureName();
}

std::string Korvo::Locale() const {
    const Details* d = CurrentDetails();
    return d && !d->locale.empty() ? d->locale : DeviceCultureName();
}

}  // namespace KorvoAPI
