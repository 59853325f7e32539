#include "world/chunk_data.h"

#include <algorithm>
#include <stdexcept>

#include "engine/jobs/job_pool.h"
#include "engine/log/log.h"
#include "world/block_pool.h"
#include "world/block_runs.h"
#include "world/block_types.h"
#include "world/chunk_geometry.h"
#include "world/seed_text.h"
#include "world/structure.h"
#include "world/seeded_random.h"
#include "world/terrain_generator.h"

namespace {

// First y from `top` down to `bottom` whose block satisfies `match`, or -1.
template <typename Match>
int ScanDown(const uint8_t* blocks, int x, int z, int top, int bottom, Match match) {
  for (int y = top; y >= bottom; --y)
    if (match(blocks[chunk::CellIndex(x, y, z)])) return y;
  return -1;
}

// Ends a step's count even when the step throws (the pool logs it): a chunk
// left busy would never be freed, and waiting for it would never end. Nothing
// may touch the chunk after this runs.
struct StepDone {
  std::atomic<int>& pending;
  ~StepDone() { pending.fetch_sub(1, std::memory_order_acq_rel); }
};

bool NotAir(uint8_t b) { return b != BlockTypes::AIR; }
bool IsGrass(uint8_t b) { return b == BlockTypes::GRASS; }

}  // namespace

ChunkData::ChunkData(engine::Int2 pos, Context context) : position(pos), context_(context) {
  saveData.position = pos;
}

ChunkData::~ChunkData() {
  if (!context_.blockPool) return;
  context_.blockPool->Give(std::move(blocks_));
}

void ChunkData::StartTerrainLoading() {
  if (!context_.jobs) {
    ChunkStepTimes::Timer timer(context_.stepTimes, true);
    LoadTerrain();
    return;
  }
  pendingSteps_.fetch_add(1, std::memory_order_acq_rel);
  context_.jobs->Submit([this] {
    StepDone done{pendingSteps_};
    ChunkStepTimes::Timer timer(context_.stepTimes, true);
    LoadTerrain();
  });
}

void ChunkData::StartDetailsLoading() {
  // A chunk packed while it waited for its neighbours' terrain is unpacked
  // here, on the frame thread, before a worker writes into it.
  if (packed()) Unpack();
  startedLoadingDetails_ = true;
  if (!context_.jobs) {
    ChunkStepTimes::Timer timer(context_.stepTimes, false);
    LoadDetails();
    return;
  }
  pendingSteps_.fetch_add(1, std::memory_order_acq_rel);
  // Ahead of the terrain steps still waiting: a chunk whose details run is
  // about to be shown, while queued terrain is for chunks further off.
  context_.jobs->SubmitFirst([this] {
    StepDone done{pendingSteps_};
    ChunkStepTimes::Timer timer(context_.stepTimes, false);
    LoadDetails();
  });
}

bool ChunkData::IsSpotFree(const std::array<bool, 256>& spotsTaken, engine::Int2 p, int size) {
  for (int u = std::max(0, p.x - size); u <= std::min(p.x + size, 14); ++u)
    for (int v = std::max(0, p.y - size); v <= std::min(p.y + size, 14); ++v)
      if (spotsTaken[size_t(chunk::ColumnIndex(u, v))]) return false;
  return true;
}

std::vector<ChunkData::StructureInfo> ChunkData::PlaceStructures(int32_t worldSeed,
                                                                 engine::Int2 position,
                                                                 const uint8_t* blocks) {
  std::vector<StructureInfo> structures;
  std::array<bool, 256> spotsTaken{};
  SeededRandom random(SeedText::ChunkSeed(worldSeed, position));

  // The cave entrance starts at the surface of the centre column and takes no
  // spots.
  if (random.Next() < STRUCTURE_CHANCE_CAVE_ENTRANCE) {
    int y = ScanDown(blocks, 8, 8, 255, 1, NotAir);
    if (y >= 0) structures.push_back({{0, y + 6, 0}, StructureType::CAVE_ENTRANCE, random.Next()});
  }

  // Trees stand on grass, two columns in from the border so the crown fits.
  for (int z = 2; z <= 13; ++z) {
    for (int x = 2; x <= 13; ++x) {
      if (random.Next() >= STRUCTURE_CHANCE_TREE) continue;
      if (!IsSpotFree(spotsTaken, {x, z}, 2)) continue;
      // Taken even when the column has no grass, so neighbours stay apart.
      spotsTaken[size_t(chunk::ColumnIndex(x, z))] = true;
      int y = ScanDown(blocks, x, z, 255, 1, IsGrass);
      if (y >= 0) structures.push_back({{x, y + 1, z}, StructureType::OAK_TREE, random.Next()});
    }
  }

  // The well needs a flat grass site of 6 x 6 columns around (7, 7).
  if (random.Next() < STRUCTURE_CHANCE_WELL && IsSpotFree(spotsTaken, {7, 7}, 3)) {
    bool flat = true;
    int lowest = 255, highest = 0;
    for (int x = 5; x <= 10 && flat; ++x) {
      for (int z = 5; z <= 10; ++z) {
        int y = ScanDown(blocks, x, z, 255, 0, NotAir);
        flat = y >= 0 && blocks[chunk::CellIndex(x, y, z)] == BlockTypes::GRASS;
        if (!flat) break;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
      }
    }
    if (flat && highest - lowest <= 1) {
      // The well is placed last, so its site need not be marked taken.
      engine::LogInfo("spawning well structure");
      int y = ScanDown(blocks, 7, 7, 255, 1, NotAir);
      if (y >= 0) structures.push_back({{7, y + 1, 7}, StructureType::WELL, random.Next()});
    }
  }
  return structures;
}

void ChunkData::LoadTerrain() {
  // Not zeroed: the generator (or the fill below) writes every cell once.
  // Taken only now: a chunk still waiting for a worker holds no array.
  blocks_ = context_.blockPool ? context_.blockPool->Take() : std::make_unique_for_overwrite<uint8_t[]>(kBlockCount);
  if (context_.generator) {
    context_.generator->GenerateBlocks(position, blocks_.get());
    structures = PlaceStructures(context_.generator->worldSeed(), position, blocks_.get());
  } else {
    // A wiring fault; an empty chunk still lets loading finish.
    engine::LogWarning("Chunk {} has no terrain generator; it stays empty", position.ToString());
    std::fill_n(blocks_.get(), kBlockCount, BlockTypes::AIR);
  }
  saveData = ChunkSaveData{position, {}};
  if (context_.store) {
    // The rest of the game waits only for terrainReady, so a store that fails
    // must not stop the step; it is logged and the chunk loads without changes.
    try {
      saveData = context_.store->Load(position);
      saveData.position = position;
    } catch (const std::exception& e) {
      engine::LogWarning("Could not read the changes of chunk {}: {}", position.ToString(),
                         e.what());
    }
  }
  terrainReady_.store(true, std::memory_order_release);
}

void ChunkData::LoadDetails() {
  if (!blocks_) {
    engine::LogWarning("Chunk {} has no terrain; details skipped", position.ToString());
    blocks_ = std::make_unique_for_overwrite<uint8_t[]>(kBlockCount);
    std::fill_n(blocks_.get(), kBlockCount, BlockTypes::AIR);
  }
  uint8_t* blocks = blocks_.get();
  const auto& density = BlockTypes::DensityTable();
  const auto& light = BlockTypes::LightLevelTable();

  // 1. Structures in list order; each sees what the ones before it wrote.
  for (const StructureInfo& s : structures) {
    std::shared_ptr<const Structure::ChangeList> changes;
    try {
      changes = Structure::Generate(s.type, s.seed);
    } catch (const std::exception& e) {
      // Only when the templates were never built; the chunk still completes.
      engine::LogWarning("Structure {} of chunk {} skipped: {}", StructureTypeName(s.type),
                         position.ToString(), e.what());
      continue;
    }
    bool overwrite = Structure::OverwritesEverything(s.type);
    for (const Structure::Change& c : *changes) {
      int x = s.position.x + c.x, y = s.position.y + c.y, z = s.position.z + c.z;
      // Placement keeps structures inside the chunk; a cell outside it (a
      // surface near the top of the world) is dropped rather than written
      // into a neighbour's memory.
      if (x < 0 || x >= kSizeX || y < 0 || y >= kSizeY || z < 0 || z >= kSizeZ) continue;
      uint8_t& cell = blocks[chunk::CellIndex(x, y, z)];
      if (overwrite || cell >= density[c.b]) cell = c.b;
    }
  }

  // 2. The player's saved changes win over terrain and structures; the light
  // sources follow the final blocks.
  for (const ChunkSaveData::C& c : saveData.changes) {
    if (c.x >= kSizeX || c.z >= kSizeZ) {
      engine::LogWarning("Ignoring a saved change outside chunk {} at {}, {}, {}",
                         position.ToString(), int(c.x), int(c.y), int(c.z));
      continue;
    }
    blocks[chunk::CellIndex(c.x, c.y, c.z)] = c.b;
    engine::Int3 cell{c.x, c.y, c.z};
    if (light[c.b] != 0) lightSources[cell] = light[c.b];
    else lightSources.erase(cell);
  }

  // 3. Column heights: the highest non-air block, 0 for a column of air.
  for (int x = 0; x < kSizeX; ++x) {
    for (int z = 0; z < kSizeZ; ++z) {
      int y = ScanDown(blocks, x, z, 255, 0, NotAir);
      highestNonAirBlock[size_t(chunk::ColumnIndex(x, z))] = uint8_t(std::max(y, 0));
    }
  }

  chunkReady_.store(true, std::memory_order_release);
}

bool ChunkData::Pack() {
  // Only between steps (the outer ring of the data kept around the view
  // waits there for good, its details never started): otherwise a worker may
  // be writing the array.
  if (!betweenSteps() || !blocks_) return false;
  block_runs::Pack(blocks_.get(), packed_);
  if (context_.blockPool) context_.blockPool->Give(std::move(blocks_));
  blocks_.reset();
  return true;
}

void ChunkData::Unpack() const {
  blocks_ = context_.blockPool ? context_.blockPool->Take() : std::make_unique_for_overwrite<uint8_t[]>(kBlockCount);
  if (!block_runs::Unpack(packed_, blocks_.get())) {
    // Only if memory was overwritten: the chunk reads as air rather than as garbage.
    engine::LogWarning("The packed blocks of chunk {} do not unpack; it is read as air", position.ToString());
    std::fill_n(blocks_.get(), kBlockCount, BlockTypes::AIR);
  }
  packed_ = {};
}

void ChunkData::Modify(int x, int y, int z, uint8_t blockType) {
  if (!chunkReady()) throw std::runtime_error("Chunk has not finished loading");
  Reached();
  // Its saved changes are not in memory: a save now would drop them from its file.
  if (saveData.refused) throw std::runtime_error("The chunk's saved changes are not loaded, so it cannot be changed now");
  uint8_t& h = highestNonAirBlock[chunk::ColumnIndex(x, z)];
  engine::LogInfo("Current highest block at {}x{} is {}", x, z, int(h));
  saveData.changes.push_back({uint8_t(x), uint8_t(y), uint8_t(z), blockType});
  blocks_[chunk::CellIndex(x, y, z)] = blockType;
  if (blockType != BlockTypes::AIR) {
    if (y > h) h = uint8_t(y);
  } else if (y == h) {
    // The cell at y is air now: the scan finds the next block down.
    h = uint8_t(std::max(ScanDown(blocks_.get(), x, z, y, 0, NotAir), 0));
  }
  engine::LogInfo("New highest block at {}x{} is {}", x, z, int(h));
}

size_t ChunkData::MemoryBytes() const {
  size_t bytes = sizeof(ChunkData) + (blocks_ ? size_t(kBlockCount) : 0) + packed_.capacity();
  bytes += structures.capacity() * sizeof(StructureInfo) + saveData.changes.capacity() * sizeof(ChunkSaveData::C);
  // Node-based containers: an entry and about two pointers of bookkeeping each.
  bytes += lightSources.size() * (sizeof(std::pair<engine::Int3, uint8_t>) + 2 * sizeof(void*));
  bytes += references.size() * (sizeof(engine::Int2) + 2 * sizeof(void*));
  return bytes;
}

bool ChunkData::Unload() {
  if (!isDirty) return true;
  if (!context_.store) return false;
  return context_.store->Save(saveData);
}
