// The account manager's cloud profile: loading, saving and the bar-joined array texts.
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>  // Required for: std::from_chars [bar-joined ints]
#include <utility>

#include "core/global_class.h"
#include "platform/device.h"
#include "platform/log.h"
#include "portal/korvo.h"
#include "portal/vessa_manager.h"
#include "template/main_director.h"

namespace {

using platform::json::Json;

// Separates the elements in the array texts, for writing and reading alike. Profiles already
// stored hold it, so a different character would leave their flag texts unreadable.
constexpr char BAR = '|';

// Narrows the view without copying, so the result points into the caller's text. The cast to
// unsigned char matters because std::isspace is undefined for negative char values.
std::string_view TrimSpace(std::string_view text) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Gives one piece more than there are bars, so the result is never empty: "a||b" yields "a", an
// empty piece and "b", and an empty text yields one empty piece. The pieces are views, so the text
// must outlive them.
std::vector<std::string_view> SplitAtBars(std::string_view text) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const size_t bar = text.find(BAR);
        // When no bar is left, bar is npos and substr takes the whole rest, so the last piece is
        // stored before the loop ends.
        pieces.push_back(text.substr(0, bar));
        if (bar == std::string_view::npos) return pieces;
        text.remove_prefix(bar + 1);
    }
}

template <class T, class Write>
std::string Join(std::span<const T> values, Write write) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += BAR;
        text += write(values[i]);
    }
    return text;
}

// Accepts the two words in any case and with blanks around them, so the "True" that
// GetStringFromBoolArray writes reads back. Anything else, "1" included, gives nothing rather than
// false.
std::optional<bool> ReadFlag(std::string_view piece) {
    std::string word(TrimSpace(piece));
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word == "true") return true;
    if (word == "false") return false;
    return std::nullopt;
}

std::optional<int32_t> ReadInt(std::string_view piece) {
    piece = TrimSpace(piece);
    // std::from_chars takes no leading plus sign, so it is removed here.
    if (piece.starts_with('+')) piece.remove_prefix(1);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // The whole piece has to be one number: "12x" stops before the end and is refused, and
    // 2147483648 fails through ec because it does not fit an int32_t.
    if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size()) {
        return std::nullopt;
    }
    return value;
}

// True when every member the profile names that the text carries has that member's JSON type,
// so that reading it cannot quietly keep a value the text meant to change.
bool MembersFit(const Json& object) {
    for (const char* name : {"CurrScore", "LevelIndex", "EnemiesKilled", "BombDiffused",
                             "HostageRescued", "UnlockedLevels", "CurrentLevel"}) {
        const auto it = object.find(name);
        // A missing member is no misfit; ApplyProfile fills it from the running game.
        if (it == object.end()) continue;
        int32_t value = 0;
        // The integer test turns away numbers such as 3.5. The read into value only asks whether
        // the number can be taken as an int32_t; its result is dropped.
        if (!it->is_number_integer() || !platform::json::FromValue(*it, value)) return false;
    }
    for (const char* name : {"vehicleUInlockedArray", "gunUnlockedArray"}) {
        const auto it = object.find(name);
        if (it != object.end() && !it->is_string()) return false;
    }
    return true;
}

// Applies a bar-joined flag text to a fixed set of flags; false (nothing changed) when the text
// does not hold exactly that many flags.
template <size_t N>
bool ApplyFlags(const std::string& text, std::array<bool, N>& flags) {
    const std::optional<std::vector<bool>> read = VessaManager::GetBoolArrayFromString(text);
    if (!read || read->size() != N) return false;
    std::copy(read->begin(), read->end(), flags.begin());
    return true;
}

}  // namespace

// Two flags come out as "True|False". No flags give an empty text, which GetBoolArrayFromString
// does not read back as an empty list but refuses, since its single piece is no flag.
std::string VessaManager::GetStringFromBoolArray(std::span<const bool> values) {
    return Join(values, [](bool v) { return std::string(v ? "True" : "False"); });
}

std::string VessaManager::GetStringFromIntArray(std::span<const int32_t> values) {
    return Join(values, [](int32_t v) { return std::to_string(v); });
}

// Elements are written as they are, without escaping, so they must hold no bar themselves if
// GetStringArrayFromString is to return the same list.
std::string VessaManager::GetStringFromStringArray(std::span<const std::string> values) {
    return Join(values, [](const std::string& v) { return v; });
}

// One unreadable piece refuses the whole text, so a caller never gets a shortened list whose later
// flags have moved to other places.
std::optional<std::vector<bool>> VessaManager::GetBoolArrayFromString(std::string_view text) {
    std::vector<bool> values;
    for (std::string_view piece : SplitAtBars(text)) {
        const std::optional<bool> flag = ReadFlag(piece);
        if (!flag) return std::nullopt;
        values.push_back(*flag);
    }
    return values;
}

std::optional<std::vector<int32_t>> VessaManager::GetIntArrayFromString(std::string_view text) {
    std::vector<int32_t> values;
    for (std::string_view piece : SplitAtBars(text)) {
        const std::optional<int32_t> value = ReadInt(piece);
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

// Pieces are neither trimmed nor checked, unlike flags and numbers, so this reader cannot fail; an
// empty text gives a list of one empty string.
std::vector<std::string> VessaManager::GetStringArrayFromString(std::string_view text) {
    std::vector<std::string> values;
    for (std::string_view piece : SplitAtBars(text)) values.emplace_back(piece);
    return values;
}

// LevelIndex and CurrentLevel are both filled from currLevelIndex; on the way back ApplyProfile
// takes the level from CurrentLevel alone.
VessaManager::PlayerProfileClass VessaManager::ProfileFromGlobals() {
    PlayerProfileClass p;
    p.CurrScore = GlobalClass::currentScore;
    p.LevelIndex = GlobalClass::currLevelIndex;
    p.EnemiesKilled = GlobalClass::enemiesKilled;
    p.BombDiffused = GlobalClass::bombDiffused;
    p.HostageRescued = GlobalClass::hostageRescued;
    p.UnlockedLevels = GlobalClass::unlockedLevels;
    p.CurrentLevel = GlobalClass::currLevelIndex;
    p.vehicleUInlockedArray = GetStringFromBoolArray(GlobalClass::VehicleUnlockedArray.Get());
    p.gunUnlockedArray = GetStringFromBoolArray(GlobalClass::GunUnlockedArray.Get());
    return p;
}

// Works in stages, so false does not always mean that nothing changed. A text that fails the first
// check changes nothing, but once that is passed the numbers are set before the flags are tried,
// and a bad gun text leaves both the numbers and the vehicles applied.
bool VessaManager::ApplyProfile(const std::string& json) {
    Json value;
    // The order counts: MembersFit looks members up by name, so the value must first have parsed
    // and be an object.
    if (!platform::json::Parse(json, value) || !value.is_object() || !MembersFit(value)) {
        Debug::LogError("The stored profile does not read as a profile; nothing of it was applied");
        return false;
    }
    // Members the text leaves out keep the progress the game holds.
    PlayerProfileClass p = ProfileFromGlobals();
    platform::json::FromValue(value, p);
    GlobalClass::currentScore = p.CurrScore;
    GlobalClass::enemiesKilled = p.EnemiesKilled;
    GlobalClass::bombDiffused = p.BombDiffused;
    GlobalClass::hostageRescued = p.HostageRescued;
    GlobalClass::unlockedLevels = p.UnlockedLevels;
    GlobalClass::currLevelIndex = p.CurrentLevel;
    // If the text had no vehicle member, p still holds the flags written from the globals, so this
    // puts the same flags back and succeeds.
    if (!ApplyFlags(p.vehicleUInlockedArray, GlobalClass::VehicleUnlockedArray.Get())) {
        Debug::LogError(
            "The stored profile's vehicleUInlockedArray does not read as 2 flags; it "
            "and the guns were not applied");
        return false;
    }
    if (!ApplyFlags(p.gunUnlockedArray, GlobalClass::GunUnlockedArray.Get())) {
        Debug::LogError(
            "The stored profile's gunUnlockedArray does not read as 4 flags; it was "
            "not applied");
        return false;
    }
    return true;
}

void VessaManager::LoadDataFromVessa() {
    StartCoroutine(Load());
}

// Has three outcomes: a stored profile is applied, an unreached portal leaves progress alone, and
// a refused read resets the level and saves a profile, whose success leads back here through Save.
platform::Routine VessaManager::Load() {
    GlobalClass::PlayerName = Nickname();
    KorvoAPI::Korvo* korvo = Bridge();
    if (!korvo) co_return;
    const auto answer = co_await korvo->GetDataAsync(userData);
    if (answer.IsSuccess() && answer.Data()) {
        const KorvoAPI::GetData& got = *answer.Data();
        Debug::Log(KorvoAPI::Korvo::Redacted("Retrieved '" + got.key + "' with value '" +
                                             got.jsondata + "'."));
        // The result is not looked at: the director below is told that loading is complete even
        // when the profile was refused or applied in part.
        ApplyProfile(got.jsondata);
        if (MainDirector* director = MainDirector::Instance()) {
            director->OnDataLoadComplete();
        } else {
            Debug::LogWarning("No start-up director to hand the loaded profile to");
        }
        // Keeps Save from starting another load after its next success.
        isKeyPresentInServer = true;
        co_return;
    }
    if (!answer.Data()) {
        // Not logged in any more, bridge not ready, or the editor: the portal was not asked.
        Debug::LogWarning("The profile was not loaded: the portal was not reached");
        co_return;
    }
    Debug::LogWarning(KorvoAPI::Korvo::Redacted("Get failed for " + answer.Data()->key +
                                                " error : " + answer.Data()->error));
    // Must come before the save below, because Save looks at this flag to decide whether to load
    // again. The level is likewise reset first, since Save writes what the globals hold.
    isKeyPresentInServer = false;
    GlobalClass::totalCredits = 0;
    GlobalClass::currLevelIndex = 0;
    // A portal that answers at once could drive load and save round in a single frame forever.
    if (loopFrame_ == device().time.frameCount) co_await platform::NextFrame{};
    // Read afresh because the wait may have ended in a later frame; the next refused load compares
    // its own frame with this one.
    loopFrame_ = device().time.frameCount;
    SaveDataToVessa();
}

void VessaManager::SaveCallFromLeaderBoard() {
    // Set before saving so that Save does not follow up with a load, which would put the stored
    // values over the current progress.
    isKeyPresentInServer = true;
    SaveDataToVessa();
}

void VessaManager::SaveDataToVessa() {
    StartCoroutine(Save());
}

platform::Routine VessaManager::Save() {
    // The text is built before the wait, so progress made while the portal answers is not part of
    // this save.
    const std::string json = platform::json::ToJson(ProfileFromGlobals());
    KorvoAPI::Korvo* korvo = Bridge();
    if (!korvo) co_return;
    const auto answer = co_await korvo->SetDataAsync(userData, json);
    if (answer.IsSuccess()) {
        Debug::Log(KorvoAPI::Korvo::Redacted("Posting '" + json + "' succeeded."));
        // Closes the circle after a refused load: the profile just stored is read back, and that
        // load tells the director and sets the flag.
        if (!isKeyPresentInServer) LoadDataFromVessa();
        co_return;
    }
    Debug::LogError(KorvoAPI::Korvo::Redacted("Posting '" + json + "' failed."));
    // An answer may come without data, so the status is logged only when there is some.
    if (answer.Data()) Debug::LogError(KorvoAPI::Korvo::Redacted(answer.Data()->status));
}
