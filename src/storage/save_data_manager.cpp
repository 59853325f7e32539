/*
 * Stores a world's chunk change lists, its info record and its player record in one folder, and
 * reads them back. Callers hand over copies under mutex_; a single writer thread takes them from
 * there, writes with the lock off, and keeps what failed in memory for another try. Version
 * counters tell the writer whether something newer arrived while it was writing, and settled_
 * wakes callers that wait for the outcome of an attempt. Initialize has to open a world before
 * loads and saves reach a file, and Close gives unsaved data a limited time before reporting it
 * lost. A separate tally of bytes limits how much memory loaded change lists may take.
 */
#include "storage/save_data_manager.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <stdexcept>

#include "engine/files/files.h"
#include "engine/log/log.h"
#include "storage/change_list_compactor.h"
#include "storage/save_file_format.h"
#include "world/block_types.h"

SaveDataManager* SaveDataManager::instance = nullptr;

namespace {

// What GetFileName makes, as a regular expression.
constexpr const char* kChangeFilePattern = R"(R\.-?[0-9]+\.-?[0-9]+\.bin)";

}  // namespace

// Both throws come before `instance` is set and the thread is started, so a failed construction
// leaves no thread to join and no pointer to a dead object.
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
  info_.what = "world info file";
  player_.what = "player file";
  instance = this;
  writer_ = std::thread([this] { WriterLoop(); });
}

// Closes first unless Close has already run and nothing was handed over since. The writer leaves
// its loop only when nothing is queued, so queued work still gets an attempt, while entries
// waiting for a later retry are dropped with the object.
SaveDataManager::~SaveDataManager() {
  if (!closed_) Close();
  {
    // Set under the mutex so the change cannot fall between the writer's check of the flag and its
    // wait, which would lose the wake-up and leave join() hanging.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  writer_.join();
  // A manager constructed later has taken over the pointer; then it must stay as it is.
  if (instance == this) instance = nullptr;
}

// Returns a description of each thing that was lost, or an empty list when everything is on disk.
// The budget covers only the retries: the first Flush comes before the deadline is set, and a
// Flush already running when the deadline passes is not cut short.
std::vector<std::string> SaveDataManager::Close(std::chrono::milliseconds budget) {
  closed_ = true;
  if (worldDirectory_.empty() || Flush()) return {};
  auto deadline = Clock::now() + budget;
  engine::LogWarning("Waiting up to {} s for {} unsaved files of the world to reach the disk",
                     std::chrono::duration<double>(budget).count(), PendingWrites());
  while (Clock::now() < deadline) {
    // Sleeps for the shorter of the first retry delay and the time left, so the pause itself does
    // not run past the deadline.
    std::this_thread::sleep_for(std::min<Clock::duration>(engine::RetrySchedule::kFirstDelay, deadline - Clock::now()));
    if (Flush()) {
      engine::LogInfo("Every change of the world reached the disk");
      return {};
    }
  }
  std::vector<std::string> lost;
  std::lock_guard lock(mutex_);
  for (const auto& [position, entry] : pending_) {
    // Only what the file does not hold yet is lost: a list grows by appending,
    // so the file holds its first onDisk_ changes.
    auto disk = onDisk_.find(position);
    // With 120 changes in memory and 100 recorded in onDisk_, held is 100 and 20 are reported
    // lost. The min keeps the unsigned subtraction below from wrapping when the recorded count is
    // larger than the present list.
    const size_t held = disk == onDisk_.end() ? 0 : std::min(disk->second, entry.data.changes.size());
    const size_t unsaved = entry.data.changes.size() - held;
    if (unsaved == 0) continue;
    engine::LogWarning("{} changes to chunk {} could not be saved and are lost ({} earlier ones are on disk)", unsaved,
                       position, held);
    lost.push_back(fmt::format("the changes to chunk {} ({} change{})", position, unsaved, unsaved == 1 ? "" : "s"));
  }
  for (const PendingFile* entry : {&info_, &player_}) {
    if (!entry->waiting) continue;
    engine::LogWarning("The {} {} could not be written: {} is lost", entry->what, entry->file, entry->lost);
    lost.push_back(entry->lost);
  }
  return lost;
}

// Returns the info the world really runs with, which can differ from the argument: for an existing
// world the stored record wins where it can be read. All the throws come before lock_ and
// worldDirectory_ are assigned, so a refused open leaves the previously opened world in place.
WorldInfo SaveDataManager::Initialize(const WorldInfo& world) {
  if (std::string why = SaveFileFormat::CheckWorldName(world.name); !why.empty()) {
    engine::LogWarning("Refused to open the world \"{}\": {}", world.name, why);
    throw std::invalid_argument("Not a valid world name: " + why);
  }
  // Lists of a world opened before belong in that world's folder.
  if (!worldDirectory_.empty()) Flush();

  const std::string folder = engine::Files::FullPath(saveDirectory_) + "/" + world.name;
  const bool existed = engine::Files::IsDirectory(folder);
  if (!existed && engine::Files::Exists(folder)) {
    engine::LogWarning("{} exists but is not a directory", folder);
    throw std::runtime_error(folder + " exists but is not a directory");
  }
  if (!existed && !engine::Files::CreateDirectories(folder)) {
    engine::LogWarning("Could not create the world directory {}", folder);
    throw std::runtime_error("Could not create the world directory " + folder);
  }
  // Before anything in the folder is read or tidied: another game's files
  // (its temporary files among them) are not this one's to touch.
  WorldLock lock = WorldLock::TakeWorld(folder);
  if (lock.status() == WorldLock::Status::Busy) {
    engine::LogWarning("Refused to open the world \"{}\": {}", world.name, WorldLock::kOpenElsewhere);
    throw std::runtime_error(WorldLock::kOpenElsewhere);
  }
  if (!lock.held()) {
    // A folder that cannot take a lock file cannot take saves either: the
    // writes fail, are retried and reported, and nothing is overwritten.
    engine::LogWarning("Could not lock the world \"{}\" ({}); opening it without the lock", world.name, lock.problem());
  }
  lock_ = std::move(lock);
  worldDirectory_ = folder;
  worldInfoFile_ = worldDirectory_ + "/Info.json";

  WorldInfo chosen = world;
  if (existed) {
    engine::LogInfo("World already exists, Loading world info");
    RemoveStaleTempFiles();
    engine::Files::ReadResult read = engine::Files::ReadFile(worldInfoFile_, SaveFileFormat::kMaxInfoFileBytes);
    SaveFileFormat::WorldInfoReport report;
    if (read.ok()) {
      report = SaveFileFormat::ReadWorldInfo(read.bytes, world);
      if (report.info) {
        // A stored seed of 0 counts as no seed. For example, a file with seed 0 opened with seed
        // 42 becomes a world with seed 42, and the file is rewritten at once; opened with seed 0,
        // the stored record is returned as it is.
        const bool seedStored = report.seed && *report.seed != 0;
        // No seed stored: the caller's seed, when it gives one (the player
        // typed the old seed, or chose a new one), is the world's from now on.
        if (!seedStored && world.seed != 0) {
          report.info->seed = world.seed;
          engine::LogInfo("World \"{}\" has no seed stored; it takes the seed {} it was opened with", world.name,
                          world.seed);
          WriteInfo(*report.info);
          return *report.info;
        }
        // The folder is scanned only when the seed is missing; with a stored seed the count is
        // taken as 0 and no warning follows.
        if (const int changed = seedStored ? 0 : CountChangeFiles(); changed > 0) {
          engine::LogWarning(
              "World \"{}\" has no seed stored but {} changed chunks: the seed they were made on never reached "
              "the disk, so they will lie on new terrain",
              world.name, changed);
        }
        return *report.info;
      }
    } else {
      report.problem = read.problem;
    }
    // Reached when the info file is missing, could not be read, or gave no usable record. Anything
    // but Missing counts as an existing file, which is then moved aside.
    chosen = RecoverWorldInfo(world, read.status != engine::Files::ReadResult::Status::Missing, report.problem,
                              report.seed);
  } else {
    engine::LogInfo("Creating world");
  }
  // The result is not checked: a record that fails to reach the disk stays waiting in info_ and
  // the writer tries it again, so the world opens anyway.
  WriteInfo(chosen);
  return chosen;
}

// Chooses the info to go on with and logs what was lost, but writes nothing itself; Initialize
// writes the result. A seed that could still be read from the damaged file replaces the caller's.
WorldInfo SaveDataManager::RecoverWorldInfo(const WorldInfo& world, bool exists, const std::string& problem,
                                            std::optional<int32_t> storedSeed) {
  WorldInfo chosen = world;
  if (storedSeed) chosen.seed = *storedSeed;
  std::string kept;
  if (exists) {
    // The world's changes are all in the change files; the damaged info file
    // is kept for whoever wants it.
    std::string aside = engine::Files::DamagedCopyName(worldInfoFile_);
    // The error code form does not throw, so a failed rename only changes the log text and the
    // world still opens.
    std::error_code ec;
    std::filesystem::rename(worldInfoFile_, aside, ec);
    kept = ec ? "; could not keep it aside (" + ec.message() + ")" : "; kept it as " + aside;
  }
  std::string what = exists ? "is damaged (" + problem + ")" : "is missing";
  if (storedSeed) {
    engine::LogWarning("World info file {} {}{}; the world keeps its seed {}, read from it, and the file is written again",
                       worldInfoFile_, what, kept, *storedSeed);
  } else if (const int changed = CountChangeFiles(); changed > 0) {
    engine::LogWarning(
        "World \"{}\" has lost its seed: its info file {} {} and no seed can be read from it{}. Its {} changed "
        "chunks will lie on new terrain ({})",
        world.name, worldInfoFile_, what, kept, changed,
        world.seed != 0 ? fmt::format("seed {}", world.seed) : std::string("a seed drawn now"));
  } else {
    engine::LogWarning("World info file {} {}{}, writing it again", worldInfoFile_, what, kept);
  }
  return chosen;
}

// The name is checked but does not choose the file: the record goes to the info file of the world
// that is open now. Returns false without queuing anything when no world is open or the name is
// not valid.
bool SaveDataManager::WriteWorldInfo(const WorldInfo& world) {
  if (worldInfoFile_.empty()) {
    engine::LogWarning("Cannot write the world info: no world is open");
    return false;
  }
  if (std::string why = SaveFileFormat::CheckWorldName(world.name); !why.empty()) {
    engine::LogWarning("Refused to write the world info for \"{}\": {}", world.name, why);
    return false;
  }
  return WriteInfo(world);
}

// The last argument is the text Close returns to its caller if this record never reaches the disk.
bool SaveDataManager::WriteInfo(const WorldInfo& world) {
  return WriteWhole(info_, worldInfoFile_, SaveFileFormat::EncodeWorldInfo(world),
                    fmt::format("the world's seed {}", world.seed));
}

// Replaces whatever record was waiting in this entry, so only the newest one is written. Without
// `wait`, true means no more than queued. With it, the call blocks until the writer has tried this
// version or a later one.
bool SaveDataManager::WriteWhole(PendingFile& entry, std::string file, std::string bytes, std::string lost, bool wait) {
  std::unique_lock lock(mutex_);
  entry.file = std::move(file);
  entry.bytes = std::move(bytes);
  entry.lost = std::move(lost);
  entry.waiting = true;
  uint64_t version = ++entry.version;
  entry.queued = true;
  wake_.notify_one();
  if (!wait) return true;
  settled_.wait(lock, [&] { return entry.attempted >= version; });
  // If version 5 fails and is still the newest, the result is false. If version 6 was handed over
  // meanwhile, the result is true, because version 5 no longer matters.
  return !entry.waiting || entry.version != version;
}

// A folder that cannot be opened yields an empty iteration and so a count of 0, the same as a
// world without changes.
int SaveDataManager::CountChangeFiles() const {
  int n = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(worldDirectory_, ec)) {
    n += IsChangeFileName(entry.path().filename().string());
  }
  return n;
}

// Returns nothing when no world is open, or when the file is missing, unreadable or not a valid
// record. In the last two cases the path goes into keepAside_, so the next save keeps the old file
// under another name before replacing it.
std::optional<PlayerSaveData> SaveDataManager::LoadPlayer() {
  if (worldDirectory_.empty()) return std::nullopt;
  std::string file = worldDirectory_ + "/" + PlayerSaveData::kFileName;
  std::optional<std::string> text;
  {
    // A record still waiting for the disk is newer than the file.
    std::lock_guard lock(mutex_);
    // The path is compared because the waiting record may belong to a world opened earlier.
    if (player_.waiting && player_.file == file) text = player_.bytes;
  }
  std::string problem;
  if (!text) {
    engine::Files::ReadResult read = engine::Files::ReadFile(file, PlayerSaveData::kMaxFileBytes);
    if (read.status == engine::Files::ReadResult::Status::Missing) {
      engine::LogInfo("No stored player for this world; the player starts at the start position");
      return std::nullopt;
    }
    if (read.ok()) text = std::move(read.bytes);
    else problem = read.problem;
  }
  std::optional<PlayerSaveData> player = text ? PlayerSaveData::Parse(*text) : std::nullopt;
  if (!player) {
    engine::LogWarning("Player file {} is {}; the player starts at the start position", file,
                       text ? "damaged" : "unreadable (" + problem + ")");
    std::lock_guard lock(mutex_);
    keepAside_.insert(file);
  }
  return player;
}

// False means that no world is open or, with `wait`, that the attempt failed; in the second case
// the record stays queued for retries and need not be handed over again.
bool SaveDataManager::SavePlayer(const PlayerSaveData& player, bool wait) {
  if (worldDirectory_.empty()) {
    engine::LogWarning("Cannot save the player: no world is open");
    return false;
  }
  closed_ = false;  // a record handed over after Close gets the same retries at the end
  return WriteWhole(player_, worldDirectory_ + "/" + PlayerSaveData::kFileName, player.Encode(),
                    "the player's position", wait);
}

// Position (-3, 12) gives "R.-3.12.bin". Any change here has to be matched in kChangeFilePattern,
// or the files are no longer counted and their leftover temporary files no longer removed.
std::string SaveDataManager::GetFileName(engine::Int2 position) {
  return fmt::format("R.{0}.{1}.bin", position.x, position.y);
}

// The whole name has to match, so a temporary file such as "R.1.2.bin.tmp5-6" is not taken for a
// change file. The expression is compiled once, on first use.
bool SaveDataManager::IsChangeFileName(const std::string& name) {
  static const std::regex change(kChangeFilePattern);
  return std::regex_match(name, change);
}

std::string SaveDataManager::ChunkFile(engine::Int2 position) const {
  return worldDirectory_ + "/" + GetFileName(position);
}

// Takes the list from memory if one still waits to be written, since that is newer than the file,
// and otherwise reads the file with the lock off, so a slow read holds up neither Save nor the
// writer. A missing file gives an empty list; `refused` is set when the list did not fit the
// memory budget.
ChunkSaveData SaveDataManager::Load(engine::Int2 position) {
  ChunkSaveData data;
  data.position = position;
  // worldDirectory_ is fixed before any chunk exists, so workers read it freely.
  if (worldDirectory_.empty()) return data;
  {
    std::lock_guard lock(mutex_);
    if (auto it = pending_.find(position); it != pending_.end()) {
      data.changes = it->second.data.changes;
      TakeIntoBudget(data);
      return data;
    }
  }
  // No write of this chunk is pending, and files are only ever replaced whole
  // (rename), so reading here can never see a half-written file.
  std::string file = ChunkFile(position);
  ReadResult read = ReadChunk(file, data);
  std::lock_guard lock(mutex_);
  // Marked at load time, before the incomplete list can be saved over the file, so the writer
  // knows it must keep the original first.
  if (read != ReadResult::Ok) keepAside_.insert(file);
  // A refused list has been emptied, so recording its size would claim that the file holds 0
  // changes.
  if (!TakeIntoBudget(data)) return data;
  onDisk_[position] = data.changes.size();
  return data;
}

// A missing file is Ok, as a chunk that was never changed has none. Damaged does not mean empty:
// valid records found around the bad ones stay in data.changes, while a file over the size limit
// contributes nothing.
SaveDataManager::ReadResult SaveDataManager::ReadChunk(const std::string& file, ChunkSaveData& data) {
  using Status = engine::Files::ReadResult::Status;
  auto isBlockType = BlockTypes::Initialized() ? &BlockTypes::IsDefined : nullptr;
  std::error_code sizeError;
  const uint64_t size = std::filesystem::file_size(file, sizeError);
  // A file whose size cannot be read, or that is over the limit, skips this branch and goes to the
  // whole read below, which tells missing, too large and unreadable apart.
  if (!sizeError && size > kCompactAboveRecords * SaveFileFormat::kRecordSize &&
      size <= SaveFileFormat::kMaxChangeFileBytes) {
    // More records than the chunk has cells: only the last change of each
    // cell is kept, read piece by piece, so the file's bytes and its whole
    // list are never in memory.
    ChangeListCompactor compactor(isBlockType);
    engine::Files::ReadResult read = engine::Files::ReadFileInParts(
        file, SaveFileFormat::kMaxChangeFileBytes, [&](std::string_view part, uint64_t) { compactor.Feed(part); });
    if (read.ok()) {
      SaveFileFormat::ChangeFileReport report = compactor.Finish(data.changes);
      engine::LogInfo("Change file {} holds {} changes, more than a chunk has cells: keeping the last change of each of "
                      "its {} cells",
                      file, report.records, data.changes.size());
      if (!report.damaged()) return ReadResult::Ok;
      engine::LogWarning(
          "Change file {} is damaged: read {} valid records, skipped {} invalid records and {} bytes "
          "that are not a whole record; the file is kept aside before the chunk is saved again",
          file, report.records, report.badRecords, report.trailingBytes);
      return ReadResult::Damaged;
    }
    // It changed under the reader: the whole read below says what it is now.
  }
  // data.changes has not been touched by a failed read in parts, because only the compactor's
  // Finish fills it.
  engine::Files::ReadResult read = engine::Files::ReadFile(file, SaveFileFormat::kMaxChangeFileBytes);
  if (read.status == Status::Missing) return ReadResult::Ok;
  if (read.status == Status::TooLarge) {
    engine::LogWarning(
        "Change file {} is damaged: {} ({} changes, 64 for every cell of a chunk); its changes are not shown, "
        "and the file is kept aside before the chunk is saved again",
        file, read.problem, SaveFileFormat::kMaxChangeRecords);
    return ReadResult::Damaged;
  }
  if (!read.ok()) {
    engine::LogWarning(
        "Could not read the change file {}: {}; the chunk's earlier changes are not shown, and it is kept aside "
        "before the chunk is saved again",
        file, read.problem);
    return ReadResult::Unreadable;
  }
  SaveFileFormat::ChangeFileReport report = SaveFileFormat::ParseChangeFile(read.bytes, data.changes, isBlockType);
  if (report.damaged()) {
    engine::LogWarning(
        "Change file {} is damaged: read {} valid records, skipped {} invalid records and {} bytes "
        "that are not a whole record; the file is kept aside before the chunk is saved again",
        file, report.records, report.badRecords, report.trailingBytes);
    return ReadResult::Damaged;
  }
  return ReadResult::Ok;
}

namespace {

// The bytes of a change list's file; a list past the cap is compacted so the
// file stays one the reader takes.
std::string ChangeFileBytes(const ChunkSaveData& data) {
  // Only the bytes for the file are compacted; the list in memory keeps its full length.
  if (data.changes.size() <= SaveFileFormat::kMaxChangeRecords) return SaveFileFormat::EncodeChangeFile(data.changes);
  std::vector<ChunkSaveData::C> compact = SaveFileFormat::CompactChanges(data.changes);
  engine::LogInfo("Chunk {} has {} changes, more than a change file holds: writing the last change of each of its {} cells",
                  data.position, data.changes.size(), compact.size());
  return SaveFileFormat::EncodeChangeFile(compact);
}

}  // namespace

// The cost counts changes, not cells: 100 changes of which 3 place a light cost 100 records plus 3
// times kLightSourceBytes, even if two of the lights are in the same cell.
size_t SaveDataManager::MemoryCost(const std::vector<ChunkSaveData::C>& changes) {
  size_t lights = 0;
  if (BlockTypes::Initialized())
    for (const ChunkSaveData::C& c : changes) lights += BlockTypes::lightLevel(c.b) != 0;
  return changes.size() * sizeof(ChunkSaveData::C) + lights * kLightSourceBytes;
}

// Needs mutex_ held. A chunk's new cost replaces its old one: with 1000 bytes held, 200 of them by
// this chunk, a new cost of 300 brings the total to 1100. Lists of at most kAlwaysLoadRecords are
// accepted whatever the total, so heldBytes_ can go over the budget.
bool SaveDataManager::TakeIntoBudget(ChunkSaveData& data) {
  const size_t n = data.changes.size();
  const size_t cost = MemoryCost(data.changes);
  auto held = held_.find(data.position);
  const size_t before = held == held_.end() ? 0 : held->second;
  if (n > kAlwaysLoadRecords && heldBytes_ - before + cost > kChangeBudgetBytes) {
    engine::LogWarning(
        "Chunk {} has {} saved changes, more than the memory for change lists has room for now ({} of {} KiB "
        "taken): they are not shown, the chunk cannot be changed until it is loaded again, and its file keeps them",
        data.position, n, heldBytes_ / 1024, kChangeBudgetBytes / 1024);
    data.changes.clear();
    // clear() alone keeps the vector's capacity, and the memory is what the refusal is meant to
    // spare.
    data.changes.shrink_to_fit();
    data.refused = true;
    return false;
  }
  heldBytes_ = heldBytes_ - before + cost;
  held_[data.position] = cost;
  return true;
}

// Gives back what TakeIntoBudget charged for the chunk. Without a charge, as on a second call, it
// does nothing.
void SaveDataManager::Release(engine::Int2 position) {
  std::lock_guard lock(mutex_);
  if (auto it = held_.find(position); it != held_.end()) {
    heldBytes_ -= it->second;
    held_.erase(it);
  }
}

size_t SaveDataManager::HeldChangeBytes() const {
  std::lock_guard lock(mutex_);
  return heldBytes_;
}

// True means the list was taken over, not that it is on disk. The copy in pending_ replaces an
// older one for the same chunk, so several saves in a row can end in a single write.
bool SaveDataManager::Save(const ChunkSaveData& data) {
  if (worldDirectory_.empty()) {
    engine::LogWarning("Cannot save changes to chunk {}: no world is open", data.position);
    return false;
  }
  if (data.refused) {
    // Its list was never loaded: the file keeps the chunk's changes.
    engine::LogWarning("Did not save chunk {}: its saved changes were not loaded", data.position);
    // Answers true so that the caller counts the chunk as dealt with and does not offer it again;
    // nothing is written.
    return true;
  }
  engine::LogInfo("Saving changes to chunk {}", data.position);
  closed_ = false;  // a list handed over after Close gets the same retries at the end
  {
    std::lock_guard lock(mutex_);
    Pending& entry = pending_[data.position];
    entry.file = ChunkFile(data.position);
    entry.data = data;
    ++entry.version;
    // A position is queued at most once at a time. The writer clears the flag before it writes, so
    // a save arriving during that write queues the chunk again.
    if (!entry.queued) {
      entry.queued = true;
      queue_.push_back(data.position);
    }
  }
  wake_.notify_one();
  return true;
}

// Waits until everything queued has had an attempt, not until it has succeeded; false means that
// something is still unsaved. The writer thread must not call this, as it would wait for itself.
bool SaveDataManager::Flush() {
  std::unique_lock lock(mutex_);
  // Failed writes get one more try now instead of waiting for their retry time.
  for (auto& [position, entry] : pending_) {
    if (entry.retry.failing() && !entry.queued) {
      entry.queued = true;
      queue_.push_back(position);
    }
  }
  if (info_.waiting) info_.queued = true;
  if (player_.waiting) player_.queued = true;
  wake_.notify_one();
  // writing_ is part of the condition because the writer takes an item off the queue before its
  // file is written; an empty queue alone would end the wait too early.
  settled_.wait(lock, [this] { return queue_.empty() && !info_.queued && !player_.queued && !writing_; });
  return pending_.empty() && !info_.waiting && !player_.waiting;
}

size_t SaveDataManager::PendingWrites() const {
  std::lock_guard lock(mutex_);
  return pending_.size() + (info_.waiting ? 1 : 0) + (player_.waiting ? 1 : 0);
}

// Needs mutex_ held. Runs after a successful write, which shows that the disk takes writes again,
// so the other failed entries need not sit out their delays. Entries that have not failed are left
// alone.
void SaveDataManager::RetryAllNow() {
  Clock::time_point now = Clock::now();
  for (auto& [position, entry] : pending_) {
    if (!entry.retry.failing()) continue;
    entry.retry.RetryNow(now);
    if (!entry.queued) {
      entry.queued = true;
      queue_.push_back(position);
    }
  }
  for (PendingFile* entry : {&info_, &player_}) {
    if (entry->waiting && entry->retry.failing()) {
      entry->retry.RetryNow(now);
      entry->queued = true;
    }
  }
}

// Runs on the writer thread and holds mutex_ except while it waits or touches the disk. Each round
// does one thing: sleep when nothing is queued, write one whole-file record, or write one chunk.
void SaveDataManager::WriterLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (queue_.empty() && !info_.queued && !player_.queued) {
      if (stopping_) return;
      // Sleep until new work or the earliest retry of a failed write.
      std::optional<Clock::time_point> next;
      // Finds the earliest retry time: with retries due in 5 s and in 2 s, the sleep lasts at most
      // 2 s. Queued entries do not count, as they need no timer.
      auto consider = [&](const engine::RetrySchedule& retry, bool queued) {
        if (retry.failing() && !queued && (!next || retry.retryAt() < *next)) next = retry.retryAt();
      };
      for (const auto& [position, entry] : pending_) consider(entry.retry, entry.queued);
      if (info_.waiting) consider(info_.retry, info_.queued);
      if (player_.waiting) consider(player_.retry, player_.queued);
      if (next) {
        wake_.wait_until(lock, *next);
      } else {
        wake_.wait(lock);
      }
      // The wait can end early, through a notification or for no reason at all, so each retry is
      // checked against the clock instead of being assumed due.
      Clock::time_point now = Clock::now();
      for (auto& [position, entry] : pending_) {
        if (entry.retry.failing() && !entry.queued && entry.retry.Due(now)) {
          entry.queued = true;
          queue_.push_back(position);
        }
      }
      for (PendingFile* entry : {&info_, &player_}) {
        if (entry->waiting && entry->retry.failing() && entry->retry.Due(now)) entry->queued = true;
      }
      continue;
    }

    // The info file first: the seed decides what every change file means.
    if (info_.queued || player_.queued) {
      WriteWholeNow(info_.queued ? info_ : player_, lock);
      continue;
    }

    engine::Int2 position = queue_.front();
    queue_.pop_front();
    auto it = pending_.find(position);
    if (it == pending_.end()) continue;
    // Only this thread erases entries, so the reference stays valid while the
    // lock is off; the iterator does not (a Save may rehash the map).
    Pending& entry = it->second;
    // Cleared, and the data copied, before the lock is released: from then on a Save may replace
    // entry.data and must be able to queue the chunk again.
    entry.queued = false;
    ChunkSaveData data = entry.data;
    std::string file = entry.file;
    uint64_t version = entry.version;
    bool damaged = keepAside_.count(file) != 0;
    writing_ = true;
    lock.unlock();

    std::string error;
    // Called for undamaged files too, since something other than a regular file may stand in the
    // way. If it fails, the write is skipped, the original stays as it is and the chunk is retried
    // like any failed write.
    bool kept = KeepOriginalAside(file, damaged ? "damaged change file" : nullptr);
    bool ok = kept && engine::Files::TryWriteAtomic(file, ChangeFileBytes(data), error);

    lock.lock();
    writing_ = false;
    // Cleared once the copy exists, even if the write then failed; otherwise each retry would make
    // another copy.
    if (damaged && kept) keepAside_.erase(file);
    if (ok) {
      engine::LogInfo("SaveManager saved changes to chunk {}", position);
      // Counts the list entries the file covers, not its records, which are fewer when the list
      // was compacted for writing.
      onDisk_[position] = data.changes.size();
      if (int failed = entry.retry.Succeeded(); failed > 0)
        engine::LogInfo("Saved changes to chunk {} after {} failed attempts", position, failed);
      // If version 4 was copied and a Save made it 5 during the write, the entry stays and its new
      // place in the queue gets version 5 written. After the erase `entry` refers to nothing and
      // must not be used.
      if (entry.version == version) pending_.erase(position);
      RetryAllNow();
    } else if (entry.retry.Failed(Clock::now())) {
      engine::LogWarning("Could not save changes to chunk {} ({}); they stay in memory and are tried again", position,
                         error.empty() ? "the damaged file could not be kept aside" : error);
    }
    // Sent after failures as well, because Flush waits for attempts to end and not for success.
    settled_.notify_all();
  }
}

// The counterpart of the chunk write for the info and player records; it is entered and left with
// the lock held. Both entries are members that are never erased, so `entry` stays valid while the
// lock is off, and `waiting` plays the part that presence in pending_ plays for chunks.
void SaveDataManager::WriteWholeNow(PendingFile& entry, std::unique_lock<std::mutex>& lock) {
  entry.queued = false;
  std::string file = entry.file;
  std::string bytes = entry.bytes;
  uint64_t version = entry.version;
  // The info file is not put into keepAside_, as RecoverWorldInfo moves a damaged one away itself;
  // so the text can name the player file.
  bool damaged = keepAside_.count(file) != 0;
  writing_ = true;
  lock.unlock();
  std::string error;
  bool kept = KeepOriginalAside(file, damaged ? "damaged player file" : nullptr);
  bool ok = kept && engine::Files::TryWriteAtomic(file, bytes, error);
  lock.lock();
  writing_ = false;
  if (damaged && kept) keepAside_.erase(file);
  // Raised on failure too, so that a caller waiting in WriteWhole gets its answer after one
  // attempt instead of blocking until the disk recovers.
  entry.attempted = std::max(entry.attempted, version);
  if (ok) {
    if (int failed = entry.retry.Succeeded(); failed > 0)
      engine::LogInfo("Wrote the {} {} after {} failed attempts", entry.what, file, failed);
    if (entry.version == version) entry.waiting = false;
    RetryAllNow();
  } else if (entry.retry.Failed(Clock::now())) {
    engine::LogWarning("Could not write the {} {}: {}; it is tried again until it is on disk", entry.what, file,
                       error.empty() ? "see above" : error);
  }
  settled_.notify_all();
}

// True means the caller may now write to `file`. A null `what` says a regular file there may
// simply be replaced; otherwise its content is first kept under another name. On false the caller
// must not write, or the only copy would be lost.
bool SaveDataManager::KeepOriginalAside(const std::string& file, const char* what) {
  engine::Files::Kind kind = engine::Files::KindOf(file);
  if (kind == engine::Files::Kind::None) return true;
  if (kind != engine::Files::Kind::RegularFile) {
    // A folder, FIFO, device or link in the file's place: no write can replace
    // it (or it would be read through), so it moves aside whole.
    std::string aside = engine::Files::DamagedCopyName(file);
    // rename acts on the name itself, so a symbolic link is moved and its target stays untouched.
    if (::rename(file.c_str(), aside.c_str()) == 0) {
      engine::LogWarning("Moved {} aside as {}: it is not a regular file", file, aside);
      return true;
    }
    engine::LogWarning("Could not move {} aside ({}); it is not a regular file and is not replaced yet", file,
                       std::strerror(errno));
    return false;
  }
  if (!what) return true;
  std::string aside = engine::Files::DamagedCopyName(file);
  // A hard link keeps the original bytes without reading them (an unreadable
  // file can be linked); the folder's fsync in the write that follows makes it
  // durable. Where links are not supported, copy.
  if (::link(file.c_str(), aside.c_str()) == 0) {
    engine::LogWarning("Kept the {} {} as {}", what, file, aside);
    return true;
  }
  // Saved at once because the calls below may overwrite errno; the final warning gives the reason
  // the link failed, not the copy.
  int err = errno;
  if (std::optional<std::string> bytes = engine::Files::ReadAll(file)) {
    if (engine::Files::WriteAtomic(aside, *bytes)) {
      engine::LogWarning("Kept the {} {} as {}", what, file, aside);
      return true;
    }
  }
  engine::LogWarning("Could not keep the {} {} aside ({}); it is not replaced yet", what, file, std::strerror(err));
  return false;
}

// Matches the temporary names of info, player and change files and of their damaged copies, such
// as "R.-1.4.bin.tmp812-3". The ".tmp" ending is required, so the damaged copies themselves are
// kept.
void SaveDataManager::RemoveStaleTempFiles() const {
  // Left by a write that a crash interrupted; the file it was to replace is intact.
  static const std::regex temp(std::string(R"((Info\.json|Player\.json|)") + kChangeFilePattern +
                                R"()(\.damaged-[0-9TZ-]+)?\.tmp[0-9]+-[0-9]+)");
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(worldDirectory_, ec)) {
    std::string name = entry.path().filename().string();
    // A folder with a matching name is left alone, and a file that cannot be removed is passed
    // over without an error.
    if (entry.is_regular_file(ec) && std::regex_match(name, temp)) {
      std::filesystem::remove(entry.path(), ec);
    }
  }
}
