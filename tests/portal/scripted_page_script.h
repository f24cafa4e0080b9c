#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/page_script.h"

namespace test {

// A page script for tests: it records what the bridge hands it and answers through the bridge's
// three callbacks by the object name "Korvo_Root", the way a hosting page would. Answers go out
// inside the call (delay 0) or at the start of a later frame, so they may overtake each other.
class ScriptedPageScript : public platform::PageScript {
  public:
    struct Request {
        int id;
        std::string type;
        std::string data;
    };

    // Makes a script and installs it into the device.
    static std::shared_ptr<ScriptedPageScript> Install(platform::Device& device);
    explicit ScriptedPageScript(platform::Device& device) : device_(device) {}

    // Frames after Init at which the script reports ready (0: inside Init); none: never.
    std::optional<int> readyAfterFrames = 0;
    bool fullScreen = false;

    // Answers every later request of a type with this data, frames after the call.
    void Answer(const std::string& type, std::string data, int delayFrames = 0);
    // Answers every later request of a type with this authentication JSON.
    void AnswerAuth(const std::string& type, std::string authJson, int delayFrames = 0);
    // Answers every later request of a type with the data the function gives for it.
    void AnswerWith(const std::string& type, std::function<std::string(const Request&)> data,
                    int delayFrames = 0);
    // Stops answering a type.
    void Forget(const std::string& type) { script_.erase(type); }

    // The three callbacks, sent now.
    void SendReady();
    void SendResponse(const std::string& responseText);
    void SendAuth(const std::string& authJson);
    // Answers a recorded request now: its type, its id in brackets, a colon and the data.
    void Respond(const Request& request, const std::string& data);

    // What the bridge handed over.
    int initCount = 0;
    std::string appId;
    std::string adsId;
    std::vector<Request> calls;
    // The data text of the last request of a type (fails the test when there is none).
    std::string LastData(const std::string& type) const;
    // How many requests of a type arrived.
    int CountOf(const std::string& type) const;

    void Init(const std::string& appId, const std::string& adsId) override;
    void Call(int id, const std::string& request, const std::string& jsonData) override;
    bool IsFullScreen() const override { return fullScreen; }

  private:
    enum class Kind { Ready, Response, Auth };
    struct Reply {
        Kind kind;
        std::string text;
        int delayFrames;
        std::function<std::string(const Request&)> data;
    };
    struct Due {
        int64_t frame;
        Kind kind;
        std::string text;
    };
    void Send(Kind kind, const std::string& text);
    void Schedule(Kind kind, std::string text, int delayFrames);
    void Poll();

    platform::Device& device_;
    std::map<std::string, Reply> script_;
    std::vector<Due> due_;
};

}  // namespace test
