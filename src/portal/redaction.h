#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/json_record.h"

namespace KorvoAPI {

// What the log shows in place of a secret.
inline constexpr const char* REDACTED = "[redacted]";

// Compact JSON text of a value fit for the log: the value of every "access_token" member (at
// any depth) becomes the mark, and those tokens and the other secrets given are cut out of every
// other text and key in it.
std::string RedactedJson(platform::json::Json value, const std::vector<std::string>& secrets = {});

// The text of an authentication answer as the log may show it. Text that is not JSON is not
// shown at all (it could hold a token in any form): only its length is.
std::string RedactedAuthText(std::string_view text);

// The text with every occurrence of the secret replaced by the mark; unchanged for an empty
// secret.
std::string Scrub(std::string text, const std::string& secret);

}  // namespace KorvoAPI
