// Mesh build cost (light field and faces) per chunk on the frame thread, and
// the chunk manager's other per-frame costs.
//
// BuildChunks: synthetic rolling terrain, seed 1234, chunks (-4, -4) to (3, 3)
// built in turn (caves, trees across borders, glowstone pockets).
// BuildWorldChunks: the game's own terrain and details, seed 1234, the same 64
// chunks. Each is a full ChunkMeshBuilder::Build; target for the fast seeding:
// 0.4 ms median per build.
// ShouldRenderPass: one pass's collection and sort at render distance 16.
// LoadSteadyState: ChunkDataManager::Load on a position whose data is complete
// (what every step pays per load queue entry).
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <vector>

#include "../tests/render/synthetic_chunks.h"
#include "render/chunk_mesh_builder.h"
#include "render/chunk_quad_merger.h"
#include "render/light_grid.h"
#include "render/texture_mapper.h"
#include "storage/chunk_data_manager.h"
#include "stream/chunk_manager.h"
#include "stream/ready_neighborhood.h"
#include "world/block_types.h"
#include "world/structure.h"
#include "world/terrain_generator.h"

namespace {

using Mode = ChunkMeshBuilder::LightMode;

testing_support::SyntheticChunks& Terrain() {
  static testing_support::SyntheticChunks chunks = [] {
    testing_support::SyntheticChunks c;
    c.GenerateTerrain(1234, {-5, -5}, {4, 4});
    return c;
  }();
  return chunks;
}

// Builds the chunks of `around` in turn, one per iteration.
void RunBuilds(benchmark::State& state, const std::vector<ChunkNeighborhood>& around, Mode mode) {
  static TextureMapper textures;
  ChunkMeshBuilder builder;
  size_t next = 0, quads = 0;
  for (auto _ : state) {
    builder.Build(around[next], textures, mode);
    quads += builder.vertices.size() / 4;
    builder.Clear();
    next = (next + 1) % around.size();
  }
  state.counters["quads/build"] = benchmark::Counter(double(quads) / double(state.iterations()));
}

void BuildChunks(benchmark::State& state, Mode mode) {
  auto& chunks = Terrain();
  std::vector<ChunkNeighborhood> around;
  for (int x = -4; x <= 3; ++x)
    for (int z = -4; z <= 3; ++z) around.push_back(chunks.Around({x, z}));
  RunBuilds(state, around, mode);
}

void LightOnly(benchmark::State& state, Mode mode) {
  auto& chunks = Terrain();
  ChunkNeighborhood n = chunks.Around({0, 0});
  int64_t processed = 0;
  for (auto _ : state) {
    LightGrid g(n);
    if (mode == Mode::Fast) g.ComputeFast();
    else g.ComputeStraightforward();
    processed += g.processedCells();
    benchmark::DoNotOptimize(g.data());
  }
  state.counters["queued/build"] = benchmark::Counter(double(processed) / double(state.iterations()));
}

// The game's chunk data for chunks (-5, -5) to (4, 4), complete; null when the
// chunk data manager never reports them ready.
ChunkDataManager* WorldData() {
  static TerrainGenerator generator(1234);
  static std::unique_ptr<ChunkDataManager> cdm = []() -> std::unique_ptr<ChunkDataManager> {
    BlockTypes::Initialize();
    Structure::Initialize();
    ChunkData::Context context;
    context.generator = &generator;  // no jobs: every step runs here
    auto m = std::make_unique<ChunkDataManager>(context);
    for (int x = -4; x <= 3; ++x)
      for (int z = -4; z <= 3; ++z) {
        int tries = 0;
        while (!m->Load({x, z})) {
          m->Update();
          if (++tries > 1000) return nullptr;
        }
      }
    return m;
  }();
  return cdm.get();
}

// The 8 x 8 chunks around the origin of the benchmark world, each with its
// neighbours; false (the run marked skipped) when the world did not load.
bool WorldNeighborhoods(benchmark::State& state, std::vector<ChunkNeighborhood>& around) {
  ChunkDataManager* cdm = WorldData();
  if (!cdm) {
    state.SkipWithError("the chunk data manager did not load the chunks");
    return false;
  }
  for (int x = -4; x <= 3; ++x)
    for (int z = -4; z <= 3; ++z) around.push_back(ReadyNeighborhood(*cdm, {x, z}));
  return true;
}

void BuildWorldChunks(benchmark::State& state, Mode mode) {
  std::vector<ChunkNeighborhood> around;
  if (!WorldNeighborhoods(state, around)) return;
  RunBuilds(state, around, mode);
}

// Builds and merges the same 64 chunks: the cost of the drawing form per
// build, and how many quads it keeps of the mesh's.
void MergeWorldChunks(benchmark::State& state) {
  std::vector<ChunkNeighborhood> around;
  if (!WorldNeighborhoods(state, around)) return;
  static TextureMapper textures;
  ChunkMeshBuilder builder;
  ChunkQuadMerger merger;
  ChunkQuadMerger::TileFlags tiles;
  ChunkDrawForm form;
  size_t next = 0;
  double quads = 0, merged = 0, uniform = 0;
  for (auto _ : state) {
    state.PauseTiming();
    builder.Build(around[next], textures);
    state.ResumeTiming();
    form.Clear();
    merger.Merge(builder, tiles, true, form);
    state.PauseTiming();
    quads += double(builder.vertices.size() / 4);
    merged += double(form.opaque.size() + form.seeThrough.size());
    for (size_t i = 0; i + 3 < builder.colors.size(); i += 4)
      uniform += builder.colors[i].a == builder.colors[i + 1].a && builder.colors[i].a == builder.colors[i + 2].a &&
                 builder.colors[i].a == builder.colors[i + 3].a;
    builder.Clear();
    next = (next + 1) % around.size();
    state.ResumeTiming();
  }
  state.counters["quads/build"] = benchmark::Counter(quads / double(state.iterations()));
  state.counters["merged/build"] = benchmark::Counter(merged / double(state.iterations()));
  state.counters["uniform light share"] = benchmark::Counter(uniform / std::max(1.0, quads));
}

void ShouldRenderPass(benchmark::State& state, bool startup) {
  std::atomic<bool> inStartup{startup};
  std::vector<engine::Int2> candidates, inRange;
  candidates.reserve(1024);
  inRange.reserve(1024);
  for (auto _ : state) {
    ChunkManager::CollectPositions({1000.5f, 80, -300.25f}, {0.6f, -0.2f, 0.77f}, 16, inStartup, candidates, inRange);
    benchmark::DoNotOptimize(candidates.data());
  }
  state.counters["candidates"] = double(candidates.size());
}

void LoadSteadyState(benchmark::State& state) {
  ChunkDataManager* cdm = WorldData();
  if (!cdm) {
    state.SkipWithError("the chunk data manager did not load the chunks");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(cdm->Load({0, 0}));
}

}  // namespace

BENCHMARK_CAPTURE(BuildWorldChunks, fast_seed1234_64chunks, Mode::Fast)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BuildWorldChunks, straightforward_seed1234_64chunks, Mode::Straightforward)->Unit(benchmark::kMicrosecond);
BENCHMARK(MergeWorldChunks)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ShouldRenderPass, running_rd16, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ShouldRenderPass, startup_rd16, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadSteadyState)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BuildChunks, fast_seed1234_64chunks, Mode::Fast)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BuildChunks, straightforward_seed1234_64chunks, Mode::Straightforward)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LightOnly, fast_seed1234_chunk0_0, Mode::Fast)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LightOnly, straightforward_seed1234_chunk0_0, Mode::Straightforward)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
