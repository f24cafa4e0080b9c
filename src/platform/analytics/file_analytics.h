#pragma once

#include <cstddef>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/analytics_service.h"

namespace platform::analytics {

// The desktop build's analytics: session events appended as JSON lines to a local file. The
// service layer initialises on a worker thread (it makes the folder and checks that the file can
// be written), so a slow disk never holds up a frame.
class FileAnalyticsService : public AnalyticsService {
  public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";
    // Events kept while collection has not started; older ones go first beyond that.
    static constexpr size_t MAX_WAITING = 256;

    // path: the file to append to. slowStart, when given, runs on the worker thread before the
    // layer is ready (a test's stand-in for a slow start).
    explicit FileAnalyticsService(std::string path, std::function<void()> slowStart = nullptr);
    // Waits for the worker thread.
    ~FileAnalyticsService() override;
    FileAnalyticsService(const FileAnalyticsService&) = delete;
    FileAnalyticsService& operator=(const FileAnalyticsService&) = delete;

    Task<Result> InitializeAsync() override;
    Result StartDataCollection() override;
    void RecordEvent(const std::string& name, const nlohmann::json& fields) override;
    bool collecting() const override { return collecting_; }

    const std::string& path() const { return path_; }
    // Returns once the worker thread has finished its start (at once if it never began). Its
    // result reaches the game on the next frames, as always.
    void WaitForWorker();

  private:
    void Write(const std::string& line);

    std::string path_;
    std::function<void()> slowStart_;
    std::thread worker_;
    bool initStarted_ = false;
    TaskCompletion<Result> init_;
    bool collecting_ = false;
    std::ofstream out_;
    std::vector<std::string> waiting_;
};

}  // namespace platform::analytics
