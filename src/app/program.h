#pragma once

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/desktop.h"
#include "app/frame_cap.h"
#include "app/menu_robot.h"
#include "app/options.h"
#include "app/replay.h"
#include "app/robot.h"
#include "app/start_robot.h"
#include "assets/asset_warmup.h"
#include "match/match_record.h"
#include "online/quick_match.h"
#include "platform/device.h"
#include "platform/net/network_client.h"
#ifndef __EMSCRIPTEN__
#include "server/embedded_server.h"
#endif

class AchievementEvents;

// Where the program keeps its files. Empty folders are taken from the environment
// ($XDG_CONFIG_HOME/homeward and $XDG_DATA_HOME/homeward, else under ~/.config and ~/.local/share);
// tests give scratch folders of their own.
struct ProgramFolders {
    std::string config;  // settings.json
    std::string data;    // the preference store and the analytics log

    // The folders of the environment.
    static ProgramFolders FromEnvironment();
};

// What a test may add while the program is put together.
struct ProgramHooks {
    // Called as soon as the device exists, before anything is logged on it.
    std::function<void(platform::Device&)> deviceMade;
};

// The file of the preference store in a data folder.
std::string PreferenceStorePath(const std::string& dataFolder);

// The homeward program as a player runs it: device, preference store, settings, services,
// window or picture, sound, URL opener, renderer, scenes, robots and the room service. main and
// the tests build it through Create and run it frame by frame.
class Program {
  public:
    // Builds the program the options describe. On failure returns none, with the program's exit
    // status in status and the message for stderr in error.
    static std::unique_ptr<Program> Create(const Options& options, const ProgramFolders& folders,
                                           int& status, std::string& error,
                                           const ProgramHooks& hooks = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Runs the program until it ends, with the real clock; the exit status.
    int Run();
    // One pass of the loop: window events, robots, one frame of dt game seconds (in the window,
    // dt is the time since the last frame, up to a tenth of a second), and the checks of what
    // ends the program. Returns the exit status once the program is done.
    std::optional<int> Frame(float dt = STEP);
    // Closes the program as the window's close does: the game hears of it (the profile is saved,
    // an online member leaves its room), the store is saved and the connection closed. Returns 0.
    int Quit();

    // Installs handlers so that SIGINT and SIGTERM end the program as a quit does.
    static void HandleSignals();
    // A signal the program has been sent and not yet acted on (0 for none).
    static int PendingSignal();
    // Records a signal as a handler does (tests and the handler itself).
    static void RaiseSignal(int signal);

    platform::Device& device() { return *device_; }
    const Options& options() const { return options_; }
    MatchRecord& record() { return *record_; }
    // The record being played back (--replay), or none.
    Replay* replay() { return replay_.get(); }
    // The frame of the headless program, in game seconds.
    static constexpr float STEP = 1.0f / 60.0f;

  private:
    Program(const Options& options, const ProgramFolders& folders);
    std::optional<int> Build(std::string& error, const ProgramHooks& hooks);
    std::optional<int> AfterFrame();
    std::optional<int> OnSignal(int signal);
    void Pace();
    // The window's share of Pace: the frame's line of --frame-stats, then the frame cap's sleep.
    void PaceWindow();
    void PrintResult();
    // Ends the program on a replay that has stopped: its message, and status 1.
    // The connection to the room service has ended by no choice of this program's.
    bool LostTheRoomService() const;
    int ReplayStopped();

    Options options_;
    ProgramFolders folders_;
    // Waited for when the program closes, after everything that may use the shared assets.
    std::unique_ptr<assets::AssetWarmUp> warmUp_;
    Desktop desktop_;
#ifndef __EMSCRIPTEN__
    // The room service this process serves when nobody answers on a loopback address (a page
    // cannot serve one).
    server::EmbeddedServer embedded_;
#endif
    std::unique_ptr<platform::Device> device_;
    std::ofstream recordFile_;
    std::shared_ptr<MatchRecord> record_;
    std::unique_ptr<Replay> replay_;
    std::unique_ptr<AchievementEvents> achievements_;
    std::unique_ptr<online::QuickMatch> quickMatch_;
    std::unique_ptr<Robot> robot_;
    std::unique_ptr<StartRobot> startRobot_;
    std::unique_ptr<MenuRobot> menuRobot_;
    platform::net::NetworkSettings net_;
    std::string scene_;
    bool viaMenus_ = false;
    bool online_ = false;
    bool resultPrinted_ = false;
    bool matchSeen_ = false;
    int framesAfterResult_ = 0;
    bool quit_ = false;
    std::chrono::steady_clock::time_point wallStart_;
    std::chrono::steady_clock::time_point lastFrame_;
    double lostWall_ = 0;  // wall seconds the paced headless game has let go after stalls
    // Where the paced headless game began to make up lost time: the wall time and the frames' time.
    struct CatchUp {
        double wall = 0;
        double paced = 0;
    };
    std::optional<CatchUp> catchUp_;
    // The window's frame cap: for every frame without a display that paces the frames or when
    // --fps asks, else for the frames the window did not present.
    std::optional<FrameCap> frameCap_;
    bool capEveryFrame_ = false;
    std::ofstream frameStats_;
    // What drawing the last frame took in the window, in milliseconds.
    struct FrameTimes {
        double build = 0;
        double paint = 0;
        bool painted = false;
        bool drawn = false;  // a frame was drawn since the last line of the stats
    };
    FrameTimes frameTimes_;
};
