#pragma once
// Decides which chunks are shown around the camera and keeps them so.
//
// A background should-render thread picks the positions to show (by distance
// and view direction), sorts them and publishes loads and unloads under
// shouldRenderLock, at most once per frame (hand-over on
// shouldRenderWaitForUpdate, which the thread waits on until the frame
// thread clears it); the frame thread does a bounded amount of that
// work after all frame updates: 8 steps per frame during startup, afterwards
// steps for a BuildBudget a frame (at least one; both budgets are read on
// the runtime's clock), each
// either one rebuild of a changed chunk or all queued unloads plus at most
// one newly shown chunk, the ready one nearest the camera.
//
// Threads: every public method is for the frame thread. The should-render
// thread reads the camera (atomics), isInStartup and the render distance, and
// touches loadQueue, unloadQueue and activeChunks only under shouldRenderLock.
// Destroying the manager stops and joins the thread; the lock is never left held.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/math/int2.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "render/chunk.h"
#include "render/chunk_batches.h"
#include "storage/chunk_data_manager.h"
#include "stream/build_budget.h"
#include "world/block_change.h"

namespace engine {
class Camera;
}
class ChangeStore;
class TerrainGenerator;
class TextureMapper;
struct GameSettings;

class ChunkManager : public engine::Behaviour<ChunkManager> {
 public:
  ChunkManager();
  ChunkManager(const ChunkManager& o);
  ~ChunkManager() override;

  // Set in the scene: the chunk object the pool copies.
  Chunk* chunkTemplate = nullptr;
  // Set in the scene: the game manager's settings (null: the defaults).
  const GameSettings* settings = nullptr;
  // Handed over before Initialize by whoever brings the world up: the block
  // texture map every pooled chunk builds with, the seeded generator the chunk
  // data asks for terrain, and the store that keeps the chunks' changes (the
  // world's save files; null: changes live in memory only). All outlive the
  // manager's chunks.
  const TextureMapper* textureMapper = nullptr;
  const TerrainGenerator* generator = nullptr;
  ChangeStore* changeStore = nullptr;
  // Set in the scene: runs in each frame of a periodic save of the chunks'
  // changes, so the rest of what the world keeps (the player's place) is
  // saved on the same cycle and a killed game loses no more of it.
  std::function<void()> onSaveCycle;
  // Set and cleared by the game manager; read by both threads.
  std::atomic<bool> isInStartup{false};

  // Frame thread, once (from World::Initialize): reads the render distance and
  // load queue size from settings, creates the chunk data
  // manager, fills the pool with (2 rd)^2 copies of chunkTemplate and starts
  // the should-render thread.
  // `startView` (may be null): the camera whose pose the thread's first pass
  // looks from; later passes follow the camera given to UpdateChunks.
  void Initialize(const engine::Camera* startView = nullptr);
  // Frame thread, once per frame after all updates, after Initialize.
  void UpdateChunks(const engine::Camera& camera);
  // True once at least rd^2 chunks are shown.
  bool StartupFinished();
  // True when startup is over, no rebuild or unload waits and the last pass of
  // the should-render thread (begun after startup, from where the camera is
  // now) found every position it wants shown: the view is
  // complete for a camera that stays put. While false, UpdateChunks raises
  // Runtime::contentLoading (--bench-frame waits for it).
  bool Settled();
  // The chunk part of the debug line (queues, shown, in memory); frame thread.
  std::string DebugSummary();
  // A copy of the shown positions, in the order they were shown.
  std::vector<engine::Int2> GetActiveChunkPositions();
  // Throws std::runtime_error("Chunk is not available") for a chunk not shown.
  uint8_t GetBlock(engine::Int2 chunk, int x, int y, int z);
  // The gate of a block change (local cell of a chunk position): Busy while
  // earlier rebuilds are pending, ChunkNotAvailable for a chunk not shown
  // (nothing changes then); otherwise hands the change to the chunk data
  // manager, queues nine rebuilds and answers Applied with the block replaced.
  BlockChange Modify(engine::Int2 chunk, int x, int y, int z, uint8_t blockType);

  ChunkDataManager* chunkDataManager() const { return chunkDataManager_.get(); }
  // The region batches the chunks draw through (null headless or --unmerged).
  ChunkBatches* batches() const { return batches_.get(); }
  // Memory counters: bytes of the one build scratch, and of the meshes and
  // drawing forms kept on the CPU (chunk meshes and region meshes).
  size_t ScratchBytes() const;
  size_t CpuMeshBytes() const;
  // The median of the last builds' durations in microseconds (0 before any).
  double MedianBuildMicroseconds() const;
  int64_t buildCount() const { return buildCount_; }
  // Running totals for --bench-startup's timeline; frame thread.
  struct Counters {
    int64_t frames = 0;                 // UpdateChunks calls
    int64_t framesQueueEmpty = 0;       // nothing done: no position queued (waiting for a pass)
    int64_t framesWaitingForData = 0;   // nothing done: no queued position's data ready yet
    int64_t framesBudgetSpent = 0;      // after startup: steps stopped by the build budget
    int64_t builds = 0;
    double buildMicroseconds = 0;       // the frame thread's time in builds
    int64_t handOvers = 0;              // publications of the should-render thread
    int64_t handOverWaitMicroseconds = 0;  // its time waiting for the frame thread to take the last one
    int64_t terrainSteps = 0, terrainMicroseconds = 0;  // worker time
    int64_t detailSteps = 0, detailMicroseconds = 0;
  };
  Counters counters() const;
  void OnDestroy() override;
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override;
  void OnGraphicsReset() override;
  // Hands every changed chunk still in memory to the change store and waits for
  // it to write them (ChunkDataManager::SaveAllAndWait). Frame thread.
  void SaveWorld();

  // The pass's pure parts, for the thread and for tests.
  // The camera chunk: both coordinates truncated toward zero, twice.
  static engine::Int2 CameraChunk(engine::Vec3 cameraPosition);
  // Fills `inRange` and `candidates` (candidates sorted by distance to the
  // camera chunk, stably) for one pass; `startup` is read for every position.
  // Every candidate is in range (in view or near the camera), so what a pass
  // loads the next pass keeps.
  static void CollectPositions(engine::Vec3 cameraPosition, engine::Vec3 cameraForward, int renderDistance,
                               const std::atomic<bool>& startup, std::vector<engine::Int2>& candidates,
                               std::vector<engine::Int2>& inRange);
  // The nine rebuilds an accepted change queues, in order.
  static void RebuildOrder(engine::Int2 chunk, int x, int z, uint8_t blockType, std::vector<engine::Int2>& order);

  // For tests and the debug line.
  int renderDistance() const { return renderDistance_; }
  size_t poolSize() const { return chunkPool_.size(); }
  const std::deque<engine::Int2>& modifiedRebuildQueue() const { return modifiedRebuildQueue_; }
  Chunk* ChunkAt(engine::Int2 position) const;
  // Stops the should-render thread (also done on destruction); idempotent.
  void StopShouldRenderThread();

 private:
  // False when it found nothing to do (no rebuild, no queued position ready).
  bool Step();
  void ShouldRenderLoop();
  // Logs, once, where the time went from the end of startup until the view
  // first settled.
  void NoteViewFill(bool settled);

  // Builds `chunk` from the chunk data around its position; false (logged) when
  // some of it is not ready. Build also counts the build's duration.
  bool BuildFromData(Chunk& chunk);
  void Build(Chunk& chunk);

  ChunkStepTimes stepTimes_;  // before the data manager, whose jobs add to it
  Counters counters_;
  std::atomic<int64_t> handOvers_{0};
  std::atomic<int64_t> handOverWaitMicroseconds_{0};
  std::unique_ptr<ChunkDataManager> chunkDataManager_;
  std::unique_ptr<Chunk::Scratch> scratch_;
  std::unique_ptr<ChunkBatches> batches_;
  std::vector<float> buildMicroseconds_;  // ring of the last kBuildSamples builds
  int64_t buildCount_ = 0;
  int renderDistance_ = 0;
  int maximumLoadQueueSize_ = 0;
  BuildBudget buildBudget_{0.0f, 0.0f};
  std::deque<Chunk*> chunkPool_;
  std::deque<engine::Int2> modifiedRebuildQueue_;
  std::vector<engine::Int2> modifyNeighborOrder_;
  std::unordered_map<engine::Int2, Chunk*> chunkMap_;
  // Written by the frame thread, read by the should-render thread.
  std::atomic<float> cameraPosition_[3] = {0.0f, 0.0f, 0.0f};
  std::atomic<float> cameraForward_[3] = {0.0f, 0.0f, 0.0f};

  std::thread shouldRenderThread_;
  std::atomic<bool> stopping_{false};
  std::mutex shouldRenderLock;
  std::atomic<bool> shouldRenderWaitForUpdate{false};
  // Guarded by shouldRenderLock.
  std::vector<engine::Int2> loadQueue;
  std::deque<engine::Int2> unloadQueue;
  std::vector<engine::Int2> activeChunks;
  // Wanted positions the last pass found not shown (-1 before the first pass).
  int missingCandidates_ = -1;
  engine::Vec3 passCamera_{0, 0, 0};  // where that pass looked from
  bool passInStartup_ = true;         // and whether it began during startup

  bool fillStarted_ = false, fillNoted_ = false;
  std::chrono::steady_clock::time_point fillStart_;
  Counters fillFrom_;

  int noteLoadQueueSize_ = 0;
  bool warnedEmptyPool_ = false;
};
