// homeward in a browser page: the options come from the page's query string, the loop from the
// browser's animation frames.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "app/program.h"
#include "app/query_options.h"
#include "platform/settings.h"
#include "platform/web/web_page_script.h"
#include "portal/vessa_manager.h"

namespace {

// Where the page keeps the program's folders (in memory; the preference store lives in the
// browser's local storage under its path).
constexpr const char* CONFIG_FOLDER = "/homeward/config";
constexpr const char* DATA_FOLDER = "/homeward/data";
// At a speed, the most game time one animation frame may run (as the window's longest frame).
constexpr double LONGEST_FRAME_SECONDS = 0.1;

std::unique_ptr<Program> program;
double speed = 0;        // game seconds per wall second, or 0 for the real clock
double lastTick = 0;     // ms, the page's clock
double owedSeconds = 0;  // game time the fixed frames are behind the clock
bool firstFrameLogged = false;

// clang-format off
EM_JS(char*, hw_query, (), {
    var q = window.location.search || "";
    var size = lengthBytesUTF8(q) + 1;
    var out = _malloc(size);
    stringToUTF8(q, out, size);
    return out;
});

// Each animation frame's work (milliseconds) and the scene shown, for the page's tests.
EM_JS(void, hw_frame_done, (double ms, int frames, const char* scene), {
    (Module.hwFrameTimes = Module.hwFrameTimes || []).push(ms);
    Module.hwGameFrames = frames;
    Module.hwScene = UTF8ToString(scene);
});

// The frame the page holds the game at (Module.hwHoldAtFrame, for pictures of one frame), or 0.
EM_JS(int, hw_hold_at_frame, (), {
    return Module.hwHoldAtFrame | 0;
});

EM_JS(void, hw_ended, (int status), {
    Module.hwExitStatus = status;
    if (Module.onGameEnded) Module.onGameEnded(status);
});
// clang-format on

// A page may be closed at any moment after it is hidden: the preferences are saved then, as the
// desktop saves them when its window closes.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (program && e->hidden) {
        platform::Device::Scope scope(program->device());
        program->device().prefs->Save();
    }
    return EM_FALSE;
}

void End(int status) {
    emscripten_cancel_main_loop();
    std::printf("homeward: the game ended with status %d\n", status);
    std::fflush(stdout);
    hw_ended(status);
}

void Tick() {
    const double start = emscripten_get_now();
    platform::Device& device = program->device();
    std::optional<int> status;
    int frames = 1;
    const int64_t hold = hw_hold_at_frame();
    if (hold > 0 && device.time.frameCount >= hold) {
        lastTick = start;
        return;  // held: the canvas keeps the frame
    }
    if (speed > 0) {
        // Fixed frames, as many as the page's clock owes at the speed; only the last is drawn.
        owedSeconds += std::min(LONGEST_FRAME_SECONDS, (start - lastTick) / 1000.0) * speed;
        owedSeconds = std::min(owedSeconds, LONGEST_FRAME_SECONDS * speed);
        frames = std::max(1, static_cast<int>(owedSeconds / Program::STEP));
        if (hold > 0)
            frames = static_cast<int>(std::min<int64_t>(frames, hold - device.time.frameCount));
        owedSeconds = std::max(0.0, owedSeconds - frames * Program::STEP);
        auto draw = std::move(device.renderer);
        device.renderer = nullptr;
        for (int i = 1; i < frames && !status; ++i) status = program->Frame(Program::STEP);
        if (!device.renderer) device.renderer = std::move(draw);
        if (!status) status = program->Frame(Program::STEP);
    } else {
        status = program->Frame();
    }
    lastTick = start;
    const double end = emscripten_get_now();
    hw_frame_done(end - start, static_cast<int>(device.time.frameCount),
                  device.scenes.GetActiveScene().name.c_str());
    if (!std::exchange(firstFrameLogged, true)) {
        // The page's clock starts when the page began to load.
        std::printf("homeward: first frame drawn %ld ms after the page began to load\n",
                    std::lround(end));
        std::fflush(stdout);
    }
    if (status) End(*status);
}

// The account controls a portal page's panel may press: the operations the start menu's
// buttons would call on the account manager. A score is a whole number in decimal, else refused.
bool AccountControl(const std::string& operation, const std::string& argument) {
    VessaManager* account = VessaManager::instance();
    if (operation == "SetHighScore") {
        int score = 0;
        const char* end = argument.data() + argument.size();
        const auto [ptr, ec] = std::from_chars(argument.data(), end, score);
        if (argument.empty() || ec != std::errc() || ptr != end) return false;
        if (account) account->SetHighScore(score);
        return true;
    }
    using Control = void (VessaManager::*)();
    static const std::pair<const char*, Control> CONTROLS[] = {
        {"LoginToVessa", &VessaManager::LoginToVessa},
        {"SaveDataToVessa", &VessaManager::SaveDataToVessa},
        {"ShowLeaderboard", &VessaManager::ShowLeaderboard},
        {"ShowAchievementsUI", &VessaManager::ShowAchievementsUI},
        {"ShowAdd", &VessaManager::ShowAdd},
    };
    for (const auto& [name, control] : CONTROLS) {
        if (operation != name || !argument.empty()) continue;
        if (account) (account->*control)();
        return true;
    }
    return false;
}

// A page that hosts a portal gets the page script before the bridge wakes (with the start
// scene); the portal's answers and the panel's controls come back through it.
void InstallPortal(platform::Device& device) {
    if (!platform::web::PageHasPortal()) return;
    platform::web::InstallWebPageScript(device)->controls = AccountControl;
}

}  // namespace

int main() {
    char* query = hw_query();
    const std::string text = query;
    std::free(query);
    std::string error;
    std::optional<Options> options = OptionsFromQuery(text, error);
    if (!options) {
        std::fprintf(stderr, "[error] homeward: %s\n", error.c_str());
        hw_ended(2);
        return 2;
    }
    if (options->help) {
        std::fputs(UsageText(), stdout);
        hw_ended(0);
        return 0;
    }
    if (options->version) {
        std::printf("homeward %s\n", HOMEWARD_VERSION);
        hw_ended(0);
        return 0;
    }
    // The page's file system starts empty: the folders the desktop would find in the home folder.
    std::error_code ec;
    std::filesystem::create_directories(CONFIG_FOLDER, ec);
    std::filesystem::create_directories(DATA_FOLDER, ec);
    // The settings are the defaults (the page's memory has no hard links, with which the desktop
    // puts a new settings file in place).
    std::ofstream(std::string(CONFIG_FOLDER) + "/settings.json")
        << platform::SettingsToJson(platform::Settings{});
    speed = options->speed.value_or(0);
    int status = 0;
    ProgramHooks hooks;
    hooks.deviceMade = InstallPortal;
    program = Program::Create(*options, {CONFIG_FOLDER, DATA_FOLDER}, status, error, hooks);
    if (!program) {
        std::fprintf(stderr, "[error] homeward: %s\n", error.c_str());
        hw_ended(status);
        return status;
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    lastTick = emscripten_get_now();
    emscripten_set_main_loop(Tick, 0, false);
    return 0;
}
