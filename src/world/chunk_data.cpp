#include "world/chunk_data.h"

#include <stdexcept>

#include "engine/jobs/job_pool.h"
#include "engine/log/log.h"
#include "world/block_types.h"

ChunkData::ChunkData(engine::Int2 pos, Context context) : position(pos), context_(context) {
  saveData.position = pos;
}

ChunkData::~ChunkData() = default;

void ChunkData::StartTerrainLoading() {
  if (!context_.jobs) {
    LoadTerrain();
    return;
  }
  pendingSteps_.fetch_add(1, std::memory_order_acq_rel);
  context_.jobs->Submit([this] {
    LoadTerrain();
    pendingSteps_.fetch_sub(1, std::memory_order_acq_rel);
  });
}

void ChunkData::StartDetailsLoading() {
  startedLoadingDetails_ = true;
  if (!context_.jobs) {
    LoadDetails();
    return;
  }
  pendingSteps_.fetch_add(1, std::memory_order_acq_rel);
  context_.jobs->Submit([this] {
    LoadDetails();
    pendingSteps_.fetch_sub(1, std::memory_order_acq_rel);
  });
}

void ChunkData::LoadTerrain() {
  // Filled in by the world generator.
  blocks_ = std::make_unique<uint8_t[]>(kBlockCount);
  if (context_.store) saveData = context_.store->Load(position);
  terrainReady_.store(true, std::memory_order_release);
}

void ChunkData::LoadDetails() {
  chunkReady_.store(true, std::memory_order_release);
}

void ChunkData::Modify(int x, int y, int z, uint8_t blockType) {
  if (!chunkReady()) throw std::runtime_error("Chunk has not finished loading");
  uint8_t& h = highestNonAirBlock[x * 16 + z];
  engine::LogInfo("Current highest block at {}x{} is {}", x, z, int(h));
  saveData.changes.push_back({uint8_t(x), uint8_t(y), uint8_t(z), blockType});
  blocks_[Index(x, y, z)] = blockType;
  if (blockType != BlockTypes::AIR) {
    if (y > h) h = uint8_t(y);
  } else if (y == h) {
    // The cell at y is air now: the scan finds the next block down.
    h = 0;
    for (int yy = y; yy >= 0; --yy) {
      if (blocks_[Index(x, yy, z)] != BlockTypes::AIR) {
        h = uint8_t(yy);
        break;
      }
    }
  }
  engine::LogInfo("New highest block at {}x{} is {}", x, z, int(h));
}

bool ChunkData::Unload() {
  if (!isDirty) return true;
  if (!context_.store) return false;
  return context_.store->Save(saveData);
}
