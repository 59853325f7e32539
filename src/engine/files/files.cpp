/*
 * Wraps POSIX and std::filesystem calls as static functions whose shared state is the data path
 * and two atomic test hooks. Both atomic writers end in TryWriteAtomic, which goes from a
 * temporary file through fsync and rename to an fsync of the folder. The whole-file readers end in
 * ReadFileInParts, which checks the opened descriptor and enforces the size limit. Failures come
 * back as results, with strerror texts taken from errno, so errno must be read before another call
 * changes it.
 */
#include "engine/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/log/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// A local static is built on first use, so the path can be set during static initialisation.
// Nothing locks it, hence the rule to set it before other threads read.
std::string& DataPath() {
  static std::string path;
  return path;
}

// Negative means off; otherwise the bytes one write may store before it fails.
std::atomic<int64_t> failAfter{-1};
std::atomic<int> failWrites{0};

// Takes one injected whole-write failure, if any are set.
bool TakeInjectedFailure() {
  int n = failWrites.load();
  // A failed exchange reloads n, so the loop decides again on the current count. If two threads
  // race for the last failure, one takes 1 to 0 and the other then sees 0 and writes normally. A
  // negative count is never lowered.
  while (n != 0) {
    if (n < 0) return true;
    if (failWrites.compare_exchange_weak(n, n - 1)) return true;
  }
  return false;
}

std::string DescribeNonFile(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
  if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
  return "it is not a regular file";
}

// write may accept less than asked: if it takes 60 of 100 bytes, the next round offers the
// remaining 40. On false, errno is still that of the failed write.
bool WriteFully(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

const std::string& Files::PersistentDataPath() { return DataPath(); }

// "/data//" becomes "/data", while "/" alone is kept. Callers append "/name" themselves.
void Files::SetPersistentDataPath(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  DataPath() = std::move(path);
}

bool Files::WriteAtomic(const std::string& path, std::string_view bytes) {
  std::string error;
  if (TryWriteAtomic(path, bytes, error)) return true;
  LogWarning("Could not write {}: {}", path, error);
  return false;
}

bool Files::TryWriteAtomic(const std::string& path, std::string_view bytes, std::string& error) {
  fs::path target(path);
  fs::path dir = target.parent_path();
  // A bare name such as "save.json" has no parent, and the folder must be openable for the last
  // fsync.
  if (dir.empty()) dir = ".";
  if (TakeInjectedFailure()) {
    error = std::strerror(ENOSPC);
    return false;
  }
  // Unique per thread and process, so concurrent writers never share a temp file.
  std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "-" +
                    std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()) % 100000);
  // The temporary file lies beside the target because rename cannot cross file systems. O_TRUNC
  // empties a leftover of the same name.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // Taking the hook disarms it even if it does not fire: with a limit of 10, a 4-byte write
  // succeeds and the next one is normal too.
  int64_t limit = failAfter.exchange(-1);
  bool ok;
  if (limit >= 0 && size_t(limit) < bytes.size()) {
    WriteFully(fd, bytes.data(), size_t(limit));
    ok = false;
    errno = ENOSPC;
  } else {
    ok = WriteFully(fd, bytes.data(), bytes.size());
  }
  // The data must reach the disk before the rename, or a power cut could leave the new name on an
  // incomplete file.
  if (ok) ok = ::fsync(fd) == 0;
  // Kept now because close may overwrite errno.
  int err = errno;
  ::close(fd);
  if (ok) {
    ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    error = std::strerror(err);
    return false;
  }
  // The rename is a change to the folder, so the folder is synced for it to survive a power cut.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

Files::ReadResult Files::ReadFile(const std::string& path, size_t maxBytes) {
  std::string bytes;
  ReadResult r = ReadFileInParts(path, maxBytes, [&](std::string_view part, uint64_t size) {
    // Parts are never empty, so this reserves once, at the first part.
    if (bytes.empty()) bytes.reserve(size_t(size));
    bytes.append(part);
  });
  if (r.ok()) r.bytes = std::move(bytes);
  return r;
}

Files::ReadResult Files::ReadFileInParts(const std::string& path, size_t maxBytes,
                                         const std::function<void(std::string_view part, uint64_t size)>& onPart) {
  ReadResult r;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    r.status = errno == ENOENT ? ReadResult::Status::Missing : ReadResult::Status::Failed;
    r.problem = std::strerror(errno);
    return r;
  }
  struct stat st {};
  // Examining the descriptor rather than the path means that what is checked is what gets read,
  // even if the path is replaced meanwhile. The status is still Failed from its default.
  if (::fstat(fd, &st) != 0) {
    r.problem = std::strerror(errno);
    ::close(fd);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.status = ReadResult::Status::NotAFile;
    r.problem = DescribeNonFile(st.st_mode);
    ::close(fd);
    return r;
  }
  auto tooLarge = [&] {
    r.status = ReadResult::Status::TooLarge;
    r.problem = fmt::format("it holds more than {} bytes, the most such a file may hold", maxBytes);
    ::close(fd);
    return r;
  };
  if (st.st_size < 0 || uint64_t(st.st_size) > maxBytes) return tooLarge();
  std::vector<char> buffer(65536);
  size_t total = 0;
  for (;;) {
    ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      r.status = ReadResult::Status::Failed;
      r.problem = std::strerror(errno);
      ::close(fd);
      return r;
    }
    if (n == 0) break;
    // total never exceeds maxBytes, so the subtraction cannot wrap, whereas total + n could near
    // SIZE_MAX. With a limit of 100 and 90 read, a part of 20 exceeds the 10 left and is not
    // handed over.
    if (size_t(n) > maxBytes - total) return tooLarge();  // it grew while read
    total += size_t(n);
    // The view points into the reused buffer, so onPart must copy what it keeps. The size is the
    // one seen at opening.
    onPart(std::string_view(buffer.data(), size_t(n)), uint64_t(st.st_size));
  }
  ::close(fd);
  r.status = ReadResult::Status::Ok;
  return r;
}

std::optional<std::string> Files::ReadAll(const std::string& path) {
  ReadResult r = ReadFile(path, SIZE_MAX);
  if (!r.ok()) return std::nullopt;
  return std::move(r.bytes);
}

Files::Kind Files::KindOf(const std::string& path) {
  struct stat st {};
  // lstat reports a link itself, so a link to a regular file is Other, though ReadFile would
  // follow it.
  if (::lstat(path.c_str(), &st) != 0) return Kind::None;
  if (S_ISREG(st.st_mode)) return Kind::RegularFile;
  if (S_ISDIR(st.st_mode)) return Kind::Directory;
  return Kind::Other;
}

bool Files::Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::string Files::DamagedCopyName(const std::string& path) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
  const std::string base = path + ".damaged-" + stamp;
  std::string name = base;
  for (int i = 2; Exists(name); ++i) name = base + "-" + std::to_string(i);
  return name;
}

bool Files::IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool Files::CreateDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // create_directories returns false for a folder that already exists, so the answer comes from
  // looking afterwards.
  return fs::is_directory(path, ec);
}

std::string Files::FullPath(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  // Normalising works on the text alone: "a/../b" loses "a/.." even where a is a link leading
  // elsewhere.
  return p.lexically_normal().string();
}

// Stays armed while FailWrites makes writes fail, since those return before this limit is taken.
void Files::FailNextWriteAfter(int64_t bytes) { failAfter = bytes; }

void Files::FailWrites(int count) { failWrites = count; }

}  // namespace engine
