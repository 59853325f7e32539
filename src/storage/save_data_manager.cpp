#include "storage/save_data_manager.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <regex>
#include <stdexcept>

#include "engine/files/files.h"
#include "engine/log/log.h"
#include "storage/save_file_format.h"
#include "world/block_types.h"

SaveDataManager* SaveDataManager::instance = nullptr;

namespace {

constexpr std::chrono::milliseconds kLongestRetryDelay{60000};

// UTC, sortable, no characters any file system refuses.
std::string Timestamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// `base`, or `base-2`, `base-3`... whichever does not exist yet.
std::string FreeName(const std::string& base) {
  std::string name = base;
  for (int i = 2; engine::Files::Exists(name); ++i) name = base + "-" + std::to_string(i);
  return name;
}

}  // namespace

SaveDataManager::SaveDataManager() {
  const std::string& root = engine::Files::PersistentDataPath();
  if (root.empty()) {
    // Never fall back to "/Worlds" at the file system's root.
    engine::LogWarning("Cannot open the world saves: the persistent data path is not set");
    throw std::runtime_error("The persistent data path is not set");
  }
  saveDirectory_ = root + "/Worlds";
  if (!engine::Files::CreateDirectories(saveDirectory_)) {
    engine::LogWarning("Could not create the save directory {}", saveDirectory_);
    throw std::runtime_error("Could not create the save directory " + saveDirectory_);
  }
  instance = this;
  writer_ = std::thread([this] { WriterLoop(); });
}

SaveDataManager::~SaveDataManager() {
  if (!Flush()) {
    std::lock_guard lock(mutex_);
    for (const auto& [position, entry] : pending_) {
      engine::LogWarning("Changes to chunk {} could not be saved and are lost", position);
    }
  }
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  writer_.join();
  if (instance == this) instance = nullptr;
}

WorldInfo SaveDataManager::Initialize(const WorldInfo& world) {
  if (std::string why = SaveFileFormat::CheckWorldName(world.name); !why.empty()) {
    engine::LogWarning("Refused to open the world \"{}\": {}", world.name, why);
    throw std::invalid_argument("Not a valid world name: " + why);
  }
  // Lists of a world opened before belong in that world's folder.
  if (!worldDirectory_.empty()) Flush();

  worldDirectory_ = engine::Files::FullPath(saveDirectory_) + "/" + world.name;
  worldInfoFile_ = worldDirectory_ + "/Info.json";

  if (engine::Files::IsDirectory(worldDirectory_)) {
    engine::LogInfo("World already exists, Loading world info");
    RemoveStaleTempFiles();
    bool infoExists = engine::Files::Exists(worldInfoFile_);
    std::optional<std::string> text;
    if (infoExists) text = engine::Files::ReadAll(worldInfoFile_);
    if (text) {
      if (auto stored = SaveFileFormat::ParseWorldInfo(*text, world)) return *stored;
    }
    // The world's changes are all in the change files, so the world goes on
    // with the caller's record; a damaged info file is kept for whoever wants it.
    if (infoExists) {
      std::string aside = FreeName(worldInfoFile_ + ".damaged-" + Timestamp());
      std::error_code ec;
      std::filesystem::rename(worldInfoFile_, aside, ec);
      engine::LogWarning("World info file {} is {}; kept it as {}{}, writing it again", worldInfoFile_,
                         text ? "not valid" : "unreadable", aside,
                         ec ? " (failed: " + ec.message() + ")" : "");
    } else {
      engine::LogWarning("World info file {} is missing, writing it again", worldInfoFile_);
    }
  } else {
    if (engine::Files::Exists(worldDirectory_)) {
      engine::LogWarning("{} exists but is not a directory", worldDirectory_);
      throw std::runtime_error(worldDirectory_ + " exists but is not a directory");
    }
    engine::LogInfo("Creating world");
    if (!engine::Files::CreateDirectories(worldDirectory_)) {
      engine::LogWarning("Could not create the world directory {}", worldDirectory_);
      throw std::runtime_error("Could not create the world directory " + worldDirectory_);
    }
  }
  if (!engine::Files::WriteAtomic(worldInfoFile_, SaveFileFormat::EncodeWorldInfo(world))) {
    throw std::runtime_error("Could not write the world info file " + worldInfoFile_);
  }
  return world;
}

bool SaveDataManager::WriteWorldInfo(const WorldInfo& world) {
  if (worldInfoFile_.empty()) {
    engine::LogWarning("Cannot write the world info: no world is open");
    return false;
  }
  if (std::string why = SaveFileFormat::CheckWorldName(world.name); !why.empty()) {
    engine::LogWarning("Refused to write the world info for \"{}\": {}", world.name, why);
    return false;
  }
  return engine::Files::WriteAtomic(worldInfoFile_, SaveFileFormat::EncodeWorldInfo(world));
}

std::optional<PlayerSaveData> SaveDataManager::LoadPlayer() {
  if (worldDirectory_.empty()) return std::nullopt;
  std::string file = worldDirectory_ + "/" + PlayerSaveData::kFileName;
  if (!engine::Files::Exists(file)) {
    engine::LogInfo("No stored player for this world; the player starts at the start position");
    return std::nullopt;
  }
  std::optional<std::string> text = engine::Files::ReadAll(file);
  std::optional<PlayerSaveData> player = text ? PlayerSaveData::Parse(*text) : std::nullopt;
  if (!player) {
    engine::LogWarning("Player file {} is {}; the player starts at the start position", file,
                       text ? "damaged" : "unreadable");
  }
  return player;
}

bool SaveDataManager::SavePlayer(const PlayerSaveData& player) {
  if (worldDirectory_.empty()) {
    engine::LogWarning("Cannot save the player: no world is open");
    return false;
  }
  return engine::Files::WriteAtomic(worldDirectory_ + "/" + PlayerSaveData::kFileName, player.Encode());
}

std::string SaveDataManager::GetFileName(engine::Int2 position) {
  return fmt::format("R.{0}.{1}.bin", position.x, position.y);
}

std::string SaveDataManager::ChunkFile(engine::Int2 position) const {
  return worldDirectory_ + "/" + GetFileName(position);
}

ChunkSaveData SaveDataManager::Load(engine::Int2 position) {
  ChunkSaveData data;
  data.position = position;
  // worldDirectory_ is fixed before any chunk exists, so workers read it freely.
  if (worldDirectory_.empty()) return data;
  {
    std::lock_guard lock(mutex_);
    if (auto it = pending_.find(position); it != pending_.end()) {
      data.changes = it->second.data.changes;
      return data;
    }
  }
  // No write of this chunk is pending, and files are only ever replaced whole
  // (rename), so reading here can never see a half-written file.
  std::string file = ChunkFile(position);
  if (!engine::Files::Exists(file)) return data;
  if (ReadChunk(file, data) != ReadResult::Ok) {
    std::lock_guard lock(mutex_);
    keepAside_.insert(file);
  }
  return data;
}

SaveDataManager::ReadResult SaveDataManager::ReadChunk(const std::string& file, ChunkSaveData& data) {
  std::optional<std::string> bytes = engine::Files::ReadAll(file);
  if (!bytes) {
    engine::LogWarning(
        "Could not read the change file {}: the chunk's earlier changes are not shown, and the file "
        "is kept aside before the chunk is saved again",
        file);
    return ReadResult::Unreadable;
  }
  auto isBlockType = BlockTypes::Initialized() ? &BlockTypes::IsDefined : nullptr;
  SaveFileFormat::ChangeFileReport report = SaveFileFormat::ParseChangeFile(*bytes, data.changes, isBlockType);
  if (report.damaged()) {
    engine::LogWarning(
        "Change file {} is damaged: read {} valid records, skipped {} invalid records and {} bytes "
        "that are not a whole record; the file is kept aside before the chunk is saved again",
        file, report.records, report.badRecords, report.trailingBytes);
    return ReadResult::Damaged;
  }
  return ReadResult::Ok;
}

bool SaveDataManager::WriteChunk(const std::string& file, const ChunkSaveData& data) {
  if (!engine::Files::WriteAtomic(file, SaveFileFormat::EncodeChangeFile(data.changes))) {
    engine::LogWarning("Could not save changes to chunk {}; they stay in memory and are tried again",
                       data.position);
    return false;
  }
  engine::LogInfo("SaveManager saved changes to chunk {}", data.position);
  return true;
}

bool SaveDataManager::Save(const ChunkSaveData& data) {
  if (worldDirectory_.empty()) {
    engine::LogWarning("Cannot save changes to chunk {}: no world is open", data.position);
    return false;
  }
  engine::LogInfo("Saving changes to chunk {}", data.position);
  {
    std::lock_guard lock(mutex_);
    Pending& entry = pending_[data.position];
    entry.file = ChunkFile(data.position);
    entry.data = data;
    ++entry.version;
    if (!entry.queued) {
      entry.queued = true;
      queue_.push_back(data.position);
    }
  }
  wake_.notify_one();
  return true;
}

bool SaveDataManager::Flush() {
  std::unique_lock lock(mutex_);
  // Failed writes get one more try now instead of waiting for their retry time.
  for (auto& [position, entry] : pending_) {
    if (entry.failed && !entry.queued) {
      entry.queued = true;
      queue_.push_back(position);
    }
  }
  wake_.notify_one();
  settled_.wait(lock, [this] { return queue_.empty() && !writing_; });
  return pending_.empty();
}

size_t SaveDataManager::PendingWrites() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

void SaveDataManager::WriterLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (queue_.empty()) {
      if (stopping_) return;
      // Sleep until new work or the earliest retry of a failed write.
      std::optional<Clock::time_point> next;
      for (const auto& [position, entry] : pending_) {
        if (entry.failed && !entry.queued && (!next || entry.retryAt < *next)) next = entry.retryAt;
      }
      if (next) {
        wake_.wait_until(lock, *next);
      } else {
        wake_.wait(lock);
      }
      Clock::time_point now = Clock::now();
      for (auto& [position, entry] : pending_) {
        if (entry.failed && !entry.queued && entry.retryAt <= now) {
          entry.queued = true;
          queue_.push_back(position);
        }
      }
      continue;
    }

    engine::Int2 position = queue_.front();
    queue_.pop_front();
    auto it = pending_.find(position);
    if (it == pending_.end()) continue;
    // Only this thread erases entries, so the reference stays valid while the
    // lock is off; the iterator does not (a Save may rehash the map).
    Pending& entry = it->second;
    entry.queued = false;
    ChunkSaveData data = entry.data;
    std::string file = entry.file;
    uint64_t version = entry.version;
    bool keepAside = keepAside_.count(file) != 0;
    writing_ = true;
    lock.unlock();

    bool kept = !keepAside || KeepOriginalAside(file);
    bool ok = kept && WriteChunk(file, data);

    lock.lock();
    writing_ = false;
    if (keepAside && kept) keepAside_.erase(file);
    if (ok) {
      if (entry.version == version) {
        pending_.erase(position);
      } else {
        entry.failed = false;  // a newer list came meanwhile and is queued
      }
    } else {
      entry.failed = true;
      entry.retryDelay = std::min<Clock::duration>(
          std::max<Clock::duration>(kFirstRetryDelay, entry.retryDelay * 2), kLongestRetryDelay);
      entry.retryAt = Clock::now() + entry.retryDelay;
    }
    settled_.notify_all();
  }
}

bool SaveDataManager::KeepOriginalAside(const std::string& file) {
  if (!engine::Files::Exists(file)) return true;
  std::string aside = FreeName(file + ".damaged-" + Timestamp());
  // A hard link keeps the original bytes without reading them (an unreadable
  // file can be linked); the folder's fsync in the write that follows makes it
  // durable. Where links are not supported, copy.
  if (::link(file.c_str(), aside.c_str()) == 0) {
    engine::LogWarning("Kept the damaged change file {} as {}", file, aside);
    return true;
  }
  int err = errno;
  if (std::optional<std::string> bytes = engine::Files::ReadAll(file)) {
    if (engine::Files::WriteAtomic(aside, *bytes)) {
      engine::LogWarning("Kept the damaged change file {} as {}", file, aside);
      return true;
    }
  }
  engine::LogWarning("Could not keep the damaged change file {} aside ({}); it is not replaced yet", file,
                     std::strerror(err));
  return false;
}

void SaveDataManager::RemoveStaleTempFiles() const {
  // Left by a write that a crash interrupted; the file it was to replace is intact.
  static const std::regex temp(
      R"(^(Info\.json|Player\.json|R\.-?[0-9]+\.-?[0-9]+\.bin)(\.damaged-[0-9TZ-]+)?\.tmp[0-9]+-[0-9]+$)");
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(worldDirectory_, ec)) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && std::regex_match(name, temp)) {
      std::filesystem::remove(entry.path(), ec);
    }
  }
}
