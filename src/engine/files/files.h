#pragma once
// The persistent data path, bounded reads that never block, and safe
// whole-file writes.
#include <cstddef>
#include <cstdint>
#include <functional>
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
  // The same without the log line: on failure `error` says why ("No space
  // left on device"). For callers that retry and log once per episode.
  static bool TryWriteAtomic(const std::string& path, std::string_view bytes, std::string& error);

  // What ReadFile found.
  struct ReadResult {
    enum class Status { Ok, Missing, NotAFile, TooLarge, Failed };
    Status status = Status::Failed;
    std::string bytes;    // the whole content, when Ok
    std::string problem;  // why not, fit for a log line ("it is a directory")
    bool ok() const { return status == Status::Ok; }
  };
  // The content of the regular file at `path` (a link is followed), holding
  // at most `maxBytes`. Any thread. The open itself cannot block (a FIFO is
  // opened non-blocking); what the descriptor shows is not a regular file (a
  // folder, FIFO, device, socket) is refused without reading, and reading
  // stops past `maxBytes`, so neither a link to /dev/zero nor a file that
  // grows while it is read can hold the caller or fill its memory.
  static ReadResult ReadFile(const std::string& path, size_t maxBytes);
  // The same checks and limit, but the content is handed to `onPart` a piece
  // (at most 64 KiB) at a time, with the file's size, instead of being kept:
  // for readers that need far less memory than the file's bytes. The pieces
  // handed over before a failure (TooLarge when the file grew, Failed) are
  // the caller's to drop. `bytes` of the result stays empty.
  static ReadResult ReadFileInParts(const std::string& path, size_t maxBytes,
                                    const std::function<void(std::string_view part, uint64_t size)>& onPart);
  // The whole content of a regular file, or nothing if it cannot be read
  // (missing, not a regular file, an error). No size limit: for the game's
  // own assets and tests.
  static std::optional<std::string> ReadAll(const std::string& path);

  // What is at a path, without following a final link.
  enum class Kind { None, RegularFile, Directory, Other };
  static Kind KindOf(const std::string& path);

  static bool Exists(const std::string& path);
  // A name beside `path` to keep a damaged copy under: `path.damaged-<UTC
  // time>` (20270101T031000Z: sortable, no character a file system refuses),
  // with -2, -3... appended while that name is taken, so a second damaged
  // copy never replaces the first. Any thread.
  static std::string DamagedCopyName(const std::string& path);
  static bool IsDirectory(const std::string& path);
  // Creates the folder and its parents; true if it exists afterwards.
  static bool CreateDirectories(const std::string& path);
  // Absolute, normalised form of a path.
  static std::string FullPath(const std::string& path);

  // Test hooks, standing in for a full disk or a crash; any thread.
  // The next WriteAtomic fails after writing this many bytes of the temporary
  // file, leaving the target alone.
  static void FailNextWriteAfter(int64_t bytes);
  // The next `count` writes (-1: every write until FailWrites(0)) fail as on a
  // full disk, before anything is written.
  static void FailWrites(int count);
};

}  // namespace engine
