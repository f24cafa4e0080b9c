#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/options.h"
#include "app/program.h"
#include "platform/log.h"

namespace server {
class EmbeddedServer;
}  // namespace server

namespace test {

// A room service inside the test process on a free loopback port, for programs to meet through.
class LocalRoomService {
  public:
    LocalRoomService();
    ~LocalRoomService();
    LocalRoomService(const LocalRoomService&) = delete;
    LocalRoomService& operator=(const LocalRoomService&) = delete;
    // Why the service did not start, or empty when it did.
    const std::string& error() const { return error_; }
    // The --server address of the service.
    std::string address() const;

  private:
    std::unique_ptr<server::EmbeddedServer> service_;
    std::string error_;
};

// A scratch folder that is removed with everything in it when the object goes.
class ScratchFolder {
  public:
    // A new empty folder under the test's temporary folder; label shows in its name.
    explicit ScratchFolder(std::string_view label = "scratch");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// A loopback port nobody serves (bound and let go at once), for a room service of a test's own;
// 0 when none could be had.
int FreeLoopbackPort();

// The homeward program as a player runs it, built through the same composition root as main,
// with its configuration and data folders in a scratch folder of its own. Frames are stepped by
// hand with a fixed length; taps go through the input queue at the place a control shows on the
// screen. Restart() ends the program as a quit does and starts it again on the same folders.
class ProgramHarness {
  public:
    static constexpr float STEP = Program::STEP;

    // The command line of the program (headless unless a test says otherwise).
    static Options Headless(std::string_view play = "");
    // The program opened on a scene with nobody's taps but the test's: it draws its picture in
    // memory (no window, so no browser and no sound device) and never writes it.
    static Options OnScene(std::string_view scene);

    explicit ProgramHarness(Options options = Headless());
    ~ProgramHarness();

    Program& program() { return *program_; }
    platform::Device& device() { return program_->device(); }
    platform::LogCapture& log() { return *log_; }
    bool LogContains(std::string_view text) const { return log_->Contains(text); }
    const std::string& configFolder() const { return config_; }
    const std::string& dataFolder() const { return data_; }
    // The exit status once the program has ended by itself.
    const std::optional<int>& exited() const { return exited_; }

    // Runs frames of the program (none once it has ended).
    void Step(int frames = 1);
    // Runs frames until the condition holds; false if it did not within maxFrames.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 10000);
    // Taps the middle of the active UI element of that name where it shows on the screen, or
    // the object's collider through the camera when it is no UI element, and runs one frame.
    // False when there is no such active object.
    bool Tap(std::string_view name);
    // Taps a point of the screen and runs one frame.
    void TapAt(platform::Vector2 point);
    // Quits as the window's close does, then builds the program again on the same folders.
    void Restart(std::optional<Options> options = std::nullopt);
    // Quits as the window's close does and ends the program.
    void Quit();
    // True when an active object of that name shows (in an active hierarchy).
    bool Shows(std::string_view name);

  private:
    void Start();

    Options options_;
    std::unique_ptr<ScratchFolder> folder_;
    std::string config_, data_;
    std::unique_ptr<Program> program_;
    std::unique_ptr<platform::LogCapture> log_;
    std::optional<int> exited_;
};

// Two programs meeting through a room service, stepped in turn: until the condition holds, or for
// a number of frames. The service answers in wall time, however fast frames pass, so a wait gives
// up (false) only once both maxFrames frames and a few seconds of wall time have gone by.
bool StepBothUntil(ProgramHarness& a, ProgramHarness& b, const std::function<bool()>& condition,
                   int maxFrames = 3000);
void StepBoth(ProgramHarness& a, ProgramHarness& b, int frames);

}  // namespace test
