// libFuzzer target: the portal bridge's two answer callbacks on arbitrary text. The input is a
// series of answers separated by NUL bytes; an answer that starts with 'A' goes to
// AuthCallbackResponse (the rest of it), any other to CallbackResponse. Requests of several
// kinds wait for them. Nothing may crash, leak or read out of bounds, and no log line of an
// authentication answer may show the session token it carried.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device.h"
#include "platform/json_record.h"
#include "platform/page_script.h"
#include "portal/korvo.h"

namespace {

// A hosting page that takes requests and answers none of them itself.
class SilentPage : public platform::PageScript {
  public:
    void Init(const std::string&, const std::string&) override {}
    void Call(int, const std::string&, const std::string&) override {}
};

// The token an authentication answer carries, when it is one the log could be searched for.
std::string TokenOf(const std::string& text) {
    platform::json::Json json;
    if (!platform::json::Parse(text, json) || !json.is_object()) return "";
    const auto auth = json.find("authResponse");
    if (auth == json.end() || !auth->is_object()) return "";
    const auto token = auth->find("access_token");
    if (token == auth->end() || !token->is_string()) return "";
    std::string value = token->get<std::string>();
    // Short or number-like tokens may stand in the log by chance (digits of another member).
    bool wordLike = false;
    for (char c : value) {
        wordLike =
            wordLike || ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && c != 'e' && c != 'E';
    }
    return value.size() >= 8 && wordLike ? value : "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Device device;
    platform::Device::Scope scope(device);
    platform::LogCapture log(device.log);
    platform::SetPageScript(std::make_shared<SilentPage>());
    device.BeginBuild();
    auto* korvo = device.CreateObject("Bridge")->AddComponent<KorvoAPI::Korvo>();
    device.EndBuild();
    korvo->CallbackReady();

    // Calls 10001.. of every kind of answer.
    auto tables = korvo->GetTableNamesAsync();
    auto sponsor = korvo->IsSponsorAsync();
    auto achievements = korvo->GetAchievements();
    auto shown = korvo->ShowAchievementListAsync();
    auto login = korvo->LoginAsync();

    std::vector<std::string> tokens;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\0', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string answer(input.substr(start, end - start));
        if (!answer.empty() && answer[0] == 'A') {
            const std::string text = answer.substr(1);
            if (std::string token = TokenOf(text); !token.empty()) tokens.push_back(token);
            korvo->AuthCallbackResponse(text);
        } else {
            korvo->CallbackResponse(answer);
        }
        device.Step(1.0f / 60);
        start = end + 1;
    }
    for (const auto& e : log.Entries()) {
        if (!e.text.starts_with("AuthResponse from JS: ")) continue;
        for (const std::string& token : tokens) {
            if (e.text.find(token) != std::string::npos) std::abort();
        }
    }
    // A completed request has its result.
    if (tables.IsCompleted()) static_cast<void>(tables.Result().IsSuccess());
    if (sponsor.IsCompleted()) static_cast<void>(sponsor.Result().Data());
    if (achievements.IsCompleted()) static_cast<void>(achievements.Result().Data());
    if (login.IsCompleted()) static_cast<void>(login.Result().IsSuccess());
    static_cast<void>(shown.IsCompleted());
    return 0;
}
