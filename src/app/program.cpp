#include "app/program.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/achievement_events.h"
#include "app/desktop_shortcuts.h"
#include "app/game_icon.h"
#include "app/replay_banner.h"
#include "match/game_manager.h"
#include "match/match_settings.h"
#include "online/lobby.h"
#include "platform/ads/house_ads.h"
#include "platform/analytics/analytics_service.h"
#include "platform/analytics/file_analytics.h"
#include "platform/screen_capture.h"
#include "platform/settings.h"
#include "scenes/main_menu_scene.h"
#include "scenes/match_scene.h"
#include "scenes/scene_registry.h"
#include "scenes/start_scene.h"
#include "services/persistent_services.h"
#include "template/achievement_manager.h"
#include "template/achievement_notice.h"
#include "template/local_data_manager.h"

namespace {

// The longest frame the window loop lets the game see (after a stall, a drag of the window).
constexpr float LONGEST_FRAME = 0.1f;
// A paced headless game sleeps once it is this far (wall seconds) ahead of its clock: a few frames
// at a time rather than after every one.
constexpr double PACING_GRAIN = 0.002;
// Behind its clock, a paced headless game makes the time up at most this many times its speed...
constexpr double CATCH_UP_RATE = 2;
// ...and lets go what lies further behind than this (wall seconds).
constexpr double CATCH_UP_LIMIT = 1;
// The window's frame cap when the display does not say its rate.
constexpr int DEFAULT_FPS = 60;
// The preference store's file in the data folder.
constexpr const char* STORE_FILE = "preferences.db";

volatile std::sig_atomic_t pendingSignal = 0;

extern "C" void RecordSignal(int signal) {
    pendingSignal = signal;
}

// The theme the command line names: "filmy", else the political one.
MatchTheme ThemeOf(const Options& o) {
    return o.theme == "filmy" ? MatchTheme::Filmy : MatchTheme::Political;
}

std::string FolderOf(const std::string& given, std::string (*fromEnvironment)()) {
    return given.empty() ? fromEnvironment() : given;
}

// Writes the match settings the way the menu would, for a match started from the command line.
void ApplyMatchSettings(const Options& o) {
    MatchSettings& s = MatchSettings::Current();
    s.numberOfPlayers = o.players;
    s.isFirstVariant = o.play == "timed";
    s.isSecondVariant = o.play == "turns";
    s.gameMode = o.play == "local"    ? GameMode::local
                 : o.play == "online" ? GameMode::online
                                      : GameMode::vsai;
    // Until rooms hand out parties, the seats of a quick match wear parties 0..3 by colour.
    s.redPartyIndex = 0;
    s.yellowPartyIndex = 1;
    s.greenPartyIndex = 2;
    s.bluePartyIndex = 3;
    // The way into a match against the computer selects party 2 unless told otherwise.
    s.selectedPartyIndex = o.party.value_or(o.play == "local" ? -1 : 2);
    s.selectedBoard = o.board.value_or(2);
    s.theme = ThemeOf(o);
}

// Opens the window (or the picture of --screenshot) and the mixer the options ask for.
std::optional<int> OpenDesktop(Options& o, Desktop& desktop, platform::Log& startLog,
                               std::string& error) {
    if (!o.screenshot.empty()) {
        desktop.usesSdl = true;
        // A picture drawn in memory: no window and no sound, like --headless.
        desktop.screenshot = std::make_unique<backend::ImageTarget>(720, 1280, &startLog);
        if (!desktop.screenshot->ok()) {
            error = "cannot draw the screenshot: " + desktop.screenshot->error();
            return 1;
        }
        if (o.atFrame < 1) o.atFrame = 1;
    } else if (!o.headless) {
        desktop.usesSdl = true;
        std::string why;
        desktop.window = backend::Window::Open({}, &startLog, why);
        if (!desktop.window) {
            error = IN_BROWSER ? "the page cannot draw the game (" + why + ")"
                               : "no display to open a window on (" + why +
                                     "); run with --headless to play without one";
            return 2;
        }
        desktop.window->SetIcon(DrawGameIcon());
        // The sound device opens beside the first frames rather than before them.
        desktop.mixer = backend::Mixer::Start(&startLog, [](const std::string& reason) {
            std::fprintf(stderr, "homeward: no sound (%s)\n", reason.c_str());
        });
    }
    return std::nullopt;
}

}  // namespace

ProgramFolders ProgramFolders::FromEnvironment() {
    return {platform::UserConfigFolder(), platform::UserDataFolder()};
}

std::string PreferenceStorePath(const std::string& dataFolder) {
    if (dataFolder.empty()) return "";
    return (std::filesystem::path(dataFolder) / STORE_FILE).string();
}

void Program::HandleSignals() {
    std::signal(SIGINT, RecordSignal);
    std::signal(SIGTERM, RecordSignal);
}

int Program::PendingSignal() {
    return pendingSignal;
}

void Program::RaiseSignal(int signal) {
    pendingSignal = signal;
}

Program::Program(const Options& options, const ProgramFolders& folders)
    : options_(options),
      folders_{FolderOf(folders.config, platform::UserConfigFolder),
               FolderOf(folders.data, platform::UserDataFolder)} {}

Program::~Program() {
    // The game goes first (the mixer with it), then the window and SDL itself.
    quickMatch_.reset();
    robot_.reset();
    startRobot_.reset();
    menuRobot_.reset();
    if (device_) {
        platform::Device::Scope scope(*device_);
        MatchRecord::current = nullptr;
        achievements_.reset();
        device_.reset();
    }
    const bool usesSdl = desktop_.usesSdl;
    desktop_ = Desktop();
    if (usesSdl) backend::ShutDown();
}

std::unique_ptr<Program> Program::Create(const Options& options, const ProgramFolders& folders,
                                         int& status, std::string& error,
                                         const ProgramHooks& hooks) {
    std::unique_ptr<Program> program(new Program(options, folders));
    if (std::optional<int> failed = program->Build(error, hooks)) {
        status = *failed;
        return nullptr;
    }
    status = 0;
    return program;
}

std::optional<int> Program::Build(std::string& error, const ProgramHooks& hooks) {
    Options& o = options_;
    if (!o.replay.empty()) {
        // A played-back match is the record's: its mode, seats and seed.
        int status = 0;
        replay_ = Replay::Open(o.replay, status, error);
        if (!replay_) return status;
        const ReplaySetup& s = replay_->setup();
        o.play = s.PlayName();
        o.players = static_cast<int>(s.seats.size());
        o.seed = s.seed;
        if (s.board) o.board = s.board;
        replay_->SetPace(o.headless || !o.screenshot.empty() ? Replay::Pace::Fast
                                                             : Replay::Pace::Watch);
        if (o.atMove) {
            if (*o.atMove > replay_->recordedMoves()) {
                error = "--at-move " + std::to_string(*o.atMove) + ": the record holds " +
                        std::to_string(replay_->recordedMoves()) + " moves";
                return 2;
            }
            replay_->HoldAfterMove(*o.atMove);
        }
    }
    if (o.headless && o.play.empty() && !o.autoplay) {
        error = "headless, the menus need --autoplay (or start a match with --play vsai)";
        return 2;
    }
    // The shared artwork and sounds are drawn on worker threads while the window opens.
    warmUp_ = std::make_unique<assets::AssetWarmUp>(o.theme == "filmy" ? assets::Theme::Filmy
                                                                       : assets::Theme::Political);
    {
        // Where the desktop backends report before the game's device exists.
        platform::Log startLog;
        startLog.AttachStderr();
        if (std::optional<int> failed = OpenDesktop(o, desktop_, startLog, error)) return failed;
    }

    const uint64_t seed = o.seed.value_or(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // The device starts with a store in memory so that opening the file is logged like the rest.
    device_ = std::make_unique<platform::Device>(platform::DeviceOptions{"", seed});
    platform::Device& device = *device_;
    platform::Device::Scope scope(device);
    if (hooks.deviceMade) hooks.deviceMade(device);
    device.log.AttachStderr();
    device.prefs =
        std::make_unique<platform::PrefStore>(device.log, PreferenceStorePath(folders_.data));
    // What was earned in earlier runs, before anything can be earned in this one.
    LocalDataManager::ReadAchievements(*device.prefs, device.log);
    const std::string settingsFile =
        folders_.config.empty()
            ? ""
            : (std::filesystem::path(folders_.config) / "settings.json").string();
    ApplySettings(device, platform::LoadSettingsFile(settingsFile, device.log));
    platform::analytics::InstallService(std::make_shared<platform::analytics::FileAnalyticsService>(
        folders_.data.empty() ? ""
                              : (std::filesystem::path(folders_.data) /
                                 platform::analytics::FileAnalyticsService::FILE_NAME)
                                    .string()));
    RegisterScenes(device);
    // Headless or played by the robot, nobody is there to close a full-screen advert: it closes
    // when its countdown ends.
    platform::ads::HouseAdsConfig adverts;
    adverts.closeByItself = o.headless || o.autoplay || !o.screenshot.empty() || replay_;
    platform::ads::InstallSdk(std::make_shared<platform::ads::HouseAdsSdk>(device, adverts));
    CreatePersistentServices(device);

    if (!o.record.empty()) {
        recordFile_.open(o.record, std::ios::trunc);
        if (!recordFile_) {
            error = "cannot write the record to " + o.record;
            return 1;
        }
    }
    record_ = std::make_shared<MatchRecord>(
        // Line by line, so that a record is whole up to the last event however the program ends.
        [this](const std::string& line) {
            if (recordFile_) recordFile_ << line << '\n' << std::flush;
            if (replay_) replay_->Heard(line);
        },
        seed);
    MatchRecord::current = record_;
    // Achievements: the game's events decide them, and the notice shows each unlock over every
    // scene.
    AchievementNotice::Create(device);
    achievements_ = std::make_unique<AchievementEvents>(device);

    // Without --play (or with --via-menus) the game opens on the start scene; the menus write the
    // match settings.
    viaMenus_ = o.play.empty() || o.viaMenus;
    // A replay of an online match plays from its record alone: no room, no service.
    online_ = o.play == "online" && !replay_;
    if (!viaMenus_) ApplyMatchSettings(o);
    if (replay_) {
        // The one watching sees where the replay stands (drawn in the window and in a picture).
        ReplayBanner::Create(device, *replay_,
                             o.theme == "filmy" ? assets::Theme::Filmy : assets::Theme::Political);
        GameManager::replaying = true;
        GameManager::replayStartIndex = replay_->setup().StartIndex();
        std::vector<PlayerIdPlayerType> room;
        for (const MatchRecord::SeatPlayer& m : replay_->setup().members) {
            platform::net::RoomMember member;
            member.actorNumber = static_cast<int>(room.size()) + 1;
            member.nickName = m.name;
            member.isLocal = !m.remote;
            room.push_back({m.seat, member});
            const int party = m.party;
            switch (m.seat) {
                case PlayerType::RED:
                    GameManager::redPartyIndex = party;
                    break;
                case PlayerType::YELLOW:
                    GameManager::yellowPartyIndex = party;
                    break;
                case PlayerType::GREEN:
                    GameManager::greenPartyIndex = party;
                    break;
                case PlayerType::BLUE:
                    GameManager::bluePartyIndex = party;
                    break;
            }
        }
        GameManager::replayRoom = room;
    }
    scene_ = !o.scene.empty() ? o.scene
             : viaMenus_      ? start_scene::NAME
                              : (o.theme == "filmy" ? match_scene::FILMY : match_scene::POLITICAL);
    // Addresses open in the browser in the window; headless and for a picture they are logged.
    device.application.urlOpener = backend::UrlOpener(device.log, desktop_.window != nullptr);
    // The sound plays through the mixer from the scene's first sound on.
    if (desktop_.mixer) device.SetAudioBackend(std::move(desktop_.mixer));
    if (desktop_.window) {
        device.renderer = [this](platform::Device& d) {
            using Clock = std::chrono::steady_clock;
            const Clock::time_point t0 = Clock::now();
            const platform::draw::DrawList& list = desktop_.drawer.Build(d);
            const Clock::time_point t1 = Clock::now();
            frameTimes_.painted = desktop_.window->Present(list);
            const Clock::time_point t2 = Clock::now();
            frameTimes_.build = std::chrono::duration<double, std::milli>(t1 - t0).count();
            frameTimes_.paint = std::chrono::duration<double, std::milli>(t2 - t1).count();
            frameTimes_.drawn = true;
            if (!std::exchange(desktop_.drewFirstFrame, true)) {
                const auto ms = std::chrono::duration<double, std::milli>(
                    std::chrono::steady_clock::now() - desktop_.started);
                d.log.Info("Window: first frame drawn " + std::to_string(std::lround(ms.count())) +
                           " ms after start, by the " + desktop_.window->rendererName() +
                           " renderer");
            }
        };
    }
    if (desktop_.window) {
        // A display that paces the frames makes presenting wait; without one (the software
        // renderer) the loop sleeps out the rest of each frame itself, and so it does with one
        // for the frames it does not present (a screen at rest).
        const int rate = desktop_.window->refreshRate();
        frameCap_.emplace(o.fps.value_or(rate > 0 ? rate : DEFAULT_FPS));
        capEveryFrame_ = o.fps || !desktop_.window->vsync();
        if (!o.frameStats.empty()) {
            frameStats_.open(o.frameStats, std::ios::trunc);
            if (!frameStats_) {
                error = "cannot write the frame stats to " + o.frameStats;
                return 1;
            }
            frameStats_ << "frame,build_ms,paint_ms,painted,work_ms\n";
        }
    }
    // The screen capture reads the frame last drawn, painted again at the screen's size. The
    // picture of --screenshot draws only the frame it writes, so there the frame is built as it
    // stands when the capture is taken (at the end of a frame, after everything has moved).
    if (desktop_.window || desktop_.screenshot) {
        platform::SetFrameReader(
            [this, picture = std::make_shared<backend::FramePicture>(&device.log)](
                platform::Device& d) -> std::optional<platform::Texture> {
                if (desktop_.screenshot) {
                    desktop_.drawer.Build(d);
                } else if (!desktop_.drewFirstFrame) {
                    return std::nullopt;
                }
                return picture->Of(desktop_.drawer.list());
            });
    }
    // The room service: the command line's, else the settings file's. When nobody answers on a
    // loopback address, the game serves the rooms itself.
    {
        const std::string address =
            o.server.empty() ? platform::CurrentSettings().roomService : o.server;
        if (!platform::net::SetServiceAddress(address, net_)) {
            error = "--server takes HOST:PORT, not " + address;
            return 2;
        }
#ifndef __EMSCRIPTEN__
        net_.startLocalService = [this](const std::string& host, uint16_t p) {
            server::ServerOptions so;
            so.bind = host;
            so.port = p;
            std::string why;
            if (embedded_.Start(so, why)) return true;
            // Most likely another instance started its service there meanwhile: try it.
            device_->log.Info("No room service in this process (" + why + "); trying again");
            return true;
        };
#endif
    }
    // The menu's lobby connects the same way.
    Lobby::connectionSettings = net_;
    // Online the match scene comes with the room's host; until then the device waits in none.
    if (online_ && !viaMenus_) {
        quickMatch_ = std::make_unique<online::QuickMatch>(
            device, o.players, scene_,
            MatchSettings::Current().theme == MatchTheme::Filmy ? online::THEME_FILMY
                                                                : online::THEME_POLITICAL);
        if (!quickMatch_->Start(net_, o.name)) {
            error = quickMatch_->failure();
            return 1;
        }
    } else {
        // Online through the menus, the lobby connects; rooms know the player by this name.
        if (online_ && !o.name.empty())
            platform::net::NetworkClient::Of(device).SetNickName(o.name);
        device.LoadSceneNow(scene_);
        if (device.scenes.GetActiveScene().name != scene_) {
            error = "there is no scene named " + scene_;
            return 2;
        }
    }

    // The achievement manager comes with the start scene; a program that starts elsewhere (a
    // match from the command line) keeps one of its own, set up the same way.
    if (!AchievementManager::instance()) {
        platform::GameObject* manager = device.CreateObject("AchievementManager");
        manager->AddComponent<AchievementManager>()->_achievementObj = start_scene::Achievements();
        device.DontDestroyOnLoad(manager);
    }
    achievements_->ProgramStarted();

    robot_ = std::make_unique<Robot>(device, o.play == "local");
    if (o.leaveAfter) robot_->LeaveAfter(*o.leaveAfter);
    // The robot's way through the menu: the command line's choices, else what the menu offers.
    const MenuPlan plan{ThemeOf(o), o.party.value_or(2), o.players, o.board.value_or(0), online_};
    if (std::string why; viaMenus_ && !IsPossible(plan, why)) {
        error = why;
        return 2;
    }
    startRobot_ = std::make_unique<StartRobot>(device);
    menuRobot_ = std::make_unique<MenuRobot>(device, plan);
    menuRobot_->LeaveAfterMatch();
    wallStart_ = lastFrame_ = std::chrono::steady_clock::now();
    return std::nullopt;
}

int Program::Quit() {
    if (std::exchange(quit_, true)) return 0;
    platform::Device& device = *device_;
    platform::Device::Scope scope(device);
    device.SendApplicationQuit();
    device.prefs->Save();
    if (recordFile_) recordFile_.flush();
    platform::net::NetworkClient& net = platform::net::NetworkClient::Of(device);
    const auto flush = [&net] {
        for (int i = 0; i < 5; ++i) {
            net.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    if (net.IsConnected()) {
        // What the quit sent leaves before the connection is closed.
        flush();
        net.Disconnect();
        flush();
    }
    return 0;
}

std::optional<int> Program::OnSignal(int signal) {
    pendingSignal = 0;
    platform::Device::Scope scope(*device_);
    GameManager* gm = GameManager::instance.Get().Get();
    if (options_.headless && gm && !resultPrinted_) {
        std::printf("{\"event\":\"match_left\",\"reason\":\"signal\"}\n");
        std::fflush(stdout);
    }
    Quit();
    // As shells expect of a program ended by a signal.
    return 128 + signal;
}

void Program::PrintResult() {
    platform::Device& d = *device_;
    const GameManager& gm = *GameManager::instance.Get().Get();
    nlohmann::ordered_json j;
    j["event"] = "match_end";
    j["mode"] = ToString(MatchSettings::Current().gameMode);
    const std::optional<std::string_view> variant = VariantName(record_->variant());
    j["variant"] = variant ? nlohmann::ordered_json(std::string(*variant)) : nullptr;
    j["players"] = gm.players.size();
    nlohmann::ordered_json order = nlohmann::ordered_json::array();
    for (PlayerType t : record_->order()) order.push_back(ToString(t));
    j["order"] = order;
    j["reason"] = ToString(record_->reason());
    j["localSeat"] = ToString(gm.mePlayer);
    j["turns"] = record_->rolls();
    j["frames"] = d.time.frameCount;
    j["gameSeconds"] = static_cast<double>(static_cast<int64_t>(d.time.time * 1000)) / 1000.0;
    j["boardHash"] = MatchRecord::BoardHash(gm.players);
    std::printf("%s\n", j.dump().c_str());
    std::fflush(stdout);
}

std::optional<int> Program::Frame(float dt) {
    platform::Device& device = *device_;
    platform::Device::Scope scope(device);
    if (int signal = pendingSignal) return OnSignal(signal);
    if (desktop_.window) {
        if (!desktop_.window->PumpEvents(device, [this, &device](platform::Key k) {
                // A replay's keys come first: Space pauses it rather than rolling.
                if (replay_ && replay_->OnKey(k)) return;
                HandleDesktopShortcut(device, k);
            })) {
            return Quit();  // the window was closed
        }
        // At a speed (the page's) the frames keep their fixed length; the page runs more of them.
        const auto now = std::chrono::steady_clock::now();
        if (!options_.speed)
            dt = std::min(LONGEST_FRAME, std::chrono::duration<float>(now - lastFrame_).count());
        lastFrame_ = now;
    }
    if (options_.autoplay && viaMenus_) {
        startRobot_->Tick();
        menuRobot_->Tick();
    }
    if (quickMatch_) {
        quickMatch_->Tick();
        if (quickMatch_->failed()) {
            std::fprintf(stderr, "homeward: %s\n", quickMatch_->failure().c_str());
            return 1;
        }
    }
    if (options_.autoplay && !options_.afk) robot_->Tick();
    if (replay_) {
        // A faster replay runs more frames of the ordinary length (the moves and the die keep
        // their usual steps); a slower one runs shorter frames.
        const float speed = replay_->speed();
        const int frames = speed > 1 ? static_cast<int>(speed) : 1;
        if (speed < 1) dt *= speed;
        for (int i = 1; i < frames; ++i) {
            replay_->Tick(dt);
            device.Step(dt);
            if (replay_->failed()) return ReplayStopped();
        }
        replay_->Tick(dt);
        if (replay_->failed()) return ReplayStopped();
    }
    const bool shoot =
        desktop_.screenshot &&
        (replay_ && options_.atMove ? replay_->holding()
                                    : device.time.frameCount + 1 >= options_.atFrame);
    if (shoot) {
        device.renderer = [this](platform::Device& d) {
            desktop_.screenshot->Draw(desktop_.drawer.Build(d));
        };
    }
    device.Step(dt);
    if (replay_ && replay_->failed()) return ReplayStopped();
    if (shoot) {
        std::string why;
        if (!desktop_.screenshot->SavePng(options_.screenshot, why)) {
            std::fprintf(stderr, "homeward: cannot write the screenshot %s: %s\n",
                         options_.screenshot.c_str(), why.c_str());
            return 1;
        }
        return 0;
    }
    if (device.application.quitRequested) return Quit();
    return AfterFrame();
}

std::optional<int> Program::AfterFrame() {
    platform::Device& device = *device_;
    GameManager* gm = GameManager::instance.Get().Get();
    matchSeen_ = matchSeen_ || gm;
    if (replay_ && options_.headless && !desktop_.screenshot) {
        // Played back headless: the result line of the replayed match, once it is over.
        if (gm && replay_->exited()) {
            // The record's device left the match before its end, and so does the replay.
            nlohmann::ordered_json j;
            j["event"] = "match_left";
            j["reason"] = "left the match scene";
            j["boardHash"] = MatchRecord::BoardHash(gm->players);
            std::printf("%s\n", j.dump().c_str());
            std::fflush(stdout);
            return Quit();
        }
        if (gm && gm->gameOver && record_->ended()) {
            replay_->CheckOver();
            if (replay_->failed()) return ReplayStopped();
            if (!replay_->notice().empty()) {
                std::fprintf(stderr, "homeward: %s\n", replay_->notice().c_str());
            }
            PrintResult();
            return Quit();
        }
        if (gm && replay_->done() && !gm->gameOver && !gm->moveInProgress) {
            replay_->FailUnfinished();
            return ReplayStopped();
        }
        return std::nullopt;
    }
    if (options_.headless && !desktop_.screenshot) {
        if (online_ && !resultPrinted_ && LostTheRoomService()) {
            // The service went away (or the network did): nobody is left to play with.
            std::printf("{\"event\":\"match_left\",\"reason\":\"connection lost\"}\n");
            std::fflush(stdout);
            Quit();
            return 4;
        }
        if (gm && gm->gameOver && record_->ended() && !resultPrinted_) {
            recordFile_.flush();
            PrintResult();
            // A match the robot plays ends the program with its result; one played by taps
            // alone keeps its end panels, whose buttons lead on (to the credits, the menu).
            if (!viaMenus_ && !online_ && options_.autoplay) return Quit();
            resultPrinted_ = true;  // and the robot leaves through the exit button
        }
        // Online the last calls still go out to the others before the program ends.
        if (resultPrinted_ && online_ && ++framesAfterResult_ > 60) return Quit();
        if (resultPrinted_ && device.scenes.GetActiveScene().name == main_menu_scene::NAME)
            return Quit();
        const bool leftAfterResult = resultPrinted_ && !online_;
        if (!gm && !leftAfterResult &&
            ((!viaMenus_ && (!online_ || matchSeen_)) || (matchSeen_ && !resultPrinted_))) {
            std::printf("{\"event\":\"match_left\",\"reason\":\"left the match scene\"}\n");
            Quit();
            return 4;
        }
    }
    if (IN_BROWSER && gm && gm->gameOver && record_->ended() && !resultPrinted_) {
        // The page's console hears the result line too; a match the robot plays ends with it.
        PrintResult();
        resultPrinted_ = true;
        if (!viaMenus_ && !online_ && options_.autoplay) return Quit();
    }
    // In the window, a match started from the command line leads on like any other: its end
    // panel's EXIT goes to the menu, CREDITS to the credits.
    return std::nullopt;
}

bool Program::LostTheRoomService() const {
    const platform::net::NetworkClient& net = platform::net::NetworkClient::Of(*device_);
    if (!net.IsDisconnected()) return false;
    using platform::net::DisconnectCause;
    const DisconnectCause cause = net.disconnectCause();
    return cause == DisconnectCause::ConnectionLost || cause == DisconnectCause::ClosedByServer;
}

int Program::ReplayStopped() {
    std::fprintf(stderr, "homeward: the replay of %s stopped at %s\n", options_.replay.c_str(),
                 replay_->failure().c_str());
    Quit();
    return 1;
}

void Program::Pace() {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    if (desktop_.window) {
        PaceWindow();
    } else if ((options_.speed || online_) && options_.headless) {
        // Paced on the frames' own time, which goes on while the match stands still (an advert,
        // the pause panel): those frames are paced too.
        const double speed = options_.speed.value_or(1.0);
        const double paced = device_->time.unscaledTime / speed;
        const double ahead = paced - (wall - lostWall_);
        if (ahead >= 0) {
            catchUp_.reset();
            if (ahead > PACING_GRAIN)
                std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
            return;
        }
        // Behind: the machine was busy, or the first build of the match scene took a few hundred
        // milliseconds. Time lost here and never made up would add up over a match, and the host's
        // turn clock, which runs on the host's time, would run out on a member that is behind. A
        // burst of many times the speed would run seconds of play the other members could not
        // follow. So the time is made up at twice the speed, and what lies too far back is let go,
        // as the window lets a long frame go.
        if (-ahead > CATCH_UP_LIMIT) lostWall_ += -ahead - CATCH_UP_LIMIT;
        if (!catchUp_) catchUp_ = CatchUp{wall, paced};
        const double early = (paced - catchUp_->paced) / CATCH_UP_RATE - (wall - catchUp_->wall);
        if (early > PACING_GRAIN) std::this_thread::sleep_for(std::chrono::duration<double>(early));
    }
}

void Program::PaceWindow() {
    const auto now = std::chrono::steady_clock::now();
    if (frameStats_ && std::exchange(frameTimes_.drawn, false)) {
        // The whole pass (events, robots, the game's frame, drawing) without the sleep.
        const double work = std::chrono::duration<double, std::milli>(now - lastFrame_).count();
        char line[128];
        std::snprintf(line, sizeof line, "%lld,%.3f,%.3f,%d,%.3f\n",
                      static_cast<long long>(device_->time.frameCount), frameTimes_.build,
                      frameTimes_.paint, frameTimes_.painted ? 1 : 0, work);
        frameStats_ << line;
    }
    if (frameCap_) {
        const FrameCap::Clock::duration wait = frameCap_->Wait(now);
        if ((capEveryFrame_ || !frameTimes_.painted) && wait > FrameCap::Clock::duration::zero())
            std::this_thread::sleep_for(wait);
    }
}

int Program::Run() {
    for (;;) {
        if (std::optional<int> status = Frame(STEP)) return *status;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
        if (options_.maxSeconds && wall >= *options_.maxSeconds) {
            std::fprintf(stderr, "homeward: stopped after %.1f s of wall time (--max-seconds)\n",
                         wall);
            Quit();
            return 3;
        }
        Pace();
    }
}
