/*
 * Passes each line, under one process-wide mutex, to the console if enabled, the open file if
 * there is one, and then the sinks in order of id. The capture class is itself a sink that stores
 * lines under its own mutex, so its readers do not hold up the log.
 */
#include "engine/log/log.h"

#include <cstdio>
#include <map>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  bool toStderr = true;
  FILE* file = nullptr;
};

LogState& State() {
  // Built on first use, so static constructors elsewhere can log before main.
  static LogState state;
  return state;
}

// The system's log: logcat on Android (an app's stderr goes nowhere there),
// stderr elsewhere.
void WriteConsole(LogLevel level, const char* tag, const std::string& text) {
#ifdef __ANDROID__
  (void)tag;
  __android_log_write(level == LogLevel::Warning ? ANDROID_LOG_WARN : ANDROID_LOG_INFO, "Pebblewold", text.c_str());
#else
  std::fprintf(stderr, "%s%s\n", tag, text.c_str());
#endif
}

}  // namespace

void Log::Write(LogLevel level, std::string text) {
  LogState& s = State();
  LogLine line{level, std::move(text)};
  // Held while sinks run, and not recursive: a sink must not write to the log or add or remove
  // sinks.
  std::lock_guard lock(s.mutex);
  const char* tag = level == LogLevel::Warning ? "warning: " : "";
  if (s.toStderr) WriteConsole(level, tag, line.text);
  if (s.file) {
    std::fprintf(s.file, "%s%s\n", tag, line.text.c_str());
    // Flushed per line so that what was logged is not lost in the stdio buffer if the process
    // crashes.
    std::fflush(s.file);
  }
  for (auto& [id, sink] : s.sinks) sink(line);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Ids count up and are not reused, so removing the same one twice erases nothing.
  int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(id);
}

void Log::SetStderr(bool enabled) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.toStderr = enabled;
}

bool Log::SetFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // The old file is closed before the new one opens, so a failed open leaves no log file at all.
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  if (path.empty()) return true;
  s.file = std::fopen(path.c_str(), "a");
  return s.file != nullptr;
}

LogCapture::LogCapture() {
  id_ = Log::AddSink([this](const LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  });
}

// Removal waits for the log mutex, so no other thread can still be inside the sink when the
// members are destroyed.
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (auto& l : lines_) out.push_back(l.text);
  return out;
}

// Stored text lacks the "warning: " prefix, so match on the message alone.
int LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& l : lines_) n += l.text == text;
  return n;
}

int LogCapture::CountContaining(std::string_view part) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& l : lines_) n += l.text.find(part) != std::string::npos;
  return n;
}

int LogCapture::CountLevel(LogLevel level) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& l : lines_) n += l.level == level;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
