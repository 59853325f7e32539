#pragma once
// Decides which chunks are shown around the camera and keeps them so.
//
// A background should-render thread picks the positions to show (by distance
// and view direction), sorts them and publishes loads and unloads under
// shouldRenderLock; the frame thread does a bounded amount of that work after
// all frame updates: 8 steps per frame during startup, 1 afterwards, each either
// one rebuild of a changed chunk or all queued unloads plus at most one newly
// shown chunk.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/math/int2.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
}
class Chunk;
class ChunkDataManager;

class ChunkManager : public engine::Behaviour<ChunkManager> {
 public:
  static constexpr engine::Int2 nFront{0, 1};
  static constexpr engine::Int2 nBack{0, -1};
  static constexpr engine::Int2 nLeft{-1, 0};
  static constexpr engine::Int2 nRight{1, 0};

  ChunkManager();
  ChunkManager(const ChunkManager& o);
  ~ChunkManager() override;

  // Set in the scene: the chunk object the pool copies.
  Chunk* chunkTemplate = nullptr;
  // Set and cleared by the game manager; read by both threads.
  std::atomic<bool> isInStartup{false};

  // Frame thread, once (from World::Initialize): pool and background thread.
  void Initialize();
  // Frame thread, once per frame after all updates.
  void UpdateChunks(const engine::Camera& camera);
  bool StartupFinished();
  std::vector<engine::Int2> GetActiveChunkPositions();
  // Throws std::runtime_error("Chunk is not available") for a chunk not shown.
  uint8_t GetBlock(engine::Int2 chunk, int x, int y, int z);
  bool Modify(engine::Int2 chunk, int x, int y, int z, uint8_t blockType);

  ChunkDataManager* chunkDataManager() const { return chunkDataManager_.get(); }
  void OnDestroy() override;

 private:
  std::unique_ptr<ChunkDataManager> chunkDataManager_;
};
