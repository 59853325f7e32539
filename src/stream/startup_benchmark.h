#pragma once
// The measured run of `game --headless --bench-startup`: from the first frame
// to the frame in which the game manager ends startup, then prints one line
// each for the frames, the wall milliseconds, the chunk data in memory, the
// shown chunks and the peak resident memory (and its split), then a timeline
// of startup in tenths (terrain and detail steps done, chunk builds, the
// should-render thread's hand-overs, frames with nothing to do) and the share
// of the wall time each took, and asks the app to quit.
// Placed after the game manager in the scene so that it sees startup end in the
// same frame. Frame thread only.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "stream/chunk_manager.h"

class StartupBenchmark : public engine::Behaviour<StartupBenchmark> {
 public:
  const bool* inStartup = nullptr;       // the game manager's startup flag; set in the scene
  ChunkManager* chunkManager = nullptr;  // set in the scene

  void Update() override;

  // The report as printed (empty until startup has ended).
  const std::string& report() const { return report_; }

  // One frame's point of the timeline: milliseconds since the first frame and
  // the chunk manager's running totals then.
  struct Sample {
    double ms = 0;
    ChunkManager::Counters counters;
  };
  // The timeline and shares for `samples` (ascending in time), with `workers`
  // job threads: lines as printed.
  static std::string Timeline(const std::vector<Sample>& samples, int workers);

 private:
  bool started_ = false;
  bool done_ = false;
  int64_t frames_ = 0;
  std::chrono::steady_clock::time_point firstFrame_;
  std::vector<Sample> samples_;
  std::string report_;
};
