#include "core/world.h"

#include <unistd.h>

#include <random>

#include <SDL.h>

#include "engine/app/runtime.h"
#include "engine/gfx/graphics.h"
#include "engine/gui/text.h"
#include "engine/log/log.h"
#include "engine/scene/camera.h"
#include "stream/chunk_manager.h"
#include "world/chunk_geometry.h"
#include "world/terrain_generator.h"

World* World::activeWorld = nullptr;

World::World() = default;

World::World(const World& o)
    : engine::Behaviour<World>(o), info(o.info), mainCamera(o.mainCamera), chunkManager(o.chunkManager), debugText(o.debugText) {}

World::~World() {
  if (activeWorld == this) activeWorld = nullptr;
}

void World::OnDestroy() {
  if (activeWorld == this) activeWorld = nullptr;
}

void World::Initialize(const WorldInfo& worldInfo) {
  info = worldInfo;
  if (info.seed == 0) info.seed = GenerateSeed();
  activeWorld = this;
  // The generator holds the seeded noise; it must exist before the chunk
  // manager's first chunk data asks for terrain.
  generator_ = std::make_unique<TerrainGenerator>(info.seed);
  if (chunkManager) {
    chunkManager->generator = generator_.get();
    chunkManager->Initialize(mainCamera);
  }
  initialized_ = true;
}

int32_t World::GenerateSeed() {
  // Tick count plus process id, added with 32-bit wrap-around, seeds a standard
  // generator whose first draw below 2147483647 is the seed. 0 is left out: it
  // is stored as "no seed yet", and drawing it would give the world new
  // terrain under its saved changes at the next start.
  uint32_t ticks = uint32_t(SDL_GetTicks64());
  uint32_t pid = uint32_t(::getpid());
  std::minstd_rand rng(ticks + pid);
  std::uniform_int_distribution<int32_t> dist(1, 2147483646);
  return dist(rng);
}

engine::Int2 World::ChunkPositionOf(int32_t x, int32_t z) { return {chunk::FloorDiv(x), chunk::FloorDiv(z)}; }

engine::Int3 World::LocalCellOf(int32_t x, int32_t y, int32_t z) { return {chunk::FloorMod(x), y, chunk::FloorMod(z)}; }

uint8_t World::GetBlock(int32_t x, int32_t y, int32_t z) {
  if (!initialized_) return chunk::kAir;
  if (y < 0 || y > chunk::kMaxY) {
    engine::LogWarning("This is outside build limit");
    return chunk::kAir;
  }
  const engine::Int3 local = LocalCellOf(x, y, z);
  return chunkManager->GetBlock(ChunkPositionOf(x, z), local.x, y, local.z);
}

BlockChange World::Modify(int32_t x, int32_t y, int32_t z, uint8_t blockType) {
  if (!initialized_) return {};
  if (y < 0 || y > chunk::kMaxY) {
    engine::LogWarning("This is outside build limit");
    return {};
  }
  const engine::Int3 local = LocalCellOf(x, y, z);
  return chunkManager->Modify(ChunkPositionOf(x, z), local.x, y, local.z, blockType);
}

void World::AppendDebug(const std::string& s) {
  debugLine_ += s;
  if (debugText) debugText->text = debugLine_;
}

void World::LateUpdate() {
  if (!initialized_) return;
  debugLine_ = "Seed: " + std::to_string(info.seed);
  if (debugText) debugText->text = debugLine_;
  if (chunkManager && mainCamera) {
    chunkManager->UpdateChunks(*mainCamera);
    AppendDebug(chunkManager->DebugSummary());
  }
  const engine::Graphics& graphics = runtime().graphics();
  if (!graphics.isNull()) AppendDebug(fmt::format(" / Triangles: {}", graphics.stats().trianglesSubmitted));
}
