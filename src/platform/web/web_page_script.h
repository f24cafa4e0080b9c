#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/device.h"
#include "platform/page_script.h"

namespace platform::web {

// The page script of a page that hosts a portal (web/portal-bridge.js): the bridge's Init and Call
// go to the page's HomewardPortalBridge object, and its answers come back through
// hw_portal_answer, which hands them to the bridge's object by name as any caller of
// Device::SendMessage would. Nothing the page sends is trusted: an answer is only ever one of
// the bridge's three operations, at most MAX_ANSWER_BYTES long, and the bridge checks the rest.
class WebPageScript : public PageScript {
  public:
    // The longest answer text the page may hand over; a longer one is logged and dropped.
    static constexpr size_t MAX_ANSWER_BYTES = 256 * 1024;

    explicit WebPageScript(Device& device) : device_(device) {}
    ~WebPageScript() override;

    void Init(const std::string& appId, const std::string& adsId) override;
    void Call(int id, const std::string& request, const std::string& jsonData) override;
    bool IsFullScreen() const override;

    // One answer of the page, as hw_portal_answer received it.
    void Answer(const std::string& operation, const char* text, size_t length);
    // One of the game's account controls, as the page's panel pressed it.
    void Control(const std::string& operation, const std::string& argument);

    // What a control does: the game's composition fills it in; false for an unknown control.
    std::function<bool(const std::string& operation, const std::string& argument)> controls;

  private:
    Device& device_;
};

// True when the page carries the portal's page script.
bool PageHasPortal();
// Installs the page's script into the device (it lives as long as the device keeps it) and
// returns it.
std::shared_ptr<WebPageScript> InstallWebPageScript(Device& device);

}  // namespace platform::web
