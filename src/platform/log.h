#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

// "[info] ", "[warning] " or "[error] ": the prefix of a log line written to a stream.
const char* LogPrefix(LogLevel level);

// The debug log of one device. Entries go to every sink in the order they were added.
class Log {
  public:
    using Sink = std::function<void(const LogEntry&)>;

    // Adds a sink; the returned id removes it again.
    int AddSink(Sink sink);
    void RemoveSink(int id);

    void Write(LogLevel level, std::string_view text);
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // Sends every entry to stderr as one prefixed line (the headless program does this).
    void AttachStderr();

  private:
    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> sinks_;
    int nextId_ = 1;
};

// Keeps every entry written to a log while it lives; tests read it back.
class LogCapture {
  public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    // True when some entry contains the text.
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    // How many entries contain the text.
    int Count(std::string_view text) const;
    void Clear() { entries_.clear(); }

  private:
    Log& log_;
    int sinkId_;
    std::vector<LogEntry> entries_;
};

}  // namespace platform

// The game's logging calls, written to the current device's log.
namespace Debug {
void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
}  // namespace Debug
