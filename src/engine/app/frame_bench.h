#pragma once
// --bench-frame: measures whole frames once the world is on screen.
//
// It waits while the world is covered (the loading screen), lets a few more
// frames settle (uploads of the last chunks), then times a fixed number of
// frames and prints one line: median milliseconds, triangles submitted and
// shown, draw calls, GPU buffer bytes and peak resident memory. Frame thread.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/graphics.h"

namespace engine {

class FrameBench {
 public:
  static constexpr int kSettleFrames = 30;     // after the cover lifts
  static constexpr int kMeasuredFrames = 120;  // enough for a stable median

  // Feeds one frame's duration and what it drew; true once the measurement is done.
  bool AddFrame(double seconds, bool worldCovered, const RenderStats& stats);
  bool done() const { return int(samples_.size()) >= kMeasuredFrames; }
  double MedianMilliseconds() const;
  // The result line (also valid for a partial measurement).
  std::string Report() const;
  // Peak resident set of this process in kB (0 where /proc is missing).
  static int64_t PeakResidentKb();

 private:
  int settled_ = 0;
  std::vector<double> samples_;
  RenderStats last_;
};

}  // namespace engine
