#include "stream/chunk_manager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <unordered_set>

#include "engine/app/runtime.h"
#include "engine/gfx/graphics.h"
#include "engine/log/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "render/chunk.h"
#include "storage/chunk_data_manager.h"
#include "stream/ready_neighborhood.h"
#include "world/block_types.h"
#include "world/chunk_geometry.h"
#include "world/game_settings.h"

namespace {

// Horizontal forward vectors shorter than this count as none (camera looking
// straight up or down): every position is then in view.
constexpr float kMinForwardLength = 0.00001f;
// Positions in range and within this many units of the camera are loaded even
// behind it, so the ground under the player is always there.
constexpr float kNearbyDistance = 48.0f;
constexpr float kViewAngle = 70.0f;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr int kStartupSteps = 8;
// After those, startup steps go on while a frame is younger than this (a
// frame of the loading screen at 60 a second).
constexpr double kStartupBudgetSeconds = 0.012;
constexpr size_t kBuildSamples = 4096;

bool Contains(const std::vector<engine::Int2>& list, engine::Int2 p) { return std::find(list.begin(), list.end(), p) != list.end(); }

}  // namespace

ChunkManager::ChunkManager() = default;
ChunkManager::ChunkManager(const ChunkManager& o) : engine::Behaviour<ChunkManager>(o), chunkTemplate(o.chunkTemplate), settings(o.settings), textureMapper(o.textureMapper), generator(o.generator), onSaveCycle(o.onSaveCycle) {
  isInStartup.store(o.isInStartup.load());
}
ChunkManager::~ChunkManager() { StopShouldRenderThread(); }

void ChunkManager::OnDestroy() {
  if (buildCount_ > 0) {
    float longest = *std::max_element(buildMicroseconds_.begin(), buildMicroseconds_.end());
    engine::LogInfo("Chunk builds: {}, median {:.0f} us, longest of the last {}: {:.0f} us", buildCount_,
                    MedianBuildMicroseconds(), buildMicroseconds_.size(), longest);
  }
  // The scene is ending (a scene change, a reload or quitting): what the player
  // changed in chunks still in memory must reach the disk first.
  SaveWorld();
  StopShouldRenderThread();
}

void ChunkManager::OnApplicationQuit() { SaveWorld(); }

void ChunkManager::OnApplicationPause(bool paused) {
  // A phone may kill an app in the background without another word.
  if (paused) SaveWorld();
}

void ChunkManager::OnGraphicsReset() {
  // Shown chunks let their CPU copies go once uploaded: build them again from
  // the chunk data, all in this frame, so the world is back at once.
  if (!chunkDataManager_) return;
  for (auto& [position, chunk] : chunkMap_) BuildFromData(*chunk);
}

void ChunkManager::SaveWorld() {
  if (chunkDataManager_) chunkDataManager_->SaveAllAndWait();
}

void ChunkManager::StopShouldRenderThread() {
  stopping_.store(true);
  // Wakes a thread waiting for the hand-over; joining (rather than leaving it
  // to run out) means it never outlives the lists it reads.
  shouldRenderWaitForUpdate.store(false);
  shouldRenderWaitForUpdate.notify_all();
  if (shouldRenderThread_.joinable()) shouldRenderThread_.join();
}

void ChunkManager::Initialize(const engine::Camera* startView) {
  GameSettings given;
  if (settings) given = *settings;
  else engine::LogWarning("ChunkManager: no game settings; using the defaults");
  // The command line and the stored setting are checked where they are read;
  // a scene's own value is held to the same ceiling so the pool size cannot overflow.
  renderDistance_ = std::clamp(given.RenderDistance, 0, GameSettings::kMaxRenderDistance);
  if (renderDistance_ != given.RenderDistance)
    engine::LogWarning("Render distance {} is outside 0 to {}; using {}", given.RenderDistance,
                       GameSettings::kMaxRenderDistance, renderDistance_);
  maximumLoadQueueSize_ = std::max(1, given.maximumLoadQueueSize);
  buildBudget_ = BuildBudget(given.chunkBuildBudgetMs, given.chunkBuildFrameShare);

  ChunkData::Context context;
  context.generator = generator;
  context.store = changeStore;
  context.jobs = &runtime().jobs();
  context.stepTimes = &stepTimes_;
  chunkDataManager_ = std::make_unique<ChunkDataManager>(context);
  chunkMap_.clear();
  chunkPool_.clear();
  activeChunks.clear();
  loadQueue.clear();
  unloadQueue.clear();
  modifiedRebuildQueue_.clear();
  modifyNeighborOrder_.clear();

  const int n = renderDistance_ * renderDistance_ * 4;
  scratch_ = std::make_unique<Chunk::Scratch>();
  batches_.reset();
  if (!runtime().graphics().isNull()) {
    auto tiles = ChunkBatches::PublishTiles(runtime(), textureMapper);
    if (!runtime().options().unmerged && chunkTemplate) {
      batches_ = std::make_unique<ChunkBatches>();
      batches_->Initialize(scene(), nullptr, renderDistance_, tiles);
    }
  }
  engine::LogInfo("Chunk pool size: {}", n);
  if (n > 0 && !chunkTemplate) {
    engine::LogWarning("ChunkManager has no chunk template: no chunk will be shown");
  } else {
    for (int i = 0; i < n; ++i) {
      engine::GameObject& copy = scene().Instantiate(chunkTemplate->gameObject());
      copy.SetActive(false);
      copy.setName("Chunk " + std::to_string(i));
      Chunk* chunk = copy.GetComponent<Chunk>();
      if (!chunk) continue;
      chunk->textureMapper = textureMapper;
      chunk->sharedScratch = scratch_.get();
      chunk->batches = batches_.get();
      chunkPool_.push_back(chunk);
    }
  }
  // The thread's first pass runs before the first frame's chunk step: let it
  // look from where the camera already stands (a player put back far from
  // the start), not from the origin.
  if (startView) {
    const engine::Transform& camera = startView->transform();
    const engine::Vec3 p = camera.position(), f = camera.forward();
    for (int i = 0; i < 3; ++i) {
      cameraPosition_[i].store(p[i], std::memory_order_relaxed);
      cameraForward_[i].store(f[i], std::memory_order_relaxed);
    }
  }
  stopping_.store(false);
  shouldRenderThread_ = std::thread([this] { ShouldRenderLoop(); });
}

void ChunkManager::UpdateChunks(const engine::Camera& camera) {
  if (!chunkDataManager_) return;
  // Startup reads every chunk it makes within a moment: nothing to pack yet.
  chunkDataManager_->packUnread = !isInStartup.load();
  chunkDataManager_->Update();
  // Dirty chunk data is saved every few seconds too, so a killed process loses
  // at most that much; the store's writer thread does the disk work.
  bool saveCycle = false;
  chunkDataManager_->PeriodicSave(runtime().time().unscaledDeltaTime(), &saveCycle);
  if (saveCycle && onSaveCycle) onSaveCycle();
  const engine::Vec3 p = camera.transform().position();
  const engine::Vec3 f = camera.transform().forward();
  for (int i = 0; i < 3; ++i) {
    cameraPosition_[i].store(p[i], std::memory_order_relaxed);
    cameraForward_[i].store(f[i], std::memory_order_relaxed);
  }
  buildBudget_.AddFrame(runtime().time().unscaledDeltaTime());
  bool worked = false;
  // The budgets are measured on the app's clock, the wall clock in a game, so
  // a test decides how long its builds take rather than the machine.
  const engine::Clock& clock = runtime().clock();
  const double start = clock.Now();
  if (isInStartup.load()) {
    for (int step = 0; step < kStartupSteps && isInStartup.load(); ++step) worked = Step() || worked;
    // Behind the loading screen a frame may take longer: more builds a frame
    // spread its fixed cost (the scene, the loading map) over more chunks.
    while (worked && isInStartup.load() && clock.Now() - start < kStartupBudgetSeconds && Step()) {
    }
  } else {
    // Steps until the budget is spent or one finds nothing to do; the clock is
    // read between steps, so a frame overruns it by at most one build.
    const double budget = double(buildBudget_.Milliseconds()) / 1000.0;
    while (Step() && !isInStartup.load()) {
      worked = true;
      if (clock.Now() - start >= budget) {
        ++counters_.framesBudgetSpent;
        break;
      }
    }
  }
  ++counters_.frames;
  if (!worked) ++(noteLoadQueueSize_ == 0 ? counters_.framesQueueEmpty : counters_.framesWaitingForData);
  // The thread may publish again, and is woken for it at once: a sleeping
  // poll added up to its period to every hand-over, which bounded startup.
  shouldRenderWaitForUpdate.store(false);
  shouldRenderWaitForUpdate.notify_one();
  const bool settled = Settled();
  if (!settled) runtime().contentLoading = true;
  NoteViewFill(settled);
  if (batches_) {
    const engine::Graphics& g = runtime().graphics();
    const float aspect = g.height() > 0 ? float(g.width()) / float(g.height()) : 1.0f;
    batches_->UpdateVisibility(p, camera.ViewProjection(aspect));
  }

}

void ChunkManager::NoteViewFill(bool settled) {
  if (fillNoted_ || isInStartup.load()) return;
  const auto now = std::chrono::steady_clock::now();
  const Counters c = counters();
  if (!fillStarted_) {
    fillStarted_ = true;
    fillStart_ = now;
    fillFrom_ = c;
  }
  if (!settled) return;
  fillNoted_ = true;
  // Where the time went until the view first held everything it wants: the
  // frame thread's budget (frames that spent it), the workers (frames that
  // found no queued chunk ready), or the passes (frames with nothing queued).
  const Counters& a = fillFrom_;
  engine::LogInfo(
      "View filled {:.2f} s after startup: {} frames, {} of them spent the build budget, {} found nothing to do "
      "({} waiting for a pass, {} for data); {} builds ({:.0f} ms); terrain steps {} ({:.0f} ms of worker time), details {}",
      std::chrono::duration<double>(now - fillStart_).count(), c.frames - a.frames, c.framesBudgetSpent - a.framesBudgetSpent,
      (c.framesQueueEmpty + c.framesWaitingForData) - (a.framesQueueEmpty + a.framesWaitingForData),
      c.framesQueueEmpty - a.framesQueueEmpty, c.framesWaitingForData - a.framesWaitingForData, c.builds - a.builds,
      (c.buildMicroseconds - a.buildMicroseconds) / 1000.0, c.terrainSteps - a.terrainSteps,
      double(c.terrainMicroseconds - a.terrainMicroseconds) / 1000.0, c.detailSteps - a.detailSteps);
}

std::string ChunkManager::DebugSummary() {
  if (!chunkDataManager_) return {};
  size_t active;
  {
    std::lock_guard<std::mutex> lock(shouldRenderLock);
    active = activeChunks.size();
  }
  return fmt::format(" / Chunks (Q:{} R:{} A:{} M:{})", noteLoadQueueSize_, modifiedRebuildQueue_.size(), active,
                     chunkDataManager_->GetChunksInMemoryCount());
}

bool ChunkManager::Step() {
  std::lock_guard<std::mutex> lock(shouldRenderLock);
  noteLoadQueueSize_ = int(loadQueue.size());

  if (!modifiedRebuildQueue_.empty()) {
    engine::Int2 p = modifiedRebuildQueue_.front();
    modifiedRebuildQueue_.pop_front();
    if (Chunk* chunk = ChunkAt(p)) Build(*chunk);
    return true;
  }

  while (!unloadQueue.empty()) {
    engine::Int2 p = unloadQueue.front();
    unloadQueue.pop_front();
    auto it = chunkMap_.find(p);
    if (it == chunkMap_.end()) continue;
    it->second->Unload();
    chunkPool_.push_back(it->second);
    activeChunks.erase(std::find(activeChunks.begin(), activeChunks.end(), p));
    chunkMap_.erase(it);
    chunkDataManager_->UnloadChunk(p);
  }

  // Every queued position is asked, so their data loads side by side; of
  // those ready the one nearest the camera is shown (the queue keeps the order
  // of passes that looked from elsewhere).
  const engine::Int2 cameraChunk = CameraChunk(engine::Vec3(cameraPosition_[0].load(std::memory_order_relaxed), 0.0f,
                                                            cameraPosition_[2].load(std::memory_order_relaxed)));
  int selected = -1;
  int64_t nearest = 0;
  for (size_t i = 0; i < loadQueue.size(); ++i) {
    if (!chunkDataManager_->Load(loadQueue[i])) continue;
    const int64_t dx = loadQueue[i].x - cameraChunk.x, dz = loadQueue[i].y - cameraChunk.y;
    const int64_t distance = dx * dx + dz * dz;
    if (selected < 0 || distance < nearest) {
      selected = int(i);
      nearest = distance;
    }
  }
  if (selected < 0) return false;
  engine::Int2 p = loadQueue[size_t(selected)];
  if (chunkMap_.count(p) == 0) {
    if (chunkPool_.empty()) {
      // The pool never grows: the position stays queued until a chunk returns.
      if (!warnedEmptyPool_) engine::LogWarning("Chunk pool is empty; chunk {} waits", p);
      warnedEmptyPool_ = true;
      return false;
    }
    Chunk* chunk = chunkPool_.front();
    chunkPool_.pop_front();
    chunk->position = p;
    chunkMap_[p] = chunk;
    Build(*chunk);
    activeChunks.push_back(p);
  }
  loadQueue.erase(loadQueue.begin() + selected);
  return true;
}

bool ChunkManager::BuildFromData(Chunk& chunk) {
  return chunk.Build(ReadyNeighborhood(*chunkDataManager_, chunk.position));
}

void ChunkManager::Build(Chunk& chunk) {
  if (!BuildFromData(chunk)) return;
  float us = float(chunk.lastBuildMicroseconds());
  counters_.buildMicroseconds += double(us);
  if (buildMicroseconds_.size() < kBuildSamples) buildMicroseconds_.push_back(us);
  else buildMicroseconds_[size_t(buildCount_) % kBuildSamples] = us;
  ++buildCount_;
}

double ChunkManager::MedianBuildMicroseconds() const {
  if (buildMicroseconds_.empty()) return 0;
  std::vector<float> s = buildMicroseconds_;
  std::nth_element(s.begin(), s.begin() + s.size() / 2, s.end());
  return s[s.size() / 2];
}

size_t ChunkManager::ScratchBytes() const { return scratch_ ? scratch_->memoryBytes() : 0; }

size_t ChunkManager::CpuMeshBytes() const {
  size_t bytes = batches_ ? batches_->memoryBytes() : 0;
  for (const Chunk* c : chunkPool_) bytes += c->mesh->memoryBytes();
  for (const auto& [p, c] : chunkMap_) bytes += c->mesh->memoryBytes();
  return bytes;
}

bool ChunkManager::Settled() {
  if (isInStartup.load() || !modifiedRebuildQueue_.empty()) return false;
  const engine::Vec3 camera(cameraPosition_[0].load(std::memory_order_relaxed), cameraPosition_[1].load(std::memory_order_relaxed),
                            cameraPosition_[2].load(std::memory_order_relaxed));
  std::lock_guard<std::mutex> lock(shouldRenderLock);
  // The last pass must have looked from where the camera is now.
  return missingCandidates_ == 0 && !passInStartup_ && passCamera_ == camera && loadQueue.empty() && unloadQueue.empty();
}

bool ChunkManager::StartupFinished() {
  std::lock_guard<std::mutex> lock(shouldRenderLock);
  return int64_t(activeChunks.size()) >= int64_t(renderDistance_) * renderDistance_;
}

std::vector<engine::Int2> ChunkManager::GetActiveChunkPositions() {
  std::lock_guard<std::mutex> lock(shouldRenderLock);
  return activeChunks;
}

Chunk* ChunkManager::ChunkAt(engine::Int2 position) const {
  auto it = chunkMap_.find(position);
  return it == chunkMap_.end() ? nullptr : it->second;
}

uint8_t ChunkManager::GetBlock(engine::Int2 chunk, int x, int y, int z) {
  if (!ChunkAt(chunk)) throw std::runtime_error("Chunk is not available");
  return chunkDataManager_->GetBlock(chunk, x, y, z);
}

BlockChange ChunkManager::Modify(engine::Int2 chunk, int x, int y, int z, uint8_t blockType) {
  if (!modifiedRebuildQueue_.empty()) return {BlockChange::Outcome::Busy};
  if (!ChunkAt(chunk)) return {BlockChange::Outcome::ChunkNotAvailable};
  if (chunkDataManager_->data.at(chunk)->saveData.refused) {
    // Its saved changes did not fit the memory for change lists: a change now
    // would make a save that drops them from its file.
    engine::LogWarning("Chunk {} cannot be changed now: its saved changes are not loaded", chunk);
    return {BlockChange::Outcome::Refused};
  }
  engine::LogInfo("Chunk {} Modifying {} {} {} {}", chunk, x, y, z, int(blockType));
  // A shown chunk's data and its neighbours' are ready: neither call throws.
  const uint8_t previous = chunkDataManager_->GetBlock(chunk, x, y, z);
  chunkDataManager_->Modify(chunk, x, y, z, blockType);
  RebuildOrder(chunk, x, z, blockType, modifyNeighborOrder_);
  for (engine::Int2 p : modifyNeighborOrder_) modifiedRebuildQueue_.push_back(p);
  return {BlockChange::Outcome::Applied, previous};
}

void ChunkManager::RebuildOrder(engine::Int2 chunk, int x, int z, uint8_t blockType, std::vector<engine::Int2>& order) {
  order.clear();
  order.push_back(chunk);
  // A removal at a border opens the neighbour's side first: it is rebuilt
  // ahead of the chunk so no hole shows for a frame.
  const bool removal = blockType == BlockTypes::AIR;
  const struct {
    engine::Int2 offset;
    bool onBorder;
  } sides[4] = {{chunk::kFront, z == chunk::kSideMask}, {chunk::kBack, z == 0}, {chunk::kLeft, x == 0}, {chunk::kRight, x == chunk::kSideMask}};
  for (const auto& side : sides) {
    if (removal && side.onBorder) order.insert(order.begin(), chunk + side.offset);
    else order.push_back(chunk + side.offset);
  }
  order.push_back(chunk + chunk::kFront + chunk::kLeft);
  order.push_back(chunk + chunk::kFront + chunk::kRight);
  order.push_back(chunk + chunk::kBack + chunk::kLeft);
  order.push_back(chunk + chunk::kBack + chunk::kRight);
}

engine::Int2 ChunkManager::CameraChunk(engine::Vec3 cameraPosition) {
  // Truncation toward zero at both steps (not the floor of world cells).
  return {int32_t(std::trunc(cameraPosition.x)) / 16, int32_t(std::trunc(cameraPosition.z)) / 16};
}

void ChunkManager::CollectPositions(engine::Vec3 cameraPosition, engine::Vec3 cameraForward, int rd,
                                    const std::atomic<bool>& startup, std::vector<engine::Int2>& candidates,
                                    std::vector<engine::Int2>& inRange) {
  candidates.clear();
  inRange.clear();
  const engine::Int2 cameraChunk = CameraChunk(cameraPosition);
  engine::Vec3 f(cameraForward.x, 0.0f, cameraForward.z);
  const float fLength = std::sqrt(f.x * f.x + f.z * f.z);
  f = fLength > kMinForwardLength ? f / fLength : engine::Vec3(0.0f);
  const int half = rd / 2;
  for (int i = 0; i < 2 * rd; ++i)
    for (int j = 0; j < 2 * rd; ++j) {
      engine::Int2 p{cameraChunk.x - rd + j, cameraChunk.y - rd + i};
      engine::Vec3 d(16.0f * float(p.x) - cameraPosition.x, 0.0f, 16.0f * float(p.y) - cameraPosition.z);
      const float dd = d.x * d.x + d.z * d.z;
      const float dist = std::sqrt(dd);
      const float denominator = std::sqrt((f.x * f.x + f.z * f.z) * dd);
      float angle = 0.0f;
      if (denominator >= 1e-15f) angle = std::acos(std::clamp((f.x * d.x + f.z * d.z) / denominator, -1.0f, 1.0f)) * kDegreesPerRadian;
      bool range, view;
      if (startup.load(std::memory_order_relaxed)) {
        range = half < i && i <= rd + half && half < j && j <= rd + half;
        view = true;
      } else {
        range = dist < 16.0f * float(rd);
        view = angle < kViewAngle;
      }
      if (!range) continue;
      inRange.push_back(p);
      // Only positions in range: the pass unloads every shown chunk outside it,
      // so a nearby one beyond it (render distance 2 and less, or beside the
      // startup square) would be built and dropped again on every pass.
      if (dist < kNearbyDistance || view) candidates.push_back(p);
    }
  auto key = [cameraChunk](engine::Int2 p) {
    float dx = float(cameraChunk.x - p.x), dz = float(cameraChunk.y - p.y);
    return std::sqrt(dx * dx + dz * dz);
  };
  std::stable_sort(candidates.begin(), candidates.end(), [&](engine::Int2 a, engine::Int2 b) { return key(a) < key(b); });
}

ChunkManager::Counters ChunkManager::counters() const {
  Counters c = counters_;
  c.builds = buildCount_;
  c.handOvers = handOvers_.load(std::memory_order_relaxed);
  c.handOverWaitMicroseconds = handOverWaitMicroseconds_.load(std::memory_order_relaxed);
  c.terrainSteps = stepTimes_.terrainSteps.load(std::memory_order_relaxed);
  c.terrainMicroseconds = stepTimes_.terrainMicroseconds.load(std::memory_order_relaxed);
  c.detailSteps = stepTimes_.detailSteps.load(std::memory_order_relaxed);
  c.detailMicroseconds = stepTimes_.detailMicroseconds.load(std::memory_order_relaxed);
  return c;
}

void ChunkManager::ShouldRenderLoop() {
  std::vector<engine::Int2> candidates, inRange, snapshot;
  std::deque<engine::Int2> pendingUnloads, pendingLoads;
  std::unordered_set<engine::Int2> inRangeSet, snapshotSet;
  while (!stopping_.load()) {
    snapshot.clear();
    engine::Vec3 position(cameraPosition_[0].load(std::memory_order_relaxed), cameraPosition_[1].load(std::memory_order_relaxed),
                          cameraPosition_[2].load(std::memory_order_relaxed));
    engine::Vec3 forward(cameraForward_[0].load(std::memory_order_relaxed), cameraForward_[1].load(std::memory_order_relaxed),
                         cameraForward_[2].load(std::memory_order_relaxed));
    // A pass that began in startup judged by the startup square: it says
    // nothing about the view once startup is over (Settled).
    const bool startupPass = isInStartup.load();
    CollectPositions(position, forward, renderDistance_, isInStartup, candidates, inRange);

    const auto waitStart = std::chrono::steady_clock::now();
    shouldRenderWaitForUpdate.wait(true);
    if (stopping_.load()) return;
    shouldRenderWaitForUpdate.store(true);
    handOverWaitMicroseconds_.fetch_add(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - waitStart).count(),
        std::memory_order_relaxed);

    {
      std::lock_guard<std::mutex> lock(shouldRenderLock);
      snapshot = activeChunks;
    }
    inRangeSet.clear();
    inRangeSet.insert(inRange.begin(), inRange.end());
    snapshotSet.clear();
    snapshotSet.insert(snapshot.begin(), snapshot.end());
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
      if (!inRangeSet.count(*it)) pendingUnloads.push_back(*it);
    int missing = 0;
    for (engine::Int2 c : candidates) {
      if (snapshotSet.count(c)) continue;
      ++missing;
      if (int(pendingLoads.size()) < maximumLoadQueueSize_) pendingLoads.push_back(c);
    }
    {
      std::lock_guard<std::mutex> lock(shouldRenderLock);
      while (!pendingUnloads.empty()) {
        unloadQueue.push_back(pendingUnloads.front());
        pendingUnloads.pop_front();
      }
      while (!pendingLoads.empty() && int(loadQueue.size()) != maximumLoadQueueSize_) {
        engine::Int2 p = pendingLoads.front();
        pendingLoads.pop_front();
        if (!Contains(loadQueue, p)) loadQueue.push_back(p);
      }
      missingCandidates_ = missing;
      passCamera_ = position;
      passInStartup_ = startupPass;
    }
    handOvers_.fetch_add(1, std::memory_order_relaxed);
  }
}
