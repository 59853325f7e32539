#include "storage/world_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// flock without waiting, tried again when a signal cuts it short. Returns 0, or
// -1 with errno set (EWOULDBLOCK: someone else holds a conflicting lock).
int FlockNoWait(int fd, int operation) {
  int r;
  do r = ::flock(fd, operation | LOCK_NB);
  while (r != 0 && errno == EINTR);
  return r;
}

}  // namespace

WorldLock::WorldLock(WorldLock&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)), status_(std::exchange(o.status_, Status::Free)), problem_(std::move(o.problem_)) {}

WorldLock& WorldLock::operator=(WorldLock&& o) noexcept {
  if (this != &o) {
    Release();
    fd_ = std::exchange(o.fd_, -1);
    status_ = std::exchange(o.status_, Status::Free);
    problem_ = std::move(o.problem_);
  }
  return *this;
}

void WorldLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing the file drops its flock
  fd_ = -1;
  if (status_ == Status::Held) status_ = Status::Free;
}

WorldLock WorldLock::TakeWorld(const std::string& worldFolder) {
  return Take(worldFolder + "/" + kFileName, false);
}

WorldLock WorldLock::TakeFolder(const std::string& folder) { return Take(folder, true); }

WorldLock WorldLock::Take(const std::string& path, bool folder) {
  WorldLock lock;
  // O_NOFOLLOW: a link planted as the lock file must not make the game create
  // or lock a file elsewhere.
  const int flags = folder ? O_RDONLY | O_DIRECTORY | O_CLOEXEC : O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY;
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) {
    lock.status_ = Status::Failed;
    lock.problem_ = std::strerror(errno);
    return lock;
  }
  if (FlockNoWait(fd, LOCK_EX) != 0) {
    lock.status_ = errno == EWOULDBLOCK ? Status::Busy : Status::Failed;
    lock.problem_ = std::strerror(errno);
    ::close(fd);
    return lock;
  }
  lock.fd_ = fd;
  lock.status_ = Status::Held;
  return lock;
}

bool WorldLock::WorldIsOpen(const std::string& worldFolder) {
  std::string path = worldFolder + "/" + kFileName;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  // A shared probe: it never blocks, and it fails only while a game holds the
  // exclusive lock.
  bool open = FlockNoWait(fd, LOCK_SH) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return open;
}
