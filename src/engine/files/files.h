#pragma once
// The persistent data path and safe whole-file writes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
 public:
  // The folder where saves and settings live: the platform's per-user data
  // folder (SDL_GetPrefPath), unless the app was given --data-dir. No trailing
  // separator. Set once by the app before any scene runs.
  static const std::string& PersistentDataPath();
  static void SetPersistentDataPath(std::string path);

  // Writes `bytes` to `path` so that a crash or power cut at any moment leaves
  // either the old file or the new one: a temporary file beside it is written
  // and fsynced, renamed over the target, and the folder is fsynced. Returns
  // false (and logs a warning) on any failure; the old file is then untouched.
  static bool WriteAtomic(const std::string& path, std::string_view bytes);

  // The whole content of a file, or nothing if it cannot be read.
  static std::optional<std::string> ReadAll(const std::string& path);

  static bool Exists(const std::string& path);
  static bool IsDirectory(const std::string& path);
  // Creates the folder and its parents; true if it exists afterwards.
  static bool CreateDirectories(const std::string& path);
  // Absolute, normalised form of a path.
  static std::string FullPath(const std::string& path);

  // A test hook: the next WriteAtomic fails after writing this many bytes of the
  // temporary file (as a full disk or a crash would), leaving the target alone.
  static void FailNextWriteAfter(int64_t bytes);
};

}  // namespace engine
