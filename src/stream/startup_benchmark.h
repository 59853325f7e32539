#pragma once
// The measured run of `game --headless --bench-startup`: from the first frame
// to the frame in which the game manager ends startup, then prints one line
// each for the frames, the wall milliseconds, the chunk data in memory, the
// shown chunks and the peak resident memory, and asks the app to quit.
// Placed after the game manager in the scene so that it sees startup end in the
// same frame. Frame thread only.
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/scene/component.h"

class ChunkManager;

class StartupBenchmark : public engine::Behaviour<StartupBenchmark> {
 public:
  const bool* inStartup = nullptr;       // the game manager's startup flag; set in the scene
  ChunkManager* chunkManager = nullptr;  // set in the scene

  void Update() override;

  // The report as printed (empty until startup has ended).
  const std::string& report() const { return report_; }

 private:
  bool started_ = false;
  bool done_ = false;
  int64_t frames_ = 0;
  std::chrono::steady_clock::time_point firstFrame_;
  std::string report_;
};
