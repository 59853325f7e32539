#pragma once
// How long the frame thread may spend on chunk steps in a frame after startup.
//
// A fixed floor (GameSettings::chunkBuildBudgetMs) where frames are short; where
// they are long (a far view on a slow GPU), a share of the typical frame period
// (GameSettings::chunkBuildFrameShare). With a fixed 3 ms, a 90 ms frame built
// four chunks, so the view took 20 s to fill at render distance 32; a share
// keeps the fill time about the same in seconds whatever the frame rate, at
// the price of frames that much longer while there is something to build.
//
// The typical period is the median of the last kFrames frames, so one stalled
// frame (a hitch, a window move) does not give the next a long budget and
// stretch it in turn. A floor of 0 means one step a frame, whatever the share.
// Frame thread; plain arithmetic, no clock of its own.
#include <array>

class BuildBudget {
 public:
  static constexpr int kFrames = 15;
  // However long frames are, the budget stays below this. On a loaded machine
  // frames stretch while the frame thread waits for a CPU; a budget that
  // followed them without bound would add CPU work and stretch them further
  // (a flight at render distance 32 went from 55 to 94 ms of frame thread
  // work a frame with a ceiling of 40 ms).
  static constexpr float kCeilingMs = 20.0f;

  BuildBudget(float floorMs, float frameShare);

  // The period of the frame just ended (wall time from the start of one frame
  // to the next, the frame cap's wait included), in seconds.
  void AddFrame(float seconds);
  // The budget of the coming frame, in milliseconds.
  float Milliseconds() const;

 private:
  float floorMs_;
  float share_;
  std::array<float, kFrames> periods_{};
  int count_ = 0;  // periods recorded, up to kFrames
  int next_ = 0;   // ring position of the next one
};
