#include "stream/startup_benchmark.h"

#include <sys/resource.h>

#include <cstdio>

#include <fmt/format.h>

#include "engine/app/runtime.h"
#include "storage/chunk_data_manager.h"
#include "stream/chunk_manager.h"

void StartupBenchmark::Update() {
  if (done_ || !inStartup) return;
  if (!started_) {
    started_ = true;
    firstFrame_ = std::chrono::steady_clock::now();
  }
  ++frames_;
  if (*inStartup) return;
  done_ = true;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - firstFrame_).count();
  int inMemory = chunkManager && chunkManager->chunkDataManager() ? chunkManager->chunkDataManager()->GetChunksInMemoryCount() : 0;
  size_t shown = chunkManager ? chunkManager->GetActiveChunkPositions().size() : 0;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);  // ru_maxrss is in KiB on Linux
  // The peak split by the game's own counters (taken now, at the end of
  // startup, which is where the peak falls): chunk data, the one build
  // scratch, the meshes and drawing forms kept on the CPU, and the rest.
  const ChunkDataManager* data = chunkManager ? chunkManager->chunkDataManager() : nullptr;
  const int64_t dataKb = data ? int64_t(data->MemoryBytes() / 1024) : 0;
  const int64_t scratchKb = chunkManager ? int64_t(chunkManager->ScratchBytes() / 1024) : 0;
  const int64_t meshKb = chunkManager ? int64_t(chunkManager->CpuMeshBytes() / 1024) : 0;
  const int64_t peakKb = int64_t(usage.ru_maxrss);
  report_ = fmt::format(
      "Startup frames: {}\nStartup wall ms: {:.1f}\nChunk data in memory: {}\nShown chunks: {}\nPeak resident memory KiB: {}\n"
      "Peak memory split KiB: chunk data {}, build scratch {}, CPU meshes {}, rest {}\n"
      "Chunk builds: {}, median build us: {:.1f}\n",
      frames_, ms, inMemory, shown, peakKb, dataKb, scratchKb, meshKb, peakKb - dataKb - scratchKb - meshKb,
      chunkManager ? chunkManager->buildCount() : 0, chunkManager ? chunkManager->MedianBuildMicroseconds() : 0.0);
  std::fputs(report_.c_str(), stdout);
  std::fflush(stdout);
  runtime().quitRequested = true;
}
