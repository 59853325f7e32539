/*
 * Counts the updates and the wall time from the first one until the shared startup flag clears,
 * then prints a single report and asks the runtime to quit.
 */
#include "render/startup_benchmark.h"

#include <sys/resource.h>

#include <cstdio>

#include <fmt/format.h>

#include "engine/app/runtime.h"
#include "render/chunk_manager.h"
#include "storage/chunk_data_manager.h"

void StartupBenchmark::Update() {
  if (done_ || !inStartup) return;
  if (!started_) {
    started_ = true;
    firstFrame_ = std::chrono::steady_clock::now();
  }
  // The update that finds the flag cleared is counted too, so the count is at least 1.
  ++frames_;
  if (*inStartup) return;
  done_ = true;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - firstFrame_).count();
  // A missing manager is reported as 0 instead of stopping the run.
  int inMemory = chunkManager && chunkManager->chunkDataManager() ? chunkManager->chunkDataManager()->GetChunksInMemoryCount() : 0;
  size_t shown = chunkManager ? chunkManager->GetActiveChunkPositions().size() : 0;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);  // ru_maxrss is in KiB on Linux
  report_ = fmt::format(
      "Startup frames: {}\nStartup wall ms: {:.1f}\nChunk data in memory: {}\nShown chunks: {}\nPeak resident memory KiB: {}\n",
      frames_, ms, inMemory, shown, usage.ru_maxrss);
  std::fputs(report_.c_str(), stdout);
  std::fflush(stdout);
  runtime().quitRequested = true;
}
