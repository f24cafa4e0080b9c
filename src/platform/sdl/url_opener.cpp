/*
 * Opens an address through SDL behind a filter: UrlOpener's function checks the form first, then
 * either logs the address or passes it to OpenUrl and logs the outcome.
 */
#include "platform/sdl/url_opener.h"

#include <cstdio>

#include <SDL.h>  // Required for: SDL_OpenURL() [Used in OpenUrl()]

#include "platform/settings.h"

namespace platform::sdl {

bool OpenUrl(const std::string& url, std::string& why) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    why = SDL_GetError();
    if (why.empty()) why = "the system has no browser to open it with";
    return false;
}

std::function<void(const std::string&)> UrlOpener(Log& log, bool browser) {
    return [&log, browser](const std::string& url) {
        // Comes first because the later lines log the address unescaped; one that passes holds
        // printable characters only.
        if (!IsWebAddress(url)) {
            log.Warning("Not opening \"" + PrintableAddress(url) + "\": it is no web address");
            return;
        }
        if (!browser) {
            log.Info("No browser without a window; the address is " + url);
            return;
        }
        std::string why;
        if (OpenUrl(url, why)) {
            log.Info("Handed " + url + " to the browser");
        } else {
            log.Warning("The browser did not open " + url + ": " + why);
        }
    };
}

}  // namespace platform::sdl
