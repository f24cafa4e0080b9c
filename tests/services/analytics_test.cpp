/*
 * Runs the Analytics component against a service that the test installs before the component is
 * made. FileAnalyticsService shows what ends up on disk, while ScriptedAnalytics counts the calls
 * and lets the test decide when and how the start ends. The start has two stages, the service
 * layer and then data collection, and the component takes up their results in later frames, so a
 * test sets a result and then steps the device.
 */
#include "services/analytics.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "match/match_fixture.h"
#include "platform/analytics/file_analytics.h"
#include "platform/device.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using platform::analytics::Result;

// A service whose start the test finishes by hand; it writes down what it is asked.
class ScriptedAnalytics : public platform::analytics::AnalyticsService {
  public:
    int inits = 0;
    int starts = 0;
    // InitializeAsync hands out this task, which stays pending until the test calls SetResult.
    platform::TaskCompletion<Result> layer;
    Result startResult;
    std::vector<std::string> events;

    platform::Task<Result> InitializeAsync() override {
        ++inits;
        return layer.GetTask();
    }
    Result StartDataCollection() override {
        ++starts;
        collecting_ = startResult.ok;
        return startResult;
    }
    void RecordEvent(const std::string& name, const nlohmann::json&) override {
        events.push_back(name);
    }
    bool collecting() const override { return collecting_; }

  private:
    bool collecting_ = false;
};

// Has the shape of a scene builder, so it can be registered for a scene or called directly on a
// device.
void AddAnalytics(platform::Device& d) {
    d.CreateObject("Analytics")->AddComponent<Analytics>();
}

// Expects one complete JSON value per line: a half-written line makes parse throw and the test
// fail. A missing file gives an empty list.
std::vector<nlohmann::json> Lines(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

// Returns a count and not a yes or no, so that a message logged twice is noticed.
int Errors(test::Harness& h, const std::string& text) {
    int n = 0;
    for (const auto& e : h.log().Entries()) {
        n += e.level == platform::LogLevel::Error && e.text.find(text) != std::string::npos;
    }
    return n;
}

TEST(AnalyticsTest, SlowStartHoldsUpNoFrameAndTheSessionIsWrittenOnceItIsUp) {
    test::Harness h;
    platform::Device::Scope scope(h.device());
    const fs::path dir = fs::path(testing::TempDir()) / "analytics-slow";
    // Lines left from an earlier run would upset the count of three below.
    fs::remove_all(dir);
    const fs::path file = dir / "data" / "analytics.jsonl";

    // The worker's start hangs until the test lets it go: however long that takes, the frames run.
    std::promise<void> gate;
    // A shared future can be copied into the callback; a plain one could only be moved.
    std::shared_future<void> opened = gate.get_future().share();
    auto service = std::make_shared<platform::analytics::FileAnalyticsService>(
        file.string(), [opened] { opened.wait(); });
    platform::analytics::InstallService(service);
    h->scenes.Register("First", AddAnalytics);
    h->scenes.Register("Second", AddAnalytics);
    h->LoadSceneNow("First");
    h.Step(120);
    EXPECT_EQ(h->time.frameCount, 120);
    EXPECT_FALSE(Analytics::Instance()->started());
    // The second scene loads while the start still hangs, so its event has to be kept as well.
    h->LoadSceneNow("Second");
    h.Step();
    // The gate opens before the wait: the other way round, the worker and the test would wait for
    // each other for ever.
    gate.set_value();
    service->WaitForWorker();
    // The worker is done, but the component learns of it only in a frame.
    ASSERT_TRUE(h.StepUntil([] { return Analytics::Instance()->started(); }, 10));

    const std::vector<nlohmann::json> lines = Lines(file);
    // One session_start and one scene_loaded for each of the two scenes.
    ASSERT_EQ(lines.size(), 3u) << "what came before the start is kept";
    EXPECT_EQ(lines[0]["event"], "session_start");
    EXPECT_EQ(lines[0]["package"], h->application.identifier);
    EXPECT_EQ(lines[1]["event"], "scene_loaded");
    EXPECT_EQ(lines[1]["scene"], "First");
    EXPECT_EQ(lines[2]["scene"], "Second");
    EXPECT_TRUE(lines[2]["time"].is_string());

    Analytics::Instance()->RecordEvent("custom", {{"n", 1}});
    // Read back without a frame in between, so the event must have been written within the call.
    EXPECT_EQ(Lines(file).back()["event"], "custom") << "after the start, events go straight in";
}

TEST(AnalyticsTest, StartsOncePerProcessAndAFailureIsLoggedNotRetried) {
    test::Harness h;
    platform::Device::Scope scope(h.device());
    auto service = std::make_shared<ScriptedAnalytics>();
    platform::analytics::InstallService(service);
    h->scenes.Register("Menu", AddAnalytics);
    h->LoadSceneNow("Menu");
    Analytics* first = Analytics::Instance();
    // The builder adds a second Analytics here; the first must remain the instance and the service
    // must not be started again.
    h->LoadSceneNow("Menu");
    h.Step(2);
    EXPECT_EQ(Analytics::Instance(), first);
    EXPECT_EQ(h->FindObjectsOfType<Analytics>().size(), 1u);
    EXPECT_EQ(service->inits, 1);

    service->layer.SetResult(Result::Failed("no network"));
    // 300 frames are five seconds, time enough for a retry to show itself.
    h.Step(300);
    EXPECT_EQ(Errors(h, "Analytics: the service layer did not start (no network)"), 1);
    EXPECT_EQ(service->inits, 1);
    // A failed layer ends the start there: data collection is not attempted.
    EXPECT_EQ(service->starts, 0);
    EXPECT_FALSE(first->started());
}

TEST(AnalyticsTest, FailedCollectionStartIsLogged) {
    test::Harness h;
    platform::Device::Scope scope(h.device());
    auto service = std::make_shared<ScriptedAnalytics>();
    service->startResult = Result::Failed("no consent");
    platform::analytics::InstallService(service);
    AddAnalytics(h.device());
    service->layer.SetResult(Result::Ok());
    h.Step(10);
    EXPECT_EQ(service->starts, 1);
    EXPECT_EQ(Errors(h, "data collection did not start (no consent)"), 1);
    EXPECT_FALSE(Analytics::Instance()->started());
}

TEST(AnalyticsTest, FileServiceThatCannotWriteFailsItsStart) {
    const fs::path dir = fs::path(testing::TempDir()) / "analytics-blocked";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // With a plain file of that name in the way, the service cannot create its data folder.
    std::ofstream(dir / "data") << "a file where the folder should be";
    test::Harness h;
    platform::Device::Scope scope(h.device());
    auto service = std::make_shared<platform::analytics::FileAnalyticsService>(
        (dir / "data" / "analytics.jsonl").string());
    platform::analytics::InstallService(service);
    AddAnalytics(h.device());
    h.Step();
    service->WaitForWorker();
    // The result of the wait is ignored, since the count on the next line fails if nothing was
    // logged.
    h.StepUntil([&] { return Errors(h, "Analytics: the service layer did not start") > 0; }, 10);
    EXPECT_EQ(Errors(h, "Analytics: the service layer did not start (cannot create"), 1);
}

TEST(AnalyticsTest, EveryMatchEndIsReportedOnce) {
    MatchHarness match({GameMode::vsai, 2});
    platform::Device::Scope scope(match.h.device());
    auto service = std::make_shared<ScriptedAnalytics>();
    // The layer is never completed in this test, so the event has to reach RecordEvent while the
    // start is still pending.
    platform::analytics::InstallService(service);
    AddAnalytics(match.h.device());
    ASSERT_TRUE(match.PlayToEnd());
    // Frames past the end give a second report the chance to appear.
    match.h.Step(10);
    EXPECT_EQ(std::count(service->events.begin(), service->events.end(), "match_end"), 1);
}

}  // namespace
