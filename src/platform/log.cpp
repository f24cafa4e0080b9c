/*
 * Delivers log entries to a device's sinks, captures them for later searching, and gives game code
 * free functions that log without naming a device. Log::Write builds one entry and calls the
 * registered sinks by id; LogCapture is such a sink for as long as it lives. The Debug functions
 * write to the current device's log, or straight to stderr when no device is current.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstdio>

#include "platform/device.h"

namespace platform {

const char* LogPrefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "[info] ";
}

int Log::AddSink(Sink sink) {
    // Ids count up and are not reused, so an old id cannot remove a newer sink.
    int id = nextId_++;
    sinks_.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

void Log::Write(LogLevel level, std::string_view text) {
    LogEntry entry{level, std::string(text)};
    // A sink may add or remove sinks; walk a copy of the ids.
    std::vector<int> ids;
    ids.reserve(sinks_.size());
    for (const auto& s : sinks_) ids.push_back(s.id);
    for (int id : ids) {
        auto it =
            std::find_if(sinks_.begin(), sinks_.end(), [id](const Entry& e) { return e.id == id; });
        // A sink removed earlier in this round is skipped; one added during the round does not get
        // this entry.
        if (it != sinks_.end()) it->sink(entry);
    }
}

void Log::AttachStderr() {
    AddSink([](const LogEntry& e) {
        std::fprintf(stderr, "%s%s\n", LogPrefix(e.level), e.text.c_str());
    });
}

LogCapture::LogCapture(Log& log) : log_(log) {
    // The sink holds this, so the destructor has to remove it; the log must outlive the capture.
    sinkId_ = log_.AddSink([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() {
    log_.RemoveSink(sinkId_);
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.text.find(text) != std::string::npos;
    });
}

int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.text.find(text) != std::string::npos;
    }));
}

}  // namespace platform

namespace {
void WriteCurrent(platform::LogLevel level, std::string_view text) {
    if (platform::Device* d = platform::Device::CurrentOrNull()) {
        d->log.Write(level, text);
    } else {
        // A string_view need not end in a zero byte, so its length is passed along.
        std::fprintf(stderr, "%s%.*s\n", platform::LogPrefix(level), static_cast<int>(text.size()),
                     text.data());
    }
}
}  // namespace

namespace Debug {
void Log(std::string_view text) {
    WriteCurrent(platform::LogLevel::Info, text);
}
void LogWarning(std::string_view text) {
    WriteCurrent(platform::LogLevel::Warning, text);
}
void LogError(std::string_view text) {
    WriteCurrent(platform::LogLevel::Error, text);
}
}  // namespace Debug
