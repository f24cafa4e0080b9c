/*
 * Plays the hosting page for tests. Call records a request, looks up the reply scripted for its
 * type and passes the finished text to Schedule, which sends it at once or queues it in due_ until
 * Poll finds that its frame has come. Every callback leaves through Send, which reaches the bridge
 * by object name. A reply must be scripted before its request arrives; otherwise the request is
 * only recorded, and a test can still answer it through Respond.
 */
#include "portal/scripted_page_script.h"

#include <gtest/gtest.h>

namespace test {

namespace {
constexpr const char* BRIDGE = "Korvo_Root";
}

std::shared_ptr<ScriptedPageScript> ScriptedPageScript::Install(platform::Device& device) {
    auto script = std::make_shared<ScriptedPageScript>(device);
    // SetPageScript takes no device, so the scope has to name the one it applies to.
    platform::Device::Scope scope(device);
    platform::SetPageScript(script);
    // The weak pointer keeps the poller from extending the script's life; after the script is gone
    // the poller does nothing.
    std::weak_ptr<ScriptedPageScript> weak = script;
    device.pollers.push_back([weak] {
        if (auto s = weak.lock()) s->Poll();
    });
    return script;
}

void ScriptedPageScript::Answer(const std::string& type, std::string data, int delayFrames) {
    // Scripting a type again replaces its earlier reply, but answers already queued in due_ keep
    // their old text.
    script_[type] = {Kind::Response, std::move(data), delayFrames, nullptr};
}

void ScriptedPageScript::AnswerWith(const std::string& type,
                                    std::function<std::string(const Request&)> data,
                                    int delayFrames) {
    script_[type] = {Kind::Response, "", delayFrames, std::move(data)};
}

void ScriptedPageScript::AnswerAuth(const std::string& type, std::string authJson,
                                    int delayFrames) {
    script_[type] = {Kind::Auth, std::move(authJson), delayFrames, nullptr};
}

void ScriptedPageScript::SendReady() {
    Send(Kind::Ready, "");
}
void ScriptedPageScript::SendResponse(const std::string& text) {
    Send(Kind::Response, text);
}
void ScriptedPageScript::SendAuth(const std::string& json) {
    Send(Kind::Auth, json);
}

void ScriptedPageScript::Respond(const Request& request, const std::string& data) {
    // Request 7 of type "sponsor" answered with "true" goes out as "sponsor[7]:true".
    SendResponse(request.type + "[" + std::to_string(request.id) + "]:" + data);
}

std::string ScriptedPageScript::LastData(const std::string& type) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (it->type == type) return it->data;
    }
    ADD_FAILURE() << "no '" << type << "' request reached the page script";
    return "";
}

int ScriptedPageScript::CountOf(const std::string& type) const {
    int n = 0;
    for (const Request& r : calls) n += r.type == type;
    return n;
}

void ScriptedPageScript::Init(const std::string& app, const std::string& ads) {
    ++initCount;
    appId = app;
    adsId = ads;
    if (readyAfterFrames) Schedule(Kind::Ready, "", *readyAfterFrames);
}

void ScriptedPageScript::Call(int id, const std::string& request, const std::string& jsonData) {
    // Recording comes before the lookup, so unanswered requests count too and a reply function can
    // be given the stored request.
    calls.push_back({id, request, jsonData});
    auto it = script_.find(request);
    if (it == script_.end()) return;
    const Reply& reply = it->second;
    const std::string data = reply.data ? reply.data(calls.back()) : reply.text;
    // Authentication JSON goes out bare, without the type and id that tie other answers to their
    // request.
    std::string text =
        reply.kind == Kind::Auth ? data : request + "[" + std::to_string(id) + "]:" + data;
    Schedule(reply.kind, std::move(text), reply.delayFrames);
}

void ScriptedPageScript::Send(Kind kind, const std::string& text) {
    platform::Device::Scope scope(device_);
    switch (kind) {
        case Kind::Ready:
            device_.SendMessage(BRIDGE, "CallbackReady");
            break;
        case Kind::Response:
            device_.SendMessage(BRIDGE, "CallbackResponse", text);
            break;
        case Kind::Auth:
            device_.SendMessage(BRIDGE, "AuthCallbackResponse", text);
            break;
    }
}

void ScriptedPageScript::Schedule(Kind kind, std::string text, int delayFrames) {
    if (delayFrames <= 0) {
        Send(kind, text);
        return;
    }
    // A delay of 2 asked for in frame 10 falls due in frame 12.
    due_.push_back({device_.time.frameCount + delayFrames, kind, std::move(text)});
}

void ScriptedPageScript::Poll() {
    // Answers due now go out in the order they were scheduled; answers they cause wait for
    // the next frame.
    std::vector<Due> now;
    // Due answers are moved out before the first is sent, because a callback may make the bridge
    // call again and append to due_ while it is being walked.
    std::erase_if(due_, [&](Due& d) {
        if (d.frame > device_.time.frameCount) return false;
        now.push_back(std::move(d));
        return true;
    });
    for (const Due& d : now) Send(d.kind, d.text);
}

}  // namespace test
