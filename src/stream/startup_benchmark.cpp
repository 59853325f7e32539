/*
 * Measures startup from inside the running game and prints one report. While the startup flag is
 * set, each frame's Update stores the elapsed time with a copy of the chunk manager's running
 * counters; the first frame that finds the flag cleared adds a last sample, prints and asks the
 * runtime to quit. Timeline works on those samples alone: the counters are running totals, so its
 * figures are differences between two samples, and work done before the first sample is left out.
 */
#include "stream/startup_benchmark.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "engine/app/runtime.h"
#include "engine/jobs/job_pool.h"
#include "storage/chunk_data_manager.h"
#include "stream/chunk_manager.h"

std::string StartupBenchmark::Timeline(const std::vector<Sample>& samples, int workers) {
  // A difference needs two samples; with fewer the report simply ends without a timeline.
  if (samples.size() < 2) return {};
  constexpr int kParts = 10;
  const double total = samples.back().ms;
  std::string out = "Startup timeline (tenths of the wall time; counts done within each):\n";
  size_t from = 0;
  for (int part = 1; part <= kParts; ++part) {
    const double end = total * part / kParts;
    // A row ends at the last sample not past its tenth, so work lands in the row where its frame
    // was sampled. With samples at 0, 150, 450 and 1000 ms, row 1 (end 100) stays at sample 0 and
    // shows zeros, and row 2 (end 200) covers 0 to 150.
    size_t to = from;
    while (to + 1 < samples.size() && samples[to + 1].ms <= end) ++to;
    // Pins the last row to the last sample, so rounding in the division cannot drop it.
    if (part == kParts) to = samples.size() - 1;
    const ChunkManager::Counters &a = samples[from].counters, &b = samples[to].counters;
    out += fmt::format(
        "  {:6.1f}-{:6.1f} ms: terrain {:4}, details {:4}, builds {:4} ({:5.1f} ms), hand-overs {:4}, frames {:5}, "
        "{:5} with nothing to do ({} waiting for a pass, {} for data)\n",
        samples[from].ms, samples[to].ms, b.terrainSteps - a.terrainSteps, b.detailSteps - a.detailSteps,
        b.builds - a.builds, (b.buildMicroseconds - a.buildMicroseconds) / 1000.0, b.handOvers - a.handOvers,
        b.frames - a.frames, (b.framesQueueEmpty + b.framesWaitingForData) - (a.framesQueueEmpty + a.framesWaitingForData),
        b.framesQueueEmpty - a.framesQueueEmpty, b.framesWaitingForData - a.framesWaitingForData);
    // Sharing the boundary sample keeps rows free of gaps and overlaps, so their counts add up to
    // the totals.
    from = to;
  }
  const ChunkManager::Counters &first = samples.front().counters, &last = samples.back().counters;
  const double frames = double(std::max<int64_t>(1, last.frames - first.frames));
  auto share = [total](double ms) { return total > 0 ? 100.0 * ms / total : 0.0; };
  // Worker steps are shares of the pool's time (workers x wall); the rest of
  // the frame thread's and the pass thread's wall time.
  const double pool = std::max(1, workers) * total;
  // Example: 4 workers over 2000 ms give a pool of 8000 ms, so 2,000,000 us of terrain steps is
  // 2000 ms, or 25 %.
  out += fmt::format(
      "Startup shares: terrain {:.0f} % of the {} workers' time ({:.0f} ms), details {:.0f} % ({:.0f} ms), "
      "builds {:.0f} % of the frame thread's ({:.1f} ms), the pass thread waiting for hand-over {:.0f} % ({} passes), "
      "frames with nothing to do {:.0f} % of the frames (waiting for a pass {:.0f} %, for data {:.0f} %)\n",
      pool > 0 ? 100.0 * double(last.terrainMicroseconds - first.terrainMicroseconds) / 1000.0 / pool : 0.0, workers,
      double(last.terrainMicroseconds - first.terrainMicroseconds) / 1000.0,
      pool > 0 ? 100.0 * double(last.detailMicroseconds - first.detailMicroseconds) / 1000.0 / pool : 0.0,
      double(last.detailMicroseconds - first.detailMicroseconds) / 1000.0,
      share((last.buildMicroseconds - first.buildMicroseconds) / 1000.0), (last.buildMicroseconds - first.buildMicroseconds) / 1000.0,
      share(double(last.handOverWaitMicroseconds - first.handOverWaitMicroseconds) / 1000.0), last.handOvers - first.handOvers,
      100.0 * double((last.framesQueueEmpty + last.framesWaitingForData) - (first.framesQueueEmpty + first.framesWaitingForData)) / frames,
      100.0 * double(last.framesQueueEmpty - first.framesQueueEmpty) / frames,
      100.0 * double(last.framesWaitingForData - first.framesWaitingForData) / frames);
  return out;
}

void StartupBenchmark::Update() {
  if (done_ || !inStartup) return;
  if (!started_) {
    started_ = true;
    firstFrame_ = std::chrono::steady_clock::now();
  }
  ++frames_;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - firstFrame_).count();
  // Sampled before the flag is tested, so the frame that ends startup is included.
  if (chunkManager) samples_.push_back({ms, chunkManager->counters()});
  if (*inStartup) return;
  done_ = true;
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
  // The rest is what remains after the three counters, each rounded down to whole KiB; signed
  // values let it go negative instead of wrapping should they exceed the peak.
  const int64_t peakKb = int64_t(usage.ru_maxrss);
  report_ = fmt::format(
      "Startup frames: {}\nStartup wall ms: {:.1f}\nChunk data in memory: {}\nShown chunks: {}\nPeak resident memory KiB: {}\n"
      "Peak memory split KiB: chunk data {}, build scratch {}, CPU meshes {}, rest {}\n"
      "Chunk builds: {}, median build us: {:.1f}\n",
      frames_, ms, inMemory, shown, peakKb, dataKb, scratchKb, meshKb, peakKb - dataKb - scratchKb - meshKb,
      chunkManager ? chunkManager->buildCount() : 0, chunkManager ? chunkManager->MedianBuildMicroseconds() : 0.0);
  report_ += Timeline(samples_, runtime().jobs().threadCount());
  std::fputs(report_.c_str(), stdout);
  std::fflush(stdout);
  runtime().quitRequested = true;
}
