#pragma once
// The world's files: the "/Worlds" folder under the persistent data path, one
// folder per world holding "/Info.json" and a change file "R.{x}.{z}.bin" per
// changed chunk. Terrain is never stored; change lists are replayed over it.
//
// Every file is replaced whole through engine::Files::WriteAtomic, so a crash
// or power cut at any moment leaves the old file or the new one, never a torn
// one. Change files are written by one writer thread so the frame never waits
// for a disk: Save copies the list and returns; the newest list of each chunk
// waits in a pending map until it is on disk, and Load answers from that map
// first, so a chunk reloaded quickly sees its latest changes and a file never
// goes back to older content. A write that fails stays pending and is retried
// (and Load keeps answering from it), so nothing is dropped while the game
// runs; Flush and the destructor report what could not be written.
//
// Damaged files are never thrown away: a change file with a torn or invalid
// record gives every whole valid record, and before it is first replaced the
// original is kept beside it ("...damaged-<time>"). A change file that cannot
// be read (not a regular file: a folder, FIFO or device; larger than
// SaveFileFormat::kMaxChangeFileBytes) is kept aside the same way (moved, when
// it is no file), and so is an unreadable or invalid info file; a seed that can
// still be read from a damaged info file is kept, and a world whose seed is
// truly lost while it has change files is reopened on a new seed only with a
// warning that says so.
//
// The info file and the player file ("Player.json") go through the same
// writer as the change files, so they too are retried until they are on disk. After a failure each write is retried on an
// engine::RetrySchedule (one warning per file and episode); when any write
// succeeds again, every waiting one is tried at once. Close (at the end of a
// scene) retries for a bounded time and says what could not be written.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <optional>
#include <vector>

#include "engine/files/retry_schedule.h"
#include "storage/player_save_data.h"
#include "storage/world_lock.h"
#include "world/chunk_save_data.h"
#include "world/world_info.h"

class SaveDataManager : public ChangeStore {
 public:
  static SaveDataManager* instance;

  // Frame thread. Sets instance; makes sure "/Worlds" exists (throws
  // std::runtime_error when it cannot be created); starts the writer thread.
  SaveDataManager();
  // Writes everything still pending (Flush), logs what could not be written,
  // stops the writer.
  ~SaveDataManager() override;
  SaveDataManager(const SaveDataManager&) = delete;
  SaveDataManager& operator=(const SaveDataManager&) = delete;

  // Frame thread, once, before any chunk exists: opens or creates the world's
  // folder and returns the world record to play: the stored one for an
  // existing world; for a new world, or one whose info file was missing or
  // damaged, the caller's one (with the stored seed when it could still be
  // read), which is then written. Throws std::invalid_argument for a world
  // name that is not a plain name (see SaveFileFormat::CheckWorldName) and
  // std::runtime_error when the folder cannot be made, or with
  // WorldLock::kOpenElsewhere when another game has the world open (nothing
  // in its folder is touched then). The world stays locked (WorldLock) until
  // another world is opened or the manager is destroyed. An info file that
  // cannot be written now is kept pending and retried like a change file.
  WorldInfo Initialize(const WorldInfo& world);
  // Frame thread. Writes the world record to the info file again (so a seed
  // drawn for a world stored with seed 0 is kept); waits for one attempt.
  // True when it is on disk; false (and a warning) when it could not be
  // written yet (it stays pending and is retried) or the name is not valid.
  bool WriteWorldInfo(const WorldInfo& world);

  // Frame thread, after Initialize. Where the open world's player was when it
  // was last left ("Player.json" beside the info file); nothing, with a log
  // line, when the world has no such file yet or it is damaged (the next
  // SavePlayer replaces it).
  std::optional<PlayerSaveData> LoadPlayer();
  // Frame thread, after Initialize: hands the record to the writer (it
  // replaces the player file atomically) and waits for one attempt. True when
  // it is on disk; false (and a warning) when no world is open, or it could not
  // be written yet: it then stays pending, is retried like a change file, and
  // Close reports the player's position as lost if it never lands.
  // With `wait` false it returns at once (true: handed over; the writer puts
  // it on disk and retries it like the rest).
  bool SavePlayer(const PlayerSaveData& player, bool wait = true);

  // Any thread (the terrain steps call it). The chunk's change list: the
  // pending one if a write is waiting, else the file's whole valid records,
  // else empty. Damaged or unreadable files are logged and kept aside before
  // they are first replaced.
  ChunkSaveData Load(engine::Int2 position) override;
  // Frame thread. Logs "Saving changes to chunk (x, y)", copies the list and
  // hands it to the writer; returns at once. True: the store has taken the
  // list over and will write it (retrying after a failure), and Load sees it
  // from now on. False (and a warning) only before Initialize.
  bool Save(const ChunkSaveData& data) override;
  // Frame thread: the chunk's list has left memory (its budget share is free).
  void Release(engine::Int2 position) override;
  // The memory the lists handed out by Load (and not released yet) cost.
  size_t HeldChangeBytes() const;

  // The memory for change lists. A file with more records than a chunk has
  // cells is read as the last change of each cell (ChangeListCompactor), so a
  // list never holds more than 65,536 changes (256 KiB). A list costs its
  // records and, for each change to a glowing block, the light source the
  // chunk keeps for it (kLightSourceBytes, a node of its map). All lists
  // handed out together cost at most kChangeBudgetBytes (32 MiB; a world's
  // chunk data takes about 25 MiB at the start at render distance 16): a list
  // that would pass it and is longer than kAlwaysLoadRecords is not loaded.
  // Load then answers an empty list marked `refused` (logged), and no save
  // replaces the file with it. Lists a player makes stay far below either
  // figure; only a world folder made to exhaust memory meets them.
  static constexpr size_t kCompactAboveRecords = 16 * 256 * 16;
  static constexpr size_t kChangeBudgetBytes = size_t(32) << 20;
  static constexpr size_t kAlwaysLoadRecords = 1024;
  static constexpr size_t kLightSourceBytes = 48;
  // Frame thread. Waits until every pending write has been attempted (failed
  // ones once more); true when all of them are on disk. Used when the app goes
  // to the background and by the periodic saves.
  bool Flush() override;
  // Frame thread, at the end of a scene (quit, reload): flushes, and while
  // writes still fail retries them for up to `budget` (logging what it waits
  // for). Returns what could not be written, one line each (empty: all on
  // disk), each also logged as lost. Later writes are still taken.
  std::vector<std::string> Close(std::chrono::milliseconds budget = kCloseRetryBudget);
  // Lists that still wait for the disk (being written, queued or failed),
  // the info file and the player file counting as one each.
  size_t PendingWrites() const;

  // A chunk's change file name, "R.{x}.{z}.bin", and whether a file name is
  // one. Any thread.
  static std::string GetFileName(engine::Int2 position);
  static bool IsChangeFileName(const std::string& name);

  enum class ReadResult { Ok, Damaged, Unreadable };
  // Appends the whole valid records of `file` to data.changes (a missing file
  // adds nothing). Damaged: some bytes were skipped, or the file is larger than
  // a change file may be (logged with the file's name). Unreadable: something
  // is there but could not be read (not a regular file, an error; logged);
  // nothing appended.
  static ReadResult ReadChunk(const std::string& file, ChunkSaveData& data);

  const std::string& saveDirectory() const { return saveDirectory_; }
  const std::string& worldDirectory() const { return worldDirectory_; }
  const std::string& worldInfoFile() const { return worldInfoFile_; }

  // How long Close keeps retrying writes that fail: long enough for a disk
  // that is briefly full (a download finishing) to take them, short enough
  // that a player closing the game is not kept waiting.
  static constexpr std::chrono::milliseconds kCloseRetryBudget{5000};

 private:
  using Clock = std::chrono::steady_clock;
  struct Pending {
    std::string file;
    ChunkSaveData data;
    uint64_t version = 0;  // bumped by every Save, so the writer knows if it wrote the newest
    bool queued = false;
    engine::RetrySchedule retry;
  };
  // A whole small file (the info file, the player file) while it waits for
  // the disk; only its newest bytes are kept.
  struct PendingFile {
    std::string file;
    std::string bytes;
    const char* what = "";  // for the log: "world info file", "player file"
    std::string lost;       // what Close reports when it never lands
    uint64_t version = 0;
    uint64_t attempted = 0;  // the newest version the writer has tried
    bool waiting = false;    // not on disk yet
    bool queued = false;
    engine::RetrySchedule retry;
  };

  void WriterLoop();
  // Writer thread, lock held: a write reached the disk; every failing one is due now.
  void RetryAllNow();
  // Frame thread: hands the record to the writer and waits for its attempt.
  bool WriteInfo(const WorldInfo& world);
  // Frame thread: hands `bytes` for `entry` to the writer and waits for its
  // attempt; true when they are on disk.
  bool WriteWhole(PendingFile& entry, std::string file, std::string bytes, std::string lost, bool wait = true);
  // Writer thread, lock held and released while writing: one attempt at `entry`.
  void WriteWholeNow(PendingFile& entry, std::unique_lock<std::mutex>& lock);
  // Writer thread, mutex not held: keeps a damaged or unreadable original
  // beside the file before its first replacement, and moves anything that is
  // not a regular file out of the way. False: keep it pending.
  bool KeepOriginalAside(const std::string& file, const char* what);
  // The record to play for an existing world folder whose info file is
  // missing or damaged: logs what happened to the seed, keeps the file aside.
  WorldInfo RecoverWorldInfo(const WorldInfo& world, bool exists, const std::string& problem,
                             std::optional<int32_t> storedSeed);
  int CountChangeFiles() const;
  // Lock held: counts the list Load hands out against the budget, or empties
  // it and marks it refused when it does not fit. False: refused.
  bool TakeIntoBudget(ChunkSaveData& data);
  static size_t MemoryCost(const std::vector<ChunkSaveData::C>& changes);
  void RemoveStaleTempFiles() const;
  std::string ChunkFile(engine::Int2 position) const;

  std::string saveDirectory_;
  std::string worldDirectory_;
  std::string worldInfoFile_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;     // the writer: work queued or stopping
  std::condition_variable settled_;  // Flush: a write finished
  std::unordered_map<engine::Int2, Pending> pending_;
  std::deque<engine::Int2> queue_;              // positions to write, each at most once
  std::unordered_set<std::string> keepAside_;   // files to keep before replacing them
  // How many changes of each chunk's list its file holds (read, or written
  // last): what a loss report leaves out.
  std::unordered_map<engine::Int2, size_t> onDisk_;
  std::unordered_map<engine::Int2, size_t> held_;  // each handed-out list's length
  size_t heldBytes_ = 0;
  PendingFile info_;    // written before anything else: the seed decides what every change file means
  PendingFile player_;
  bool writing_ = false;
  bool stopping_ = false;
  bool closed_ = false;
  std::thread writer_;
  WorldLock lock_;  // the open world's; let go after the writer has stopped
};
