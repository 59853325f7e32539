#pragma once
// The data of one chunk: 16 x 256 x 16 block bytes at a chunk position, with
// what the chunk data manager, the detail step, block changes and the mesh
// builder need.
//
// Life: created (no blocks) -> terrain step on a worker -> terrainReady ->
// detail step on a worker (startedLoadingDetails) -> chunkReady -> blocks may
// change on the frame thread -> Unload. Flags only go from false to true; the
// two ready flags are stored with release and read with acquire, so a reader
// that sees one set sees every write of its step. A worker writes only its own
// chunk. A chunk between its steps that nothing reads may be packed (Pack)
// and is unpacked by the next read, both on the frame thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math/int2.h"
#include "engine/math/int3.h"
#include "world/chunk_geometry.h"
#include "world/chunk_save_data.h"
#include "world/chunk_step_times.h"
#include "world/structure_type.h"

namespace engine {
class JobPool;
}
class BlockPool;
class TerrainGenerator;

class ChunkData {
 public:
  static constexpr int kSizeX = chunk::kSizeX, kSizeY = chunk::kSizeY, kSizeZ = chunk::kSizeZ;
  static constexpr int kBlockCount = chunk::kBlockCount;
  // blocks are indexed [x][y][z], z fastest.

  // Chances out of 2147483647 that a structure is attempted at a site.
  static constexpr int32_t STRUCTURE_CHANCE_TREE = 21474836;
  static constexpr int32_t STRUCTURE_CHANCE_WELL = 4194303;
  static constexpr int32_t STRUCTURE_CHANCE_CAVE_ENTRANCE = 42949672;

  struct StructureInfo {
    engine::Int3 position;  // local x and z of the origin, absolute y
    StructureType type;
    int32_t seed;
    bool operator==(const StructureInfo&) const = default;
  };

  // What the background steps need from outside; all of it outlives the chunk.
  struct Context {
    const TerrainGenerator* generator = nullptr;  // required for LoadTerrain
    ChangeStore* store = nullptr;                 // null: no saved changes
    engine::JobPool* jobs = nullptr;              // null: steps run inline
    BlockPool* blockPool = nullptr;               // null: the block array is allocated
    ChunkStepTimes* stepTimes = nullptr;          // null: the steps are not timed
  };

  // Where the structures of the chunk at `position` stand, over its freshly
  // generated `blocks`: the cave entrance, then oak trees (z, then x), then the
  // well, with the draws of the chunk's SeededRandom in that exact order. Pure
  // apart from the log line "spawning well structure"; any thread.
  static std::vector<StructureInfo> PlaceStructures(int32_t worldSeed, engine::Int2 position,
                                                    const uint8_t* blocks);
  // True when no flag of spotsTaken ([chunk::ColumnIndex(x, z)]) is set in the square of
  // columns p +- size, clipped to 0-14.
  static bool IsSpotFree(const std::array<bool, 256>& spotsTaken, engine::Int2 p, int size);

  ChunkData(engine::Int2 position, Context context);
  ~ChunkData();
  ChunkData(const ChunkData&) = delete;
  ChunkData& operator=(const ChunkData&) = delete;

  const engine::Int2 position;

  bool terrainReady() const { return terrainReady_.load(std::memory_order_acquire); }
  bool startedLoadingDetails() const { return startedLoadingDetails_; }
  bool chunkReady() const { return chunkReady_.load(std::memory_order_acquire); }
  // True while a step is queued or running on a worker; a step that throws
  // ends too (the pool logs it), its ready flag left false.
  bool busy() const { return pendingSteps_.load(std::memory_order_acquire) > 0; }

  // Frame thread. Queues LoadTerrain on the job pool (or runs it at once when
  // the context has no pool). Called once, right after construction.
  void StartTerrainLoading();
  // The terrain step: blocks, structures, saveData, then terrainReady.
  void LoadTerrain();
  // Frame thread, once, when this chunk's and its four direct neighbours'
  // terrain is ready. Queues LoadDetails and sets startedLoadingDetails.
  void StartDetailsLoading();
  // The detail step: structures written, saved changes replayed with light
  // sources, column heights, then chunkReady.
  void LoadDetails();

  // The block array itself (valid once terrainReady, final once chunkReady).
  // On a packed chunk the first of these unpacks it (frame thread); each marks
  // the chunk as read (TakeTouched).
  uint8_t* GetBlocks() { return Reached(); }
  const uint8_t* GetBlocks() const { return Reached(); }
  uint8_t GetBlock(int x, int y, int z) const { return Reached()[chunk::CellIndex(x, y, z)]; }

  // Frame thread. Packs the blocks of a chunk between its steps (ready, or
  // with its terrain ready and its details not started) into runs
  // (block_runs) and gives its array back: the chunks around the player are
  // read every frame, the rest of the view only when a neighbour is built,
  // and a packed chunk holds a few KB instead of 64. StartDetailsLoading
  // unpacks it again. False when it cannot be packed now (a step running or
  // to come on a worker, already packed).
  bool Pack();
  // Frame thread, once terrainReady (a worker may write the array before).
  bool packed() const { return !blocks_ && !packed_.empty(); }
  // No step is running or queued on a worker now or until the frame thread
  // starts one: the chunk is ready, or its terrain is and its details wait.
  bool betweenSteps() const { return !busy() && (chunkReady() || (terrainReady() && !startedLoadingDetails_)); }
  // Whether the blocks were read since the last call, which clears it (the
  // chunk data manager packs the chunks it finds untouched).
  bool TakeTouched() {
    const bool t = touched_;
    touched_ = false;
    return t;
  }
  bool touched() const { return touched_; }

  // The write of a block change (the chunk data manager's Modify calls it).
  // Frame thread, after chunkReady. Records the change, writes the block and
  // keeps the column height. Throws std::runtime_error("Chunk has not finished
  // loading") before chunkReady, changing nothing. x, z 0-15, y 0-255.
  void Modify(int x, int y, int z, uint8_t blockType);
  // Frame thread. Writes the change list through the store when dirty; returns
  // false when that write failed (the data stays dirty).
  bool Unload();

  // Public state, as the manager and the mesh builder use it.
  bool isDirty = false;
  std::unordered_set<engine::Int2> references;
  std::vector<StructureInfo> structures;
  std::unordered_map<engine::Int3, uint8_t> lightSources;
  std::array<uint8_t, chunk::kColumnCount> highestNonAirBlock{};  // [chunk::ColumnIndex(x, z)]
  ChunkSaveData saveData;

  uint8_t HighestNonAir(int x, int z) const { return highestNonAirBlock[chunk::ColumnIndex(x, z)]; }
  // About how many bytes this chunk's data holds (blocks, lists, maps), for the
  // memory counters of the benchmarks.
  size_t MemoryBytes() const;

 private:
  // The array, unpacked first when the chunk is packed; marks it read.
  uint8_t* Reached() const {
    touched_ = true;
    if (packed()) Unpack();
    return blocks_.get();
  }
  void Unpack() const;

  Context context_;
  // Unpacking on a read changes how the blocks are held, not what they are,
  // so const readers may do it (frame thread only, as Pack).
  mutable std::unique_ptr<uint8_t[]> blocks_;
  mutable std::vector<uint8_t> packed_;  // the runs of a packed chunk, else empty
  mutable bool touched_ = true;
  std::atomic<bool> terrainReady_{false};
  bool startedLoadingDetails_ = false;
  std::atomic<bool> chunkReady_{false};
  std::atomic<int> pendingSteps_{0};
};
