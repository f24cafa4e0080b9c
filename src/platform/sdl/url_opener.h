#pragma once

#include <functional>
#include <string>

#include "platform/log.h"

namespace platform::sdl {

// Hands an address to the system's browser (or the store it belongs to). False, with the
// reason in why, when the system could not take it.
bool OpenUrl(const std::string& url, std::string& why);

// What the game's addresses go to: with a browser, the system's browser; without one (headless,
// a picture drawn in memory), an info line naming the address. Only a web address of the form
// the settings check is handed on; anything else is refused with a warning. The log must outlive
// the opener.
std::function<void(const std::string&)> UrlOpener(Log& log, bool browser);

}  // namespace platform::sdl
