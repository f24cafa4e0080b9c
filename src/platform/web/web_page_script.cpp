#include "platform/web/web_page_script.h"

#include <emscripten.h>

namespace platform::web {

namespace {

// The script the page's answers go to: the one installed last, while its device keeps it.
std::weak_ptr<WebPageScript> installed;

constexpr const char* BRIDGE_OBJECT = "Korvo_Root";
constexpr const char* ANSWERS[] = {"CallbackReady", "AuthCallbackResponse", "CallbackResponse"};

bool IsAnswer(const std::string& operation) {
    for (const char* name : ANSWERS) {
        if (operation == name) return true;
    }
    return false;
}

// A page's name for an operation, cut short for the log.
std::string Shown(const std::string& text) {
    constexpr size_t SHOWN = 40;
    return text.size() <= SHOWN ? text : text.substr(0, SHOWN) + "...";
}

// clang-format off
EM_JS(int, hw_page_has_portal, (), {
    return (typeof window !== "undefined" && window.HomewardPortalBridge &&
            typeof window.HomewardPortalBridge.call === "function") ? 1 : 0;
});

EM_JS(void, hw_portal_init, (const char* appId, const char* adsId), {
    try {
        window.HomewardPortalBridge.init(UTF8ToString(appId), UTF8ToString(adsId));
    } catch (e) {
        console.error("[error] Portal: the page script's init failed: " + e);
    }
});

EM_JS(void, hw_portal_call, (int id, const char* request, const char* data), {
    try {
        window.HomewardPortalBridge.call(id, UTF8ToString(request), UTF8ToString(data));
    } catch (e) {
        console.error("[error] Portal: the page script refused call " + id + ": " + e);
    }
});

EM_JS(int, hw_portal_full_screen, (), {
    try {
        return window.HomewardPortalBridge.isFullScreen() ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on

}  // namespace

WebPageScript::~WebPageScript() = default;

void WebPageScript::Init(const std::string& appId, const std::string& adsId) {
    hw_portal_init(appId.c_str(), adsId.c_str());
}

void WebPageScript::Call(int id, const std::string& request, const std::string& jsonData) {
    hw_portal_call(id, request.c_str(), jsonData.c_str());
}

bool WebPageScript::IsFullScreen() const {
    return hw_portal_full_screen() != 0;
}

void WebPageScript::Answer(const std::string& operation, const char* text, size_t length) {
    Device::Scope scope(device_);
    if (!IsAnswer(operation)) {
        device_.log.Error("Portal: the page answered through an unknown operation '" +
                          Shown(operation) + "'; nothing was done");
        return;
    }
    if (length > MAX_ANSWER_BYTES) {
        device_.log.Error("Portal: the page's " + operation + " of " + std::to_string(length) +
                          " bytes is longer than " + std::to_string(MAX_ANSWER_BYTES) +
                          "; nothing was done");
        return;
    }
    // The bridge reads the text; whatever it does not take it logs and leaves alone.
    device_.SendMessage(BRIDGE_OBJECT, operation, std::string(text, length));
}

void WebPageScript::Control(const std::string& operation, const std::string& argument) {
    Device::Scope scope(device_);
    if (!controls || !controls(operation, argument)) {
        device_.log.Error("Portal: the page pressed an unknown control '" + Shown(operation) +
                          "'; nothing was done");
    }
}

bool PageHasPortal() {
    return hw_page_has_portal() != 0;
}

std::shared_ptr<WebPageScript> InstallWebPageScript(Device& device) {
    auto script = std::make_shared<WebPageScript>(device);
    installed = script;
    Device::Scope scope(device);
    SetPageScript(script);
    return script;
}

}  // namespace platform::web

// The page script's way back into the game. The texts are the page's: any bytes, any length
// (the length is given, so a text may hold a zero byte). Without an installed script, ignored.
extern "C" {

EMSCRIPTEN_KEEPALIVE void hw_portal_answer(const char* operation, const char* text, int length) {
    auto script = platform::web::installed.lock();
    if (!script || !operation || !text || length < 0) return;
    script->Answer(operation, text, static_cast<size_t>(length));
}

EMSCRIPTEN_KEEPALIVE void hw_portal_control(const char* operation, const char* argument) {
    auto script = platform::web::installed.lock();
    if (!script || !operation || !argument) return;
    script->Control(operation, argument);
}

}  // extern "C"
