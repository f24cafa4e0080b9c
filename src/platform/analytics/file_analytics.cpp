/*
 * Appends analytics events to a local file, one JSON object a line, in two stages. InitializeAsync
 * prepares the folder and file, on a worker thread where the build has them, and reports through
 * init_. StartDataCollection then opens the stream and writes out what RecordEvent has held in
 * waiting_ so far. From then on events go straight to the file.
 */
#include "platform/analytics/file_analytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>  // Required for: gmtime_r() [Used in UtcNow()]
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/worker_threads.h"

namespace platform::analytics {

namespace {

// The wall-clock time of an event, ISO 8601 in UTC to the second.
std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return buf;
}

// Runs on the worker thread: the folder exists and the file takes appends.
Result PrepareFile(const std::string& path) {
    if (path.empty()) return Result::Failed("there is no data folder to keep the events in");
    const std::filesystem::path file(path);
    std::error_code ec;
    // A bare file name has no parent path and needs no folder. A folder that already exists is not
    // an error here.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec)
        return Result::Failed("cannot create " + file.parent_path().string() + ": " + ec.message());
    // Append mode creates a missing file and leaves the contents of an existing one alone.
    std::ofstream probe(file, std::ios::app);
    if (!probe) return Result::Failed("cannot write " + path);
    return Result::Ok();
}

}  // namespace

FileAnalyticsService::FileAnalyticsService(std::string path, std::function<void()> slowStart)
    : path_(std::move(path)), slowStart_(std::move(slowStart)) {}

FileAnalyticsService::~FileAnalyticsService() {
    // Destroying a std::thread that is still joinable ends the program, so the worker is joined
    // first.
    WaitForWorker();
}

void FileAnalyticsService::WaitForWorker() {
    if (worker_.joinable()) worker_.join();
}

Task<Result> FileAnalyticsService::InitializeAsync() {
    if (!initStarted_) {
        // Set before the work begins, so a second call starts no second worker and just returns
        // the same task.
        initStarted_ = true;
        // The worker gets copies only: it never touches the service.
        auto start = [completion = init_, path = path_, slow = slowStart_]() mutable {
            if (slow) slow();
            completion.SetResult(PrepareFile(path));
        };
        if constexpr (HAS_WORKER_THREADS) {
            worker_ = std::thread(std::move(start));
        } else {
            // Without worker threads the preparation runs here, and the caller waits for it.
            start();
        }
    }
    return init_.GetTask();
}

Result FileAnalyticsService::StartDataCollection() {
    if (collecting_) return Result::Ok();
    // Tested before the result is read below, since there is none until the worker has finished.
    // Every failure leaves collecting_ false, so events go on waiting and the caller may ask
    // again.
    if (!init_.IsCompleted()) return Result::Failed("the service layer has not finished starting");
    if (!init_.GetTask().Result().ok) return Result::Failed("the service layer did not start");
    out_.open(path_, std::ios::app);
    if (!out_) return Result::Failed("cannot write " + path_);
    collecting_ = true;
    // Oldest first, so the file keeps the order in which the events were recorded.
    for (const std::string& line : waiting_) Write(line);
    waiting_.clear();
    return Result::Ok();
}

void FileAnalyticsService::RecordEvent(const std::string& name, const nlohmann::json& fields) {
    nlohmann::ordered_json j;
    j["event"] = name;
    j["time"] = UtcNow();
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            // The event's own name and time win over fields with the same keys, which are dropped.
            if (it.key() != "event" && it.key() != "time") j[it.key()] = it.value();
        }
    } else if (!fields.is_null()) {
        j["value"] = fields;
    }
    // Text that is no valid UTF-8 is written with replacement characters rather than refused.
    std::string line = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (collecting_) {
        Write(line);
        return;
    }
    // With 256 lines waiting, the oldest is dropped to make room for the new one.
    if (waiting_.size() >= MAX_WAITING) waiting_.erase(waiting_.begin());
    waiting_.push_back(std::move(line));
}

void FileAnalyticsService::Write(const std::string& line) {
    out_ << line << '\n';
    // Flushed after each line, so written events do not sit in the stream's buffer.
    out_.flush();
}

}  // namespace platform::analytics
