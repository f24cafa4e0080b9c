#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace platform {

enum class ScreenOrientation { Portrait, Landscape };

// The application as the game sees it: identity, quitting, addresses, the screen.
struct Application {
    std::string identifier = "com.homeward.board";
    std::string version = HOMEWARD_VERSION;
    std::string platform = "Desktop";

    int screenWidth = 720;
    int screenHeight = 1280;
    Rect safeArea{0, 0, 720, 1280};
    ScreenOrientation orientation = ScreenOrientation::Portrait;

    bool quitRequested = false;
    std::vector<std::string> openedUrls;
    // Set by the desktop backend to hand addresses to the browser.
    std::function<void(const std::string&)> urlOpener;

    // Asks the program to end after this frame.
    void Quit() { quitRequested = true; }
    // Opens an address in the browser (or the store).
    void OpenURL(const std::string& url) {
        openedUrls.push_back(url);
        if (urlOpener) urlOpener(url);
    }
    void SetScreenSize(int width, int height) {
        screenWidth = width;
        screenHeight = height;
        safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
        orientation = height >= width ? ScreenOrientation::Portrait : ScreenOrientation::Landscape;
    }
};

}  // namespace platform
