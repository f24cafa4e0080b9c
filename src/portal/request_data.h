#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace KorvoAPI {

// A request's parameters: key-value texts, sent in this order.
using KvPairs = std::vector<std::pair<std::string, std::string>>;

// The request data text handed to the page script: the empty text for no list, else "{ ", the
// pairs as "key":"value" separated by ", ", then " }" (an empty list gives "{  }"). Keys and
// values are written as JSON strings, so quotes, backslashes and control characters arrive
// as they were sent.
std::string RequestDataText(const std::optional<KvPairs>& pairs);

}  // namespace KorvoAPI
