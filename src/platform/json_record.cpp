#include "platform/json_record.h"

#include "platform/std_compat.h"  // Required for: ToChars/FromChars in ShortestDouble()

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
    const auto printed = compat::ToChars(text, text + sizeof text, value);
    double widened = value;
    compat::FromChars(text, printed.ptr, widened);
    return widened;
}

}  // namespace platform::json
