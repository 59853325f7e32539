// World generation cost per chunk: terrain (the straightforward evaluation of
// all ten 3D samples next to the batched one), structure placement, the detail
// step, and whole chunks per second with every core busy.
//
// Work: world seed 12345, the 8 x 8 chunks from (-4, -4) to (3, 3), cycled;
// details without saved changes. Single thread unless named otherwise.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/jobs/job_pool.h"
#include "engine/log/log.h"
#include "world/block_types.h"
#include "world/chunk_data.h"
#include "world/structure.h"
#include "world/terrain_generator.h"

namespace {

constexpr int32_t kSeed = 12345;

engine::Int2 Position(int64_t i) { return {int32_t(i % 8) - 4, int32_t((i / 8) % 8) - 4}; }

// Once, before any benchmark runs.
void Setup() {
  engine::Log::SetStderr(false);
  BlockTypes::Initialize();
  Structure::Initialize();
}

void BM_TerrainReference(benchmark::State& state) {
  TerrainGenerator generator(kSeed);
  std::vector<uint8_t> blocks(ChunkData::kBlockCount);
  int64_t i = 0;
  for (auto _ : state) {
    generator.GenerateBlocksReference(Position(i++), blocks.data());
    benchmark::DoNotOptimize(blocks.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_TerrainFast(benchmark::State& state) {
  TerrainGenerator generator(kSeed);
  std::vector<uint8_t> blocks(ChunkData::kBlockCount);
  int64_t i = 0;
  for (auto _ : state) {
    generator.GenerateBlocks(Position(i++), blocks.data());
    benchmark::DoNotOptimize(blocks.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_StructurePlacement(benchmark::State& state) {
  TerrainGenerator generator(kSeed);
  std::vector<std::vector<uint8_t>> terrain(64, std::vector<uint8_t>(ChunkData::kBlockCount));
  for (int i = 0; i < 64; ++i) generator.GenerateBlocks(Position(i), terrain[size_t(i)].data());
  int64_t i = 0;
  for (auto _ : state) {
    auto s = ChunkData::PlaceStructures(kSeed, Position(i), terrain[size_t(i % 64)].data());
    ++i;
    benchmark::DoNotOptimize(s.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Details(benchmark::State& state) {
  TerrainGenerator generator(kSeed);
  int64_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ChunkData chunk(Position(i++), ChunkData::Context{&generator, nullptr, nullptr});
    chunk.StartTerrainLoading();
    state.ResumeTiming();
    chunk.StartDetailsLoading();
    benchmark::DoNotOptimize(chunk.GetBlocks());
  }
  state.SetItemsProcessed(state.iterations());
}

// Terrain and details of 256 chunks on a job pool with one worker per
// hardware thread; items per second are whole chunks per second.
void BM_ChunksAllCores(benchmark::State& state) {
  TerrainGenerator generator(kSeed);
  int threads = int(std::max(1u, std::thread::hardware_concurrency()));
  engine::JobPool pool(threads);
  int64_t round = 0;
  for (auto _ : state) {
    std::vector<std::unique_ptr<ChunkData>> chunks;
    for (int i = 0; i < 256; ++i) {
      engine::Int2 p{int32_t(i % 16) + int32_t(round * 16), int32_t(i / 16)};
      chunks.push_back(
          std::make_unique<ChunkData>(p, ChunkData::Context{&generator, nullptr, &pool}));
      chunks.back()->StartTerrainLoading();
    }
    pool.WaitIdle();
    for (auto& c : chunks) c->StartDetailsLoading();
    pool.WaitIdle();
    ++round;
  }
  state.SetItemsProcessed(state.iterations() * 256);
  state.counters["threads"] = threads;
}

}  // namespace

BENCHMARK(BM_TerrainReference)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TerrainFast)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StructurePlacement)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Details)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ChunksAllCores)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);

namespace {

// The console table, plus one closing line with the two terrain medians side
// by side.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so logs of runs stay plain text.
  SummaryReporter() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.aggregate_name != "median") continue;
      std::string name = run.benchmark_name();
      double ms = run.GetAdjustedCPUTime() / 1000.0;  // reported in microseconds
      if (name.rfind("BM_TerrainReference", 0) == 0) reference_ = ms;
      if (name.rfind("BM_TerrainFast", 0) == 0) fast_ = ms;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (reference_ > 0 && fast_ > 0)
      std::printf(
          "terrain per chunk, seed %d, chunks (-4, -4) to (3, 3), one core, median: "
          "straightforward %.3f ms, fast %.3f ms (%.1fx; target 0.8 ms)\n",
          kSeed, reference_, fast_, reference_ / fast_);
  }

 private:
  double reference_ = 0, fast_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Setup();
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
