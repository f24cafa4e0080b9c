// On a screen with a cut-out at the top and a home bar at the bottom, the interface of the match
// and of the credits stays inside the safe area; only backgrounds (the panels' dimming, the
// fader) cover the whole screen.
#include <string>

#include <gtest/gtest.h>

#include "match/game_manager.h"
#include "match/match_record.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "scenes/credits_scene.h"
#include "scenes/match_scene.h"
#include "scenes/scene_registry.h"
#include "support/harness.h"
#include "ui/main_menu_ui.h"

namespace {

constexpr platform::Rect SAFE{0, 88, 720, 1150};  // 88 at the top, 42 at the bottom kept clear

bool Inside(const platform::Rect& r) {
    constexpr float SLACK = 0.5f;
    return r.x >= SAFE.x - SLACK && r.y >= SAFE.y - SLACK &&
           r.x + r.width <= SAFE.x + SAFE.width + SLACK &&
           r.y + r.height <= SAFE.y + SAFE.height + SLACK;
}

bool WholeScreen(const platform::Rect& r) {
    return r.x <= 0 && r.y <= 0 && r.width >= 720 && r.height >= 1280;
}

// Every graphic of the scene, shown or not, that lies outside the safe area; backgrounds that
// cover the whole screen (dimming, the fader) are left out.
std::string Outside(platform::Device& d) {
    std::string out;
    for (platform::Graphic* g : d.FindObjectsOfType<platform::Graphic>(true)) {
        const platform::Rect r = g->rectTransform().ScreenRect();
        if (!Inside(r) && !WholeScreen(r)) {
            out += g->gameObject().name + " (" + std::to_string(r.y) + ".." +
                   std::to_string(r.y + r.height) + ") ";
        }
    }
    return out;
}

class SafeAreaScenes : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(SafeAreaScenes, TheInterfaceKeepsToTheSafeArea) {
    test::Harness h;
    platform::Device::Scope scope(h.device());
    h->application.safeArea = SAFE;
    RegisterScenes(h.device());
    MatchRecord::current = std::make_shared<MatchRecord>(nullptr, 1);
    GameManager::gameMode = GameMode::vsai;
    GameManager::NumberOfPlayers = 4;
    GameManager::selectedPartyIndex = 2;
    MainMenuUI::selectedMode = MainMenuUI::Mode::Political;
    h->LoadSceneNow(GetParam());
    h.Step(2);
    EXPECT_EQ(Outside(h.device()), "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, SafeAreaScenes,
                         ::testing::Values(std::string(match_scene::POLITICAL),
                                           std::string(match_scene::FILMY),
                                           std::string(credits_scene::NAME)),
                         [](const auto& info) { return info.param; });
