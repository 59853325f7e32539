#pragma once
// One writer per world: an exclusive advisory lock (flock) on a lock file in
// the world's folder, held for as long as a game has the world open. The
// kernel drops it when the process ends in any way, so a crash never leaves a
// world locked, and a lock file left behind means nothing by itself.
//
// The same kind of lock on a folder itself marks the hidden work folders of
// the world list (a copy being made, a world being deleted) as in use, so
// another process tidying leftovers never removes one that is still worked on.
//
// Any thread; one object is one hold. flock holds belong to an open file, so
// two holds of one world conflict within one process too.
#include <string>

class WorldLock {
 public:
  static constexpr const char* kFileName = "World.lock";
  // What a game that finds the world taken says, and the world list beside it.
  static constexpr const char* kOpenElsewhere = "This world is open in another window";

  enum class Status { Free, Held, Busy, Failed };

  WorldLock() = default;
  ~WorldLock() { Release(); }
  WorldLock(WorldLock&& o) noexcept;
  WorldLock& operator=(WorldLock&& o) noexcept;
  WorldLock(const WorldLock&) = delete;
  WorldLock& operator=(const WorldLock&) = delete;

  // Takes the lock of the world in `worldFolder` (making its lock file), never
  // waiting. Held: this object holds it. Busy: another game does. Failed: the
  // lock file could not be made or locked (problem() says why).
  static WorldLock TakeWorld(const std::string& worldFolder);
  // Takes a lock on the folder itself (a work folder), never waiting.
  static WorldLock TakeFolder(const std::string& folder);
  // True when some game holds the world in `worldFolder` now. Changes nothing
  // on disk (a world without a lock file is held by no one).
  static bool WorldIsOpen(const std::string& worldFolder);

  Status status() const { return status_; }
  bool held() const { return status_ == Status::Held; }
  const std::string& problem() const { return problem_; }
  // Lets go of the hold (the file stays). Safe to call more than once.
  void Release();

 private:
  static WorldLock Take(const std::string& path, bool folder);
  int fd_ = -1;
  Status status_ = Status::Free;
  std::string problem_;
};
