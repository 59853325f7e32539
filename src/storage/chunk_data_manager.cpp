#include "storage/chunk_data_manager.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/log/log.h"
#include "world/block_types.h"
#include "world/chunk_geometry.h"

using engine::Int2;

ChunkDataManager::ChunkDataManager(ChunkData::Context context) : context_(context) {
  // Block arrays of chunks that leave memory serve the next ones.
  if (!context_.blockPool) context_.blockPool = &blockPool_;
}

ChunkDataManager::~ChunkDataManager() {
  // A worker still writing a chunk's arrays must finish before they are freed.
  // Its steps read no device that could block (change files are opened so the
  // open cannot wait), so this ends; a wait past a second says what it is for.
  auto waitForWorkers = [](const ChunkData& chunk) {
    auto since = std::chrono::steady_clock::now();
    bool told = false;
    while (chunk.busy()) {
      if (!told && std::chrono::steady_clock::now() - since > std::chrono::seconds(1)) {
        engine::LogWarning("Waiting for the background step of chunk {} to finish before freeing its data",
                           chunk.position);
        told = true;
      }
      std::this_thread::yield();
    }
  };
  for (auto& [position, chunk] : data) waitForWorkers(*chunk);
  for (auto& chunk : retiring_) waitForWorkers(*chunk);
  // Freed here, while the pool they give their arrays back to still exists.
  data.clear();
  retiring_.clear();
}

void ChunkDataManager::Update() {
  std::erase_if(retiring_, [this](const std::unique_ptr<ChunkData>& c) {
    if (c->busy()) return false;
    // A chunk of that position loaded again since holds its own list; its
    // count is freed when it leaves (the budget is a bound, not a ledger).
    if (context_.store && !data.count(c->position)) context_.store->Release(c->position);
    return true;
  });
  for (size_t i = loadQueue.size(); i-- > 0;) {
    Int2 q = loadQueue[i];
    auto it = data.find(q);
    if (it == data.end()) {
      // Unloaded before it was complete: no Load waits for it any more.
      loadQueue.erase(loadQueue.begin() + ptrdiff_t(i));
      continue;
    }
    ChunkData& d = *it->second;
    if (d.startedLoadingDetails()) {
      if (d.chunkReady()) loadQueue.erase(loadQueue.begin() + ptrdiff_t(i));
      continue;
    }
    bool crossInMemory = true, crossTerrainReady = true;
    for (Int2 offset : chunk::kCross) {
      auto n = data.find(q + offset);
      if (n == data.end()) {
        crossInMemory = false;
        break;
      }
      crossTerrainReady = crossTerrainReady && n->second->terrainReady();
    }
    if (!crossInMemory) {
      // The Load that queued it was undone (its neighbours left with it); a
      // Load that still wants it queues it again with its neighbours.
      loadQueue.erase(loadQueue.begin() + ptrdiff_t(i));
      continue;
    }
    if (crossTerrainReady) d.StartDetailsLoading();
  }
  if (packUnread) PackUnread();
}

void ChunkDataManager::PackUnread() {
  // Every kPackPassFrames the chunks not read since the pass before are
  // listed; a few of them are packed each frame (a pack costs tens of
  // microseconds), skipping any read in the meantime.
  if (++framesSincePackPass_ >= kPackPassFrames) {
    framesSincePackPass_ = 0;
    toPack_.clear();
    for (auto& [position, d] : data) {
      // Only chunks between their steps: during one a worker may be writing
      // the array, and the flag is the frame thread's.
      if (!d->betweenSteps()) continue;
      if (!d->TakeTouched() && !d->packed()) toPack_.push_back(position);
    }
  }
  for (int packedNow = 0; packedNow < kPacksPerFrame && !toPack_.empty();) {
    const Int2 position = toPack_.back();
    toPack_.pop_back();
    auto it = data.find(position);
    if (it != data.end() && !it->second->touched() && it->second->Pack()) ++packedNow;
  }
}

bool ChunkDataManager::Load(Int2 position) {
  // The chunk manager asks every queued position on every step. Once a Load
  // of `position` has placed its references they all stay until
  // UnloadChunk(position) takes them all, and the data they hold stays in
  // memory, queued until it is ready: asking again only reads the nine flags.
  if (auto it = data.find(position); it != data.end() && it->second->references.count(position)) {
    for (Int2 offset : chunk::kAround3x3) {
      auto n = data.find(position + offset);
      if (n == data.end() || !n->second->chunkReady()) return false;
    }
    return true;
  }
  bool ready = true;
  for (Int2 offset : chunk::kAround3x3) {
    ready = LoadCompletely(position + offset, position).chunkReady() && ready;
  }
  return ready;
}

ChunkData& ChunkDataManager::LoadCompletely(Int2 position, Int2 reference) {
  for (Int2 offset : chunk::kCross) OpenOrCreateChunkData(position + offset).references.insert(reference);
  if (std::find(loadQueue.begin(), loadQueue.end(), position) == loadQueue.end()) {
    loadQueue.push_back(position);
  }
  return *data.at(position);
}

ChunkData& ChunkDataManager::OpenOrCreateChunkData(Int2 position) {
  if (auto it = data.find(position); it != data.end()) return *it->second;
  auto chunk = std::make_unique<ChunkData>(position, context_);
  chunk->StartTerrainLoading();
  return *data.emplace(position, std::move(chunk)).first->second;
}

void ChunkDataManager::UnloadChunk(Int2 position) {
  for (Int2 offset : chunk::kAround3x3) RemoveReferenceInNeighbors(position + offset, position);
}

void ChunkDataManager::RemoveReferenceInNeighbors(Int2 position, Int2 reference) {
  for (Int2 offset : chunk::kCross) RemoveReference(position + offset, reference);
}

void ChunkDataManager::RemoveReference(Int2 position, Int2 reference) {
  auto it = data.find(position);
  if (it == data.end()) return;
  ChunkData& chunk = *it->second;
  chunk.references.erase(reference);
  if (!chunk.references.empty()) return;
  // The store has logged why a list could not be taken; the chunk leaves
  // memory either way, as the callers' bookkeeping expects.
  if (!chunk.Unload()) engine::LogWarning("Changes to chunk {} were not saved", position);
  // Its terrain or detail job may still be running: it must not be freed under it.
  if (chunk.busy()) retiring_.push_back(std::move(it->second));
  else if (context_.store) context_.store->Release(position);
  data.erase(it);
}

uint8_t ChunkDataManager::GetBlock(Int2 chunk, int x, int y, int z) {
  ChunkData& d = *data.at(chunk);
  if (!d.chunkReady()) throw std::runtime_error(fmt::format("Chunk {} is not ready", chunk));
  if (y < 0 || y > 255) return BlockTypes::AIR;
  chunk.x += chunk::FloorDiv(x);
  chunk.y += chunk::FloorDiv(z);
  x = chunk::FloorMod(x);
  z = chunk::FloorMod(z);
  // The neighbour read may still be generated on a worker (or have no blocks
  // yet): it has to be complete too.
  ChunkData& n = *data.at(chunk);
  if (!n.chunkReady()) throw std::runtime_error(fmt::format("Chunk {} is not ready", chunk));
  return n.GetBlock(x, y, z);
}

void ChunkDataManager::Modify(Int2 chunk, int x, int y, int z, uint8_t blockType) {
  ChunkData& d = *data.at(chunk);
  d.Modify(x, y, z, blockType);  // throws before anything changes when not ready
  if (!d.isDirty) dirtyOrder_.push_back(chunk);
  d.isDirty = true;
  engine::Int3 cell{x, y, z};
  if (uint8_t level = BlockTypes::lightLevel(blockType); level != 0) {
    d.lightSources[cell] = level;
    engine::LogInfo("LightSource added ({})", int(blockType));
  } else if (d.lightSources.erase(cell) != 0) {
    engine::LogInfo("LightSource removed");
  }
}

bool ChunkDataManager::SaveChunk(ChunkData& chunk) {
  if (!context_.store) return false;
  if (!context_.store->Save(chunk.saveData)) return false;
  chunk.isDirty = false;
  return true;
}

int ChunkDataManager::SaveDirtyStep(int maxFiles) {
  int saved = 0;
  size_t used = 0;
  for (; used < dirtyOrder_.size() && saved < maxFiles; ++used) {
    auto it = data.find(dirtyOrder_[used]);
    if (it == data.end() || !it->second->isDirty) continue;
    // The store refuses for now (no world open): this one and the rest stay queued.
    if (!SaveChunk(*it->second)) break;
    ++saved;
  }
  dirtyOrder_.erase(dirtyOrder_.begin(), dirtyOrder_.begin() + ptrdiff_t(used));
  return saved;
}

int ChunkDataManager::SaveAllDirty() { return SaveDirtyStep(int(dirtyOrder_.size())); }

int ChunkDataManager::SaveAllAndWait() {
  const int handedOver = SaveAllDirty();
  if (context_.store && !context_.store->Flush()) engine::LogWarning("Some chunk changes could not be written yet");
  if (handedOver > 0) engine::LogInfo("Saved {} changed chunks", handedOver);
  return handedOver;
}

int ChunkDataManager::PeriodicSave(float deltaSeconds, bool* due) {
  sinceLastSave_ += deltaSeconds;
  if (sinceLastSave_ < kPeriodicSaveSeconds) return 0;
  sinceLastSave_ = 0;
  if (due) *due = true;
  return SaveAllDirty();
}

int ChunkDataManager::DirtyCount() const {
  int n = 0;
  for (const auto& [position, chunk] : data) n += chunk->isDirty;
  return n;
}

size_t ChunkDataManager::MemoryBytes() const {
  size_t bytes = 0;
  for (const auto& [position, chunk] : data) bytes += chunk->MemoryBytes();
  for (const auto& chunk : retiring_) bytes += chunk->MemoryBytes();
  return bytes + blockPool_.memoryBytes();
}
