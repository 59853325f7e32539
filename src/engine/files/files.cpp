#include "engine/files/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/log/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

std::string& DataPath() {
  static std::string path;
  return path;
}

std::atomic<int64_t> failAfter{-1};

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

void Files::SetPersistentDataPath(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  DataPath() = std::move(path);
}

bool Files::WriteAtomic(const std::string& path, std::string_view bytes) {
  fs::path target(path);
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  // Unique per thread and process, so concurrent writers never share a temp file.
  std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "-" +
                    std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()) % 100000);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    LogWarning("Could not write {}: {}", path, std::strerror(errno));
    return false;
  }
  int64_t limit = failAfter.exchange(-1);
  bool ok;
  if (limit >= 0 && size_t(limit) < bytes.size()) {
    WriteFully(fd, bytes.data(), size_t(limit));
    ok = false;
    errno = ENOSPC;
  } else {
    ok = WriteFully(fd, bytes.data(), bytes.size());
  }
  if (ok) ok = ::fsync(fd) == 0;
  int err = errno;
  ::close(fd);
  if (ok) {
    ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    LogWarning("Could not write {}: {}", path, std::strerror(err));
    return false;
  }
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

std::optional<std::string> Files::ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

bool Files::Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool Files::IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool Files::CreateDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

std::string Files::FullPath(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  return p.lexically_normal().string();
}

void Files::FailNextWriteAfter(int64_t bytes) { failAfter = bytes; }

}  // namespace engine
