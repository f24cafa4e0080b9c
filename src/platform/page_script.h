#pragma once

#include <memory>
#include <string>

namespace platform {

// The script of the web page that hosts the game: the portal's own client library lives there,
// outside the program. The portal bridge hands it two calls; the script answers later through
// three operations that it calls by name on the bridge's object (Device::SendMessage). A build
// without a hosting page (the desktop program, a phone) has none.
class PageScript {
  public:
    virtual ~PageScript() = default;

    // Hands the portal's ids of this game to the script, once at start-up.
    virtual void Init(const std::string& appId, const std::string& adsId) = 0;
    // Hands over one request: its call id, its request type and its request data text.
    virtual void Call(int id, const std::string& request, const std::string& jsonData) = 0;
    // Whether the hosting page shows the game full screen.
    virtual bool IsFullScreen() const { return false; }
};

// The current device's page script, or none (always none in the desktop program).
PageScript* CurrentPageScript();
// Installs a page script into the current device; none removes it.
void SetPageScript(std::shared_ptr<PageScript> script);

// True when the program runs inside the development editor; no built program does, so this is
// false unless a test says otherwise.
bool RunsInEditor();
// Sets the editor flag of the current device (tests).
void SetRunsInEditor(bool inEditor);

}  // namespace platform
