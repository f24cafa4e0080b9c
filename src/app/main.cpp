// homeward: the game program.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/desktop_shortcuts.h"
#include "app/game_icon.h"
#include "app/menu_robot.h"
#include "app/options.h"
#include "app/robot.h"
#include "app/start_robot.h"
#include "match/game_manager.h"
#include "match/match_record.h"
#include "online/lobby.h"
#include "online/quick_match.h"
#include "platform/ads/house_ads.h"
#include "platform/device.h"
#include "platform/draw/scene_drawer.h"
#include "platform/net/network_client.h"
#include "platform/sdl/image_target.h"
#include "platform/sdl/sdl_mixer.h"
#include "platform/sdl/sdl_runtime.h"
#include "platform/sdl/sdl_window.h"
#include "platform/settings.h"
#include "scenes/main_menu_scene.h"
#include "scenes/match_scene.h"
#include "scenes/scene_registry.h"
#include "scenes/start_scene.h"
#include "server/embedded_server.h"
#include "services/persistent_services.h"
#include "ui/main_menu_ui.h"

namespace {

constexpr float STEP = 1.0f / 60.0f;
// The longest frame the window loop lets the game see (after a stall, a drag of the window).
constexpr float LONGEST_FRAME = 0.1f;
// How far (wall seconds) a paced headless game may fall behind before it lets the time go.
constexpr double PACING_SLACK = 0.02;

// What the program draws on and plays through; nothing of it when headless.
struct Desktop {
    std::unique_ptr<platform::sdl::SdlWindow> window;
    std::unique_ptr<platform::sdl::SdlMixer> mixer;
    std::unique_ptr<platform::sdl::ImageTarget> screenshot;
    platform::draw::SceneDrawer drawer;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool drewFirstFrame = false;
};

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
    GameManager::gameMode = o.play == "local"    ? GameMode::local
                            : o.play == "online" ? GameMode::online
                                                 : GameMode::vsai;
    // Until rooms hand out parties, the seats of a quick match wear parties 0..3 by colour.
    GameManager::redPartyIndex = 0;
    GameManager::yellowPartyIndex = 1;
    GameManager::greenPartyIndex = 2;
    GameManager::bluePartyIndex = 3;
    // The way into a match against the computer selects party 2 unless told otherwise.
    GameManager::selectedPartyIndex = o.party.value_or(o.play == "local" ? -1 : 2);
    GameManager::selectedBoard = o.board.value_or(2);
    MainMenuUI::selectedMode =
        o.theme == "filmy" ? MainMenuUI::Mode::Filmy : MainMenuUI::Mode::Political;
}

// The program is closing: the game hears of it (the profile is saved, an online member tells its
// room it is going), and what that sent leaves before the connection is closed. Returns 0.
int Quit(platform::Device& device) {
    device.SendApplicationQuit();
    platform::net::NetworkClient& net = platform::net::NetworkClient::Of(device);
    const auto flush = [&net] {
        for (int i = 0; i < 5; ++i) {
            net.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    if (net.IsConnected()) {
        flush();
        net.Disconnect();
        flush();
    }
    return 0;
}

// Writes the screenshot; the program's exit status.
int SaveScreenshot(const Options& o, const Desktop& desktop) {
    std::string error;
    if (!desktop.screenshot->SavePng(o.screenshot, error)) {
        std::fprintf(stderr, "homeward: cannot write the screenshot %s: %s\n", o.screenshot.c_str(),
                     error.c_str());
        return 1;
    }
    return 0;
}

int RunMatch(const Options& o, Desktop& desktop) {
    const uint64_t seed = o.seed.value_or(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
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

    // Without --play the game opens on the start scene; the menus write the match settings.
    const bool viaMenus = o.play.empty();
    if (!viaMenus) ApplyMatchSettings(o);
    if (o.board.value_or(0) > 2) {
        std::fprintf(stderr, "homeward: --board takes 0, 1 or 2\n");
        return 2;
    }
    const std::string scene =
        !o.scene.empty() ? o.scene
        : viaMenus       ? start_scene::NAME
                         : (o.theme == "filmy" ? match_scene::FILMY : match_scene::POLITICAL);
    // The sound plays through the mixer from the scene's first sound on.
    if (desktop.mixer) device.SetAudioBackend(std::move(desktop.mixer));
    if (desktop.window) {
        device.renderer = [&desktop](platform::Device& d) {
            desktop.window->Present(desktop.drawer.Build(d));
            if (!std::exchange(desktop.drewFirstFrame, true)) {
                const auto ms = std::chrono::duration<double, std::milli>(
                    std::chrono::steady_clock::now() - desktop.started);
                d.log.Info("Window: first frame drawn " + std::to_string(std::lround(ms.count())) +
                           " ms after start, by the " + desktop.window->rendererName() +
                           " renderer");
            }
        };
    }
    const bool online = o.play == "online";
    // The room service: the command line's, else the settings file's. When nobody answers on a
    // loopback address, the game serves the rooms itself.
    server::EmbeddedServer embedded;
    platform::net::NetworkSettings net;
    {
        const std::string address =
            o.server.empty() ? platform::CurrentSettings().roomService : o.server;
        if (!platform::net::SetServiceAddress(address, net)) {
            std::fprintf(stderr, "homeward: --server takes HOST:PORT, not %s\n", address.c_str());
            return 2;
        }
        net.startLocalService = [&embedded, &device](const std::string& host, uint16_t p) {
            server::ServerOptions so;
            so.bind = host;
            so.port = p;
            std::string why;
            if (embedded.Start(so, why)) return true;
            // Most likely another instance started its service there meanwhile: try it.
            device.log.Info("No room service in this process (" + why + "); trying again");
            return true;
        };
    }
    // The menu's lobby connects the same way.
    Lobby::connectionSettings = net;
    // Online the match scene comes with the room's host; until then the device waits in none.
    std::unique_ptr<online::QuickMatch> quickMatch;
    if (online) {
        quickMatch = std::make_unique<online::QuickMatch>(
            device, o.players, scene,
            MainMenuUI::selectedMode.Get() == MainMenuUI::Mode::Filmy ? online::THEME_FILMY
                                                                      : online::THEME_POLITICAL);
        if (!quickMatch->Start(net, o.name)) {
            std::fprintf(stderr, "homeward: %s\n", quickMatch->failure().c_str());
            return 1;
        }
    } else {
        device.LoadSceneNow(scene);
    }
    if (!online && device.scenes.GetActiveScene().name != scene) {
        std::fprintf(stderr, "homeward: there is no scene named %s\n", scene.c_str());
        return 2;
    }

    Robot robot(device, o.play == "local");
    // The robot's way through the menu: the command line's choices, else what the menu offers.
    const MenuPlan plan{o.theme == "filmy" ? MainMenuUI::Mode::Filmy : MainMenuUI::Mode::Political,
                        o.party.value_or(2), o.players, o.board.value_or(0)};
    if (std::string why; viaMenus && !IsPossible(plan, why)) {
        std::fprintf(stderr, "homeward: %s\n", why.c_str());
        return 2;
    }
    StartRobot startRobot(device);
    MenuRobot menuRobot(device, plan);
    menuRobot.LeaveAfterMatch();
    bool resultPrinted = false;
    const auto wallStart = std::chrono::steady_clock::now();
    auto lastFrame = wallStart;
    double lostWall = 0;  // wall seconds the paced headless game has let go after stalls
    bool matchSeen = false;
    int framesAfterResult = 0;
    for (;;) {
        float dt = STEP;
        if (desktop.window) {
            if (!desktop.window->PumpEvents(
                    device, [&device](platform::Key k) { HandleDesktopShortcut(device, k); })) {
                return Quit(device);  // the window was closed
            }
            const auto now = std::chrono::steady_clock::now();
            dt = std::min(LONGEST_FRAME, std::chrono::duration<float>(now - lastFrame).count());
            lastFrame = now;
        }
        if (o.autoplay && viaMenus) {
            startRobot.Tick();
            menuRobot.Tick();
        }
        if (quickMatch) {
            quickMatch->Tick();
            if (quickMatch->failed()) {
                std::fprintf(stderr, "homeward: %s\n", quickMatch->failure().c_str());
                return 1;
            }
        }
        if (o.autoplay && !o.afk) robot.Tick();
        const bool shoot = desktop.screenshot && device.time.frameCount + 1 >= o.atFrame;
        if (shoot) {
            device.renderer = [&desktop](platform::Device& d) {
                desktop.screenshot->Draw(desktop.drawer.Build(d));
            };
        }
        device.Step(dt);
        if (shoot) return SaveScreenshot(o, desktop);
        if (device.application.quitRequested) return Quit(device);

        GameManager* gm = GameManager::instance.Get().Get();
        matchSeen = matchSeen || gm;
        if (o.headless && !desktop.screenshot) {
            if (gm && gm->gameOver && record->ended() && !resultPrinted) {
                recordFile.flush();
                PrintResult(*gm, *record, device);
                if (!viaMenus && !online) return 0;
                resultPrinted = true;  // and the robot leaves through the exit button
            }
            // Online the last calls still go out to the others before the program ends.
            if (resultPrinted && online && ++framesAfterResult > 60) return 0;
            if (resultPrinted && device.scenes.GetActiveScene().name == main_menu_scene::NAME)
                return 0;
            if (!gm && ((!viaMenus && (!online || matchSeen)) || (matchSeen && !resultPrinted))) {
                std::printf("{\"event\":\"match_left\",\"reason\":\"left the match scene\"}\n");
                return 4;
            }
        } else if (desktop.window && matchSeen && !gm && !viaMenus) {
            return 0;  // the match scene was left, and there is nowhere else to go yet
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        if (o.maxSeconds && wall >= *o.maxSeconds) {
            std::fprintf(stderr, "homeward: stopped after %.1f s of wall time (--max-seconds)\n",
                         wall);
            return 3;
        }
        if (desktop.window && !desktop.window->vsync()) {
            // Without a display that paces the frames, about 60 a second.
            const double spent =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - lastFrame).count();
            if (spent < STEP)
                std::this_thread::sleep_for(std::chrono::duration<double>(STEP - spent));
        } else if ((o.speed || online) && o.headless) {
            const double ahead = device.time.time / o.speed.value_or(1.0) - (wall - lostWall);
            if (ahead > 0) {
                std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
            } else if (ahead < -PACING_SLACK) {
                // Behind (the first build of the match scene takes a few hundred milliseconds,
                // or the machine is busy): the time is let go, as the window lets a long frame go,
                // instead of being made up in a burst of game seconds that the other members of a
                // room could not follow; their turn clocks would run out meanwhile.
                lostWall += -ahead - PACING_SLACK;
            }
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
    if (options->headless && options->play.empty() && !options->autoplay) {
        std::fprintf(stderr,
                     "homeward: headless, the menus need --autoplay (or start a match "
                     "with --play vsai)\n");
        return 2;
    }

    // Where the desktop backends report before the game's device exists.
    platform::Log startLog;
    startLog.AttachStderr();
    Desktop desktop;
    const bool usesSdl = !options->screenshot.empty() || !options->headless;
    if (!options->screenshot.empty()) {
        // A picture drawn in memory: no window and no sound, like --headless.
        desktop.screenshot = std::make_unique<platform::sdl::ImageTarget>(720, 1280, &startLog);
        if (!desktop.screenshot->ok()) {
            std::fprintf(stderr, "homeward: cannot draw the screenshot: %s\n",
                         desktop.screenshot->error().c_str());
            return 1;
        }
        if (options->atFrame < 1) options->atFrame = 1;
    } else if (!options->headless) {
        desktop.window = platform::sdl::SdlWindow::Open({}, &startLog, error);
        if (!desktop.window) {
            std::fprintf(stderr,
                         "homeward: no display to open a window on (%s); run with --headless to "
                         "play without one\n",
                         error.c_str());
            return 2;
        }
        desktop.window->SetIcon(DrawGameIcon());
        desktop.mixer = platform::sdl::SdlMixer::Open(&startLog, error);
        if (!desktop.mixer) std::fprintf(stderr, "homeward: no sound (%s)\n", error.c_str());
    }
    const int status = RunMatch(*options, desktop);
    // The window and the mixer close before SDL goes.
    desktop = Desktop();
    if (usesSdl) platform::sdl::ShutDown();
    return status;
}
