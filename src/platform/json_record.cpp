#include "platform/json_record.h"

#include <charconv>  // Required for: std::to_chars/std::from_chars in ShortestDouble()

namespace platform::json {

std::string Dump(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool Parse(std::string_view text, Json& value) {
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return false;
    value = std::move(parsed);
    return true;
}

double ShortestDouble(float value) {
    // The shortest decimal that reads back as this float, read as a double: a widened 0.1f would
    // print as 0.10000000149011612.
    char text[32];
    const auto printed = std::to_chars(text, text + sizeof text, value);
    double widened = value;
    std::from_chars(text, printed.ptr, widened);
    return widened;
}

}  // namespace platform::json
