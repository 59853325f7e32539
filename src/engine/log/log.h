#pragma once
// The game's log: information and warning lines.
//
// Any thread may write; lines are delivered whole to every sink under one
// mutex. By default lines go to stderr (logcat on Android); the app adds a file
// sink, tests add a LogCapture.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Info, Warning };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  static void Write(LogLevel level, std::string text);

  // Adds a sink; returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // Turns the default stderr sink on or off (tests and benchmarks keep it quiet).
  static void SetStderr(bool enabled);
  // Sends every later line to this file as well (appended); empty path closes it.
  static bool SetFile(const std::string& path);
};

template <typename... Args>
void LogInfo(fmt::format_string<Args...> f, Args&&... args) {
  Log::Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}

template <typename... Args>
void LogWarning(fmt::format_string<Args...> f, Args&&... args) {
  Log::Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}

// Records every line written while it lives (for tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  std::vector<std::string> Texts() const;
  // Number of lines whose text equals `text` exactly.
  int Count(std::string_view text) const;
  // Number of lines whose text contains `part`.
  int CountContaining(std::string_view part) const;
  int CountLevel(LogLevel level) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  int id_;
};

}  // namespace engine
