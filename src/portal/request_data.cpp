/*
 * Writes the pairs one by one instead of building a JSON object, so list order and repeated keys
 * survive, while the JSON writer quotes each text.
 */
#include "portal/request_data.h"

#include "platform/json_record.h"

namespace KorvoAPI {

namespace {
// The text as one quoted JSON string.
std::string JsonString(const std::string& text) {
    return platform::json::Dump(platform::json::Json(text));
}
}  // namespace

std::string RequestDataText(const std::optional<KvPairs>& pairs) {
    if (!pairs) return "";
    std::string text = "{ ";
    // Pairs a=1 and b=2 give { "a":"1", "b":"2" }.
    bool first = true;
    for (const auto& [key, value] : *pairs) {
        if (!first) text += ", ";
        first = false;
        text += JsonString(key);
        text += ':';
        text += JsonString(value);
    }
    return text + " }";
}

}  // namespace KorvoAPI
