// Mesh build cost (light field and faces) per chunk on the frame thread.
//
// Work: synthetic rolling terrain, seed 1234, chunks (-4, -4) to (3, 3) built
// in turn (caves, trees across borders, glowstone pockets), each build a full
// ChunkMeshBuilder::Build. Target for the fast seeding: 0.4 ms median per build.
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/render/synthetic_chunks.h"
#include "render/chunk_mesh_builder.h"
#include "render/light_grid.h"
#include "render/texture_mapper.h"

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

void BuildChunks(benchmark::State& state, Mode mode) {
  static TextureMapper textures;
  auto& chunks = Terrain();
  std::vector<ChunkNeighborhood> around;
  for (int x = -4; x <= 3; ++x)
    for (int z = -4; z <= 3; ++z) around.push_back(chunks.Around({x, z}));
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

}  // namespace

BENCHMARK_CAPTURE(BuildChunks, fast_seed1234_64chunks, Mode::Fast)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BuildChunks, straightforward_seed1234_64chunks, Mode::Straightforward)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LightOnly, fast_seed1234_chunk0_0, Mode::Fast)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LightOnly, straightforward_seed1234_chunk0_0, Mode::Straightforward)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
