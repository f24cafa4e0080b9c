#pragma once

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "portal/korvo.h"
#include "portal/scripted_page_script.h"
#include "support/harness.h"

namespace test {

// A signed-in player's authentication answer; its session token must never reach the log.
inline constexpr const char* SESSION_TOKEN = "tok-5ecret-991";
inline const std::string AUTH_JSON =
    std::string(R"({"authResponse":{"access_token":")") + SESSION_TOKEN +
    R"(","redirect_uri":"https://korvo.example/back#access_token=)" + SESSION_TOKEN +
    R"(","details":{"pid":"p-42","nickname":"Ann","first_name":"Annika","dob":"2001-02-03",)"
    R"("gender":"f","language":"de-DE","locale":"de_DE"}},"status":"connected"})";

// A device with a scripted page script and a portal bridge on it (ready at once unless the
// script is told otherwise before MakeBridge).
class PortalFixture : public ::testing::Test {
  protected:
    Harness h;
    std::shared_ptr<ScriptedPageScript> page = ScriptedPageScript::Install(h.device());
    KorvoAPI::Korvo* korvo = nullptr;

    // Builds a scene holding a bridge with these ids.
    KorvoAPI::Korvo* MakeBridge(const std::string& appId = "  app-7 ",
                                const std::string& adsId = "ads-3\t") {
        KorvoAPI::Korvo* made = nullptr;
        h.BuildScene("Portal" + std::to_string(++scenes_), [&](platform::Device& d) {
            made = d.CreateObject("Bridge")->AddComponent<KorvoAPI::Korvo>();
            made->AppId = appId;
            made->AdsId = adsId;
        });
        return made;
    }

    // Signs the player in through the scripted login answer.
    void LogIn(const std::string& authJson = AUTH_JSON) {
        page->AnswerAuth("login", authJson);
        auto login = korvo->LoginAsync();
        ASSERT_TRUE(login.IsCompleted());
        page->Forget("login");
    }

    // The log holds no line containing the text.
    bool LogNeverContains(const std::string& text) { return h.log().Count(text) == 0; }

  private:
    int scenes_ = 0;
};

}  // namespace test
