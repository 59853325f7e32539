#pragma once
// --bench-frame: measures whole frames once the world is on screen and still.
//
// It waits while the world is covered (the loading screen, also a frame drawn
// under it whose cover was cleared afterwards) or while the scene reports content
// still arriving (Runtime::contentLoading: chunks to show or rebuild), lets a
// few more frames settle (uploads of the last meshes), then times a fixed
// number of frames and prints one line: median, 90th and 99th percentile and
// longest frame, triangles submitted and shown, draw calls, meshes drawn and
// culled, GPU buffer bytes, the picture size the world drew at and peak
// resident memory; the CPU time a frame of
// the frame thread (split into the game's own work and drawing, which is the
// graphics layer and its GL calls) and of the whole process, and both per
// second of wall time; and how long after the loading screen the view was
// complete (the first frame without content loading). A scene that never
// settles is measured anyway after kMaxWaitFrames, and the line says so. With
// an input script (FollowScript) it measures every frame from the loading
// screen's end until the script quits instead: frame pacing while the player
// moves.
// Frame thread.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/graphics.h"

namespace engine {

// The CPU seconds one frame used: the frame thread's in all and within
// drawing, and the whole process's, over `wall` seconds from this frame's
// start to the next one's (the frame and the wait of a frame cap; 0: the
// frame's own time).
struct FrameCpu {
  double thread = 0;
  double drawing = 0;
  double process = 0;
  double wall = 0;
  static double Thread(const FrameCpu& c) { return c.thread; }
  static double Drawing(const FrameCpu& c) { return c.drawing; }
  // The frame thread's time outside drawing: the game's own work.
  static double Game(const FrameCpu& c) { return c.thread - c.drawing; }
  static double Process(const FrameCpu& c) { return c.process; }
};

class FrameBench {
 public:
  static constexpr int kSettleFrames = 30;     // after the cover lifts and loading ends
  static constexpr int kMeasuredFrames = 120;  // enough for a stable median
  static constexpr int kMaxWaitFrames = 20000;

  // Feeds one frame's duration and what it drew; `loading` is the scene's
  // Runtime::contentLoading of that frame. True once the measurement is done.
  bool AddFrame(double seconds, bool worldCovered, bool loading, const RenderStats& stats, const FrameCpu& cpu = {});
  bool done() const { return !following_ && int(frames_.size()) >= kMeasuredFrames; }
  void FollowScript() { following_ = true; }
  double MedianMilliseconds() const { return PercentileMilliseconds(50); }
  // The frame time at or below which `percent` of the measured frames lie.
  double PercentileMilliseconds(double percent) const;
  // Seconds from the end of the loading screen to the first frame that was
  // not loading (negative while that has not happened).
  double viewFilledSeconds() const { return viewFilled_ ? sinceCover_ : -1; }
  // Medians of the measured frames' CPU milliseconds.
  double MedianCpuMilliseconds(double (*part)(const FrameCpu&)) const;
  // The result line (also valid for a partial measurement).
  std::string Report() const;
  // Peak resident set of this process in kB (0 where /proc is missing).
  static int64_t PeakResidentKb();

 private:
  int settled_ = 0;
  int waited_ = 0;
  bool forced_ = false;  // measured although loading never ended
  bool following_ = false;
  bool sawCover_ = false;  // following: the loading screen has been up
  struct Frame {
    double seconds;  // the frame's own work, without a cap's wait
    FrameCpu cpu;
  };
  std::vector<Frame> frames_;  // the measured ones
  RenderStats last_;
  bool uncovered_ = false;   // a frame after the cover has been seen
  bool viewFilled_ = false;
  double sinceCover_ = 0;    // seconds of the frames from the cover's end
};

}  // namespace engine
