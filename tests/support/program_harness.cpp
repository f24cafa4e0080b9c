/*
 * Runs whole programs inside a test, frame by frame. A harness builds a program on folders of its
 * own, puts taps into the input queue of its device and advances it by a fixed step. The first
 * frame that returns an exit status ends the stepping until a new start clears that status. The
 * log capture is tied to the device of the program, so it is dropped before the program at every
 * end.
 */
#include "support/program_harness.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/ui/rect_transform.h"
#include "server/embedded_server.h"

namespace fs = std::filesystem;

namespace test {

ScratchFolder::ScratchFolder(std::string_view label) {
    std::string pattern =
        (fs::path(::testing::TempDir()) / (std::string(label) + "-XXXXXX")).string();
    // mkdtemp replaces the X's inside the pattern itself, so after success the pattern is the real
    // folder name. On failure the path stays empty and the destructor removes nothing.
    if (::mkdtemp(pattern.data())) path_ = pattern;
    EXPECT_FALSE(path_.empty()) << "cannot make a scratch folder under " << ::testing::TempDir();
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
}

Options ProgramHarness::Headless(std::string_view play) {
    Options o;
    o.headless = true;
    o.seed = 1;
    o.play = std::string(play);
    return o;
}

Options ProgramHarness::OnScene(std::string_view scene) {
    Options o;
    o.seed = 1;
    o.scene = std::string(scene);
    o.screenshot = "never-written.png";
    o.atFrame = 1 << 30;  // the picture is never taken
    return o;
}

int FreeLoopbackPort() {
    server::EmbeddedServer probe;
    server::ServerOptions options;
    options.port = 0;
    std::string error;
    if (!probe.Start(options, error)) return 0;
    const int port = probe.port();
    probe.Stop();
    return port;
}

ProgramHarness::ProgramHarness(Options options)
    : options_(std::move(options)), folder_(std::make_unique<ScratchFolder>("program")) {
    config_ = (fs::path(folder_->path()) / "config" / "homeward").string();
    data_ = (fs::path(folder_->path()) / "data" / "homeward").string();
    Start();
}

ProgramHarness::~ProgramHarness() {
    log_.reset();
    program_.reset();
}

void ProgramHarness::Start() {
    int status = 0;
    std::string error;
    log_.reset();
    ProgramHooks hooks;
    // Only this hook fills log_, so the capture is there once the device has been reported.
    hooks.deviceMade = [this](platform::Device& d) {
        log_ = std::make_unique<platform::LogCapture>(d.log);
    };
    exited_.reset();
    program_ = Program::Create(options_, {config_, data_}, status, error, hooks);
    ASSERT_TRUE(program_) << "the program did not start (" << status << "): " << error;
}

void ProgramHarness::Step(int frames) {
    // Stops at the first frame that yields a status: Step(5) with an exit on the third frame runs
    // three.
    for (int i = 0; i < frames && !exited_; ++i) exited_ = program_->Frame(STEP);
}

// Tests the condition before each frame and once after the last, so one that already holds costs
// no frame, and a limit of 3 means up to four tests. The inner scope closes before the frame runs.
bool ProgramHarness::StepUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        {
            platform::Device::Scope scope(device());
            if (condition()) return true;
        }
        if (exited_) return false;
        Step();
    }
    platform::Device::Scope scope(device());
    return condition();
}

bool ProgramHarness::Tap(std::string_view name) {
    platform::Device& d = device();
    platform::GameObject* o = d.Find(name);
    if (!o) return false;
    if (auto* rect = o->GetComponent<platform::RectTransform>()) {
        const platform::Rect r = rect->ScreenRect();
        // The middle of the rectangle: x 100 and width 40 give a tap at 120.
        d.input.PushTap({r.x + r.width / 2, r.y + r.height / 2});
    } else {
        d.input.PushTapOn(*o);
    }
    Step();
    return true;
}

void ProgramHarness::TapAt(platform::Vector2 point) {
    device().input.PushTap(point);
    Step();
}

void ProgramHarness::Quit() {
    if (!program_) return;
    // A program that has ended by itself is not asked to quit again.
    if (!exited_) program_->Quit();
    log_.reset();
    program_.reset();
}

void ProgramHarness::Restart(std::optional<Options> options) {
    Quit();
    if (options) options_ = std::move(*options);
    Start();
}

bool ProgramHarness::Shows(std::string_view name) {
    platform::Device::Scope scope(device());
    platform::GameObject* o = device().Find(std::string(name));
    return o && o->activeInHierarchy();
}

bool StepBothUntil(ProgramHarness& a, ProgramHarness& b, const std::function<bool()>& condition,
                   int maxFrames) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point floor = Clock::now() + std::chrono::seconds(10);
    // Goes on while either limit is unspent: 3000 frames that pass in one second are followed by
    // more until ten seconds are over.
    for (int i = 0; i < maxFrames || Clock::now() < floor; ++i) {
        if (condition()) return true;
        a.Step();
        b.Step();
    }
    return condition();
}

void StepBoth(ProgramHarness& a, ProgramHarness& b, int frames) {
    for (int i = 0; i < frames; ++i) {
        a.Step();
        b.Step();
    }
}

LocalRoomService::LocalRoomService() : service_(std::make_unique<server::EmbeddedServer>()) {
    server::ServerOptions options;
    options.port = 0;
    // Gives a failed start without a message one of its own, since an empty error means success.
    if (!service_->Start(options, error_) && error_.empty()) error_ = "the service did not start";
}

LocalRoomService::~LocalRoomService() = default;

std::string LocalRoomService::address() const {
    return "127.0.0.1:" + std::to_string(service_->port());
}

}  // namespace test
