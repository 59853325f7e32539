// Chunk data bookkeeping and world saving costs.
//
// Work: world seed 1234, chunks around (0, 0); change lists of the sizes
// named in each benchmark's argument; files in a fresh folder under /tmp (the
// disk the machine has). "allocs" counts heap allocations per iteration.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "engine/files/files.h"
#include "engine/log/log.h"
#include "storage/chunk_data_manager.h"
#include "storage/save_data_manager.h"
#include "world/block_types.h"
#include "world/terrain_generator.h"

namespace {
std::atomic<long> allocations{0};
}

// Counted replacements; not inlined, so the compiler sees a plain new/delete pair.
__attribute__((noinline)) void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using engine::Int2;

struct BenchWorld {
  BenchWorld() {
    if (!BlockTypes::Initialized()) BlockTypes::Initialize();
    char tmpl[] = "/tmp/bench-storage-XXXXXX";
    dir = ::mkdtemp(tmpl);
    engine::Files::SetPersistentDataPath(dir);
    saves = std::make_unique<SaveDataManager>();
    saves->Initialize({"Bench", 1234});
  }
  ~BenchWorld() {
    saves.reset();
    std::filesystem::remove_all(dir);
  }
  std::string dir;
  std::unique_ptr<SaveDataManager> saves;
};

// Steps run inline (no job pool), so loading completes within Load and Update.
void LoadReady(ChunkDataManager& m, Int2 p) {
  while (!m.Load(p)) m.Update();
  m.Update();
}

// The call the chunk manager makes every frame for a chunk waiting to be shown,
// once its neighbourhood exists: 45 lookups, nothing created.
void BM_LoadExistingNeighbourhood(benchmark::State& state) {
  TerrainGenerator generator{1234};
  ChunkDataManager m{{&generator, nullptr, nullptr}};
  LoadReady(m, {0, 0});
  long before = allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(m.Load({0, 0}));
  state.counters["allocs"] =
      benchmark::Counter(double(allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadExistingNeighbourhood);

// The frame-thread part of saving one chunk: the list is copied and handed to
// the writer thread. Argument: changes in the list.
void BM_SaveOneChunkHandOver(benchmark::State& state) {
  BenchWorld world;
  ChunkSaveData data;
  data.position = {3, -2};
  data.changes.assign(size_t(state.range(0)), {1, 2, 3, 4});
  // The writer keeps only the newest list of a chunk, so it keeps up however
  // fast lists come; the disk work is measured below.
  for (auto _ : state) world.saves->Save(data);
  world.saves->Flush();
}
BENCHMARK(BM_SaveOneChunkHandOver)->Arg(100)->Arg(10000);

// One chunk's change file all the way to the disk (atomic write with fsync of
// the file and the folder). Argument: changes in the list.
void BM_SaveOneChunkToDisk(benchmark::State& state) {
  BenchWorld world;
  ChunkSaveData data;
  data.position = {3, -2};
  data.changes.assign(size_t(state.range(0)), {1, 2, 3, 4});
  for (auto _ : state) {
    world.saves->Save(data);
    world.saves->Flush();
  }
}
BENCHMARK(BM_SaveOneChunkToDisk)->Arg(100)->Arg(10000)->UseRealTime();

// A play session at quit: the 3 x 3 chunks around each of a 5 x 5 square of
// shown chunks (49 chunks ready), `range(0)` of them changed, each with a
// list of 200 changes. SaveAllDirty is what the frame pays; Flush waits for
// the disk.
void SaveSession(benchmark::State& state, bool toDisk) {
  constexpr size_t kChangesPerChunk = 200;
  BenchWorld world;
  TerrainGenerator generator{1234};
  ChunkDataManager m{{&generator, world.saves.get(), nullptr}};
  for (int x = -2; x <= 2; ++x)
    for (int y = -2; y <= 2; ++y) LoadReady(m, {x, y});
  std::vector<Int2> changed;
  for (int x = -3; x <= 3; ++x)
    for (int y = -3; y <= 3; ++y)
      if (int(changed.size()) < state.range(0)) changed.push_back({x, y});
  for (auto _ : state) {
    state.PauseTiming();
    // One more change makes each dirty; the lists keep their length across iterations.
    for (Int2 p : changed) {
      m.Modify(p, 1, 100, 1, BlockTypes::STONE);
      m.data.at(p)->saveData.changes.resize(kChangesPerChunk, {2, 3, 4, BlockTypes::DIRT});
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(m.SaveAllDirty());
    if (toDisk) world.saves->Flush();
  }
  world.saves->Flush();
}
void BM_SaveAllDirtyHandOver(benchmark::State& state) { SaveSession(state, false); }
void BM_SaveAllDirtyToDisk(benchmark::State& state) { SaveSession(state, true); }
BENCHMARK(BM_SaveAllDirtyHandOver)->Arg(1)->Arg(9)->Arg(49);
BENCHMARK(BM_SaveAllDirtyToDisk)->Arg(9)->Arg(49)->UseRealTime();

// The per-frame periodic save step when nothing is due (most frames).
void BM_PeriodicSaveIdleFrame(benchmark::State& state) {
  TerrainGenerator generator{1234};
  ChunkDataManager m{{&generator, nullptr, nullptr}};
  LoadReady(m, {0, 0});
  for (auto _ : state) benchmark::DoNotOptimize(m.PeriodicSave(1.0f / 60));
}
BENCHMARK(BM_PeriodicSaveIdleFrame);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderr(false);  // every change logs two lines
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
