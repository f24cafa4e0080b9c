/*
 * Makes JSON and plain text fit for the log in two passes. The first masks the token members in
 * place and collects the texts they held; the second rebuilds the tree with those texts and the
 * caller's secrets cut out. Collecting must finish before cutting starts, because a token can be
 * repeated in a member that comes before the one naming it. Authentication text is parsed and then
 * takes the same path.
 */
#include "portal/redaction.h"

#include <utility>

namespace KorvoAPI {

namespace {

using platform::json::Json;

constexpr const char* TOKEN_KEY = "access_token";

// Replaces every access_token value with the mark, noting the texts it held.
void RedactTokens(Json& value, std::vector<std::string>& found) {
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            if (key == TOKEN_KEY) {
                if (member.is_string()) found.push_back(member.get<std::string>());
                // An empty token stays empty, so the log still shows that none was given. A
                // number, null or object under this key is replaced whole, without a text being
                // collected.
                if (!member.is_string() || !member.get<std::string>().empty()) member = REDACTED;
            } else {
                RedactTokens(member, found);
            }
        }
    } else if (value.is_array()) {
        for (Json& element : value) RedactTokens(element, found);
    }
}

std::string ScrubAll(std::string text, const std::vector<std::string>& secrets) {
    for (const std::string& s : secrets) text = Scrub(std::move(text), s);
    return text;
}

// Cuts the secrets out of every text and key below value.
Json ScrubTree(const Json& value, const std::vector<std::string>& secrets) {
    if (value.is_string()) return Json(ScrubAll(value.get<std::string>(), secrets));
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& element : value) out.push_back(ScrubTree(element, secrets));
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (const auto& [key, member] : value.items()) {
            out[ScrubAll(key, secrets)] = ScrubTree(member, secrets);
        }
        return out;
    }
    return value;
}

}  // namespace

std::string Scrub(std::string text, const std::string& secret) {
    if (secret.empty()) return text;
    // The search resumes behind the inserted mark. A secret such as "act" also occurs inside
    // "[redacted]", so searching from the same place again would not end.
    for (size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + std::char_traits<char>::length(REDACTED))) {
        text.replace(at, secret.size(), REDACTED);
    }
    return text;
}

std::string RedactedJson(Json value, const std::vector<std::string>& secrets) {
    std::vector<std::string> all = secrets;
    RedactTokens(value, all);
    std::erase_if(all, [](const std::string& s) { return s.empty() || s == REDACTED; });
    return platform::json::Dump(ScrubTree(value, all));
}

std::string RedactedAuthText(std::string_view text) {
    Json value;
    if (!platform::json::Parse(text, value)) {
        return "<" + std::to_string(text.size()) + " characters that are not JSON>";
    }
    return RedactedJson(std::move(value));
}

}  // namespace KorvoAPI
