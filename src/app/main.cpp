// homeward: the game program.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/robot.h"
#include "match/game_manager.h"
#include "match/match_record.h"
#include "platform/ads/house_ads.h"
#include "platform/device.h"
#include "platform/settings.h"
#include "scenes/match_scene.h"
#include "scenes/scene_registry.h"
#include "services/persistent_services.h"
#include "ui/main_menu_ui.h"

namespace {

constexpr float STEP = 1.0f / 60.0f;

// Writes the match's match-end line on stdout.
void PrintResult(const GameManager& gm, const MatchRecord& record, const platform::Device& d) {
    nlohmann::ordered_json j;
    j["event"] = "match_end";
    j["mode"] = ToString(GameManager::gameMode.Get());
    j["players"] = gm.players.size();
    nlohmann::ordered_json order = nlohmann::ordered_json::array();
    for (PlayerType t : record.order()) order.push_back(ToString(t));
    j["order"] = order;
    j["localSeat"] = ToString(gm.mePlayer);
    j["turns"] = record.rolls();
    j["frames"] = d.time.frameCount;
    j["gameSeconds"] = static_cast<double>(static_cast<int64_t>(d.time.time * 1000)) / 1000.0;
    j["boardHash"] = MatchRecord::BoardHash(gm.players);
    std::printf("%s\n", j.dump().c_str());
    std::fflush(stdout);
}

// Writes the match settings the way the menu would, for a match started from the command line.
void ApplyMatchSettings(const Options& o) {
    GameManager::NumberOfPlayers = o.players;
    GameManager::IsFirstVariant = o.play == "timed";
    GameManager::IsSecondVariant = o.play == "turns";
    GameManager::gameMode = o.play == "local" ? GameMode::local : GameMode::vsai;
    // The way into a match against the computer selects party 2 unless told otherwise.
    GameManager::selectedPartyIndex = o.party.value_or(o.play == "local" ? -1 : 2);
    GameManager::selectedBoard = o.board.value_or(2);
    MainMenuUI::selectedMode =
        o.theme == "filmy" ? MainMenuUI::Mode::Filmy : MainMenuUI::Mode::Political;
}

int RunMatch(const Options& o) {
    const uint64_t seed = o.seed.value_or(static_cast<uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    platform::Device device({"", seed});
    platform::Device::Scope scope(device);
    device.log.AttachStderr();
    ApplySettings(device, platform::LoadSettingsFile(platform::SettingsFilePath(), device.log));
    RegisterScenes(device);
    // Headless or played by the robot, nobody is there to close a full-screen advert: it closes
    // when its countdown ends.
    platform::ads::HouseAdsConfig adverts;
    adverts.closeByItself = o.headless || o.autoplay || !o.screenshot.empty();
    platform::ads::InstallSdk(std::make_shared<platform::ads::HouseAdsSdk>(device, adverts));
    CreatePersistentServices(device);

    std::ofstream recordFile;
    if (!o.record.empty()) {
        recordFile.open(o.record, std::ios::trunc);
        if (!recordFile) {
            std::fprintf(stderr, "homeward: cannot write the record to %s\n", o.record.c_str());
            return 1;
        }
    }
    auto record = std::make_shared<MatchRecord>(
        [&recordFile](const std::string& line) {
            if (recordFile) recordFile << line << '\n';
        },
        seed);
    MatchRecord::current = record;

    ApplyMatchSettings(o);
    if (GameManager::selectedBoard.Get() > 2) {
        std::fprintf(stderr, "homeward: --board takes 0, 1 or 2\n");
        return 2;
    }
    device.LoadSceneNow(o.theme == "filmy" ? match_scene::FILMY : match_scene::POLITICAL);

    Robot robot(device, o.play == "local");
    const auto wallStart = std::chrono::steady_clock::now();
    for (;;) {
        if (o.autoplay) robot.Tick();
        device.Step(STEP);
        GameManager* gm = GameManager::instance.Get().Get();
        if (gm && gm->gameOver && record->ended()) {
            recordFile.flush();
            PrintResult(*gm, *record, device);
            return 0;
        }
        if (!gm) {
            std::printf("{\"event\":\"match_left\",\"reason\":\"left the match scene\"}\n");
            return 4;
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        if (o.maxSeconds && wall >= *o.maxSeconds) {
            std::fprintf(stderr, "homeward: stopped after %.1f s of wall time (--max-seconds)\n", wall);
            return 3;
        }
        if (o.speed) {
            const double ahead = device.time.time / *o.speed - wall;
            if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<Options> options = ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "homeward: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
    if (options->help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (!options->headless) {
        std::fprintf(stderr, "homeward: no display backend in this build; run with --headless\n");
        return 2;
    }
    if (options->play.empty()) {
        std::fprintf(stderr, "homeward: the menus are not built yet; start a match with --play vsai\n");
        return 2;
    }
    if (options->play == "online") {
        std::fprintf(stderr, "homeward: online play is not built yet\n");
        return 2;
    }
    return RunMatch(*options);
}
