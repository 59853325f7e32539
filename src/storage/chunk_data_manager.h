#pragma once
// Keeps the chunk data that the shown chunks need, and nothing more.
//
// Loading a chunk P keeps the 5 x 5 square of chunk data around it (without
// the corners) in memory, all referenced by P; each data object's detail step
// starts once its own and its four direct neighbours' terrain is ready; Load(P)
// answers true once P and its eight neighbours are complete. Unloading P drops
// its references; data that no shown chunk references is saved (if changed)
// and leaves memory. Frame thread only.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/int2.h"
#include "world/block_pool.h"
#include "world/chunk_data.h"

class ChunkDataManager {
 public:
  explicit ChunkDataManager(ChunkData::Context context);
  // Waits for the background steps still running, then frees the data.
  ~ChunkDataManager();

  // Per-frame step: starts detail steps, drops from loadQueue the positions
  // that completed and those unloaded before they did, and packs chunk data
  // nothing has read for a while (ChunkData::Pack: the shown land away from
  // the player, which only a neighbour's build reads again, and the outer
  // ring of data whose details wait for terrain beyond it).
  void Update();
  // Makes sure the data around `position` is loading; true when the chunk and
  // its eight neighbours are all ready.
  bool Load(engine::Int2 position);
  // The chunk at `position` is no longer shown: releases what its Load held.
  void UnloadChunk(engine::Int2 position);

  // Block type at a local cell of a ready chunk; x and z may lie one chunk
  // outside (they then read the neighbour, which must be ready as well).
  // Throws "Chunk {0} is not ready" naming the chunk that is not.
  uint8_t GetBlock(engine::Int2 chunk, int x, int y, int z);
  // The bookkeeping of a block change: ChunkData::Modify writes the block of
  // the ready chunk, then this marks the chunk dirty (to be saved) and adds or
  // removes its light source. Throws, changing nothing, when it is not ready.
  void Modify(engine::Int2 chunk, int x, int y, int z, uint8_t blockType);
  int GetChunksInMemoryCount() const { return int(data.size()); }
  // Bytes held by the chunk data in memory (and that still retiring), and by
  // the spare block arrays kept for the next chunks.
  size_t MemoryBytes() const;

  // When changes are saved. A chunk's list is handed to the store when its
  // data leaves memory (ChunkData::Unload), every kPeriodicSaveSeconds while
  // the world runs (PeriodicSave, from the chunk manager's frame step), and all
  // at once when the scene ends, the game quits or the app goes to the
  // background (SaveAllAndWait, from the chunk manager's hooks).
  //
  // Each of these hands the dirty chunks' whole change lists to the store and
  // clears their dirty flag once the store has taken them (a later Modify sets
  // it again), so nothing is written twice. With the SaveDataManager a
  // hand-over is a copy of the list; its writer thread does the disk work, and
  // ChangeStore::Flush waits for that.
  //
  // Every dirty chunk, at once. Returns how many lists were handed over.
  int SaveAllDirty();
  // SaveAllDirty, then waits for the store to write what it holds; logs how
  // many were handed over, and a warning when some are not on disk yet (the
  // store keeps retrying them). Returns how many were handed over.
  int SaveAllAndWait();
  // At most `maxFiles` dirty chunks, oldest change first; cheap enough for any
  // frame. Returns how many were handed over.
  int SaveDirtyStep(int maxFiles);
  // Per-frame clock for periodic saves: once `kPeriodicSaveSeconds` of
  // (unscaled) time have passed since the last periodic save, saves every dirty
  // chunk. A process killed at any moment loses at most that interval.
  // `due` (if given) is set when this call was such a save, dirty chunks or
  // not, so what else the world keeps can be saved on the same cycle.
  int PeriodicSave(float deltaSeconds, bool* due = nullptr);
  // Dirty chunks waiting to be saved.
  int DirtyCount() const;

  // A killed process loses at most this many seconds of changes; short enough
  // not to matter to a player, long enough that digging a tunnel rewrites each
  // chunk file a few times a minute, not every frame.
  static constexpr float kPeriodicSaveSeconds = 3.0f;

  std::unordered_map<engine::Int2, std::unique_ptr<ChunkData>> data;
  std::vector<engine::Int2> loadQueue;
  // Whether Update packs the chunks nothing has read for a while.
  bool packUnread = true;

 private:
  ChunkData& LoadCompletely(engine::Int2 position, engine::Int2 reference);
  ChunkData& OpenOrCreateChunkData(engine::Int2 position);
  void RemoveReferenceInNeighbors(engine::Int2 position, engine::Int2 reference);
  void RemoveReference(engine::Int2 position, engine::Int2 reference);
  // Hands one chunk's list to the store; clears isDirty when it was taken.
  bool SaveChunk(ChunkData& chunk);
  void PackUnread();
  static constexpr int kPackPassFrames = 10, kPacksPerFrame = 32;

  ChunkData::Context context_;
  BlockPool blockPool_;
  // Positions in the order they became dirty; entries whose chunk has left
  // memory or was saved since are skipped when met.
  std::vector<engine::Int2> dirtyOrder_;
  // Chunks that left `data` while a worker was still writing them: freed by
  // Update (or the destructor) once their job is done.
  std::vector<std::unique_ptr<ChunkData>> retiring_;
  float sinceLastSave_ = 0;
  int framesSincePackPass_ = 0;
  std::vector<engine::Int2> toPack_;  // unread at the last pass, packed a few a frame
};
