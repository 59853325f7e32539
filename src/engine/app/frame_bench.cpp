#include "engine/app/frame_bench.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace engine {

bool FrameBench::AddFrame(double seconds, bool worldCovered, bool loading, const RenderStats& stats, const FrameCpu& cpu) {
  if (done()) return true;
  if (worldCovered) {
    sawCover_ = true;
    uncovered_ = false;
    viewFilled_ = false;
    sinceCover_ = 0;
  } else if (sawCover_ && !viewFilled_) {
    // This frame's own time counts: its end is when it showed what it had.
    uncovered_ = true;
    sinceCover_ += seconds;
    viewFilled_ = !loading;
  }
  if (following_) {
    // From the first frame after the loading screen: what comes before it
    // (the menu's frame that opens the game) is not play.
    if (worldCovered || !sawCover_) return false;
    frames_.push_back({seconds, cpu});
    last_ = stats;
    return false;
  }
  if (frames_.empty() && (worldCovered || loading) && waited_ < kMaxWaitFrames) {
    ++waited_;
    settled_ = 0;
    return false;
  }
  if (frames_.empty() && waited_ >= kMaxWaitFrames) forced_ = true;
  if (settled_ < kSettleFrames) {
    ++settled_;
    return false;
  }
  frames_.push_back({seconds, cpu});
  last_ = stats;
  return done();
}

double FrameBench::MedianCpuMilliseconds(double (*part)(const FrameCpu&)) const {
  if (frames_.empty()) return 0;
  std::vector<double> s;
  s.reserve(frames_.size());
  for (const Frame& f : frames_) s.push_back(part(f.cpu));
  std::nth_element(s.begin(), s.begin() + s.size() / 2, s.end());
  return s[s.size() / 2] * 1000.0;
}

double FrameBench::PercentileMilliseconds(double percent) const {
  if (frames_.empty()) return 0;
  std::vector<double> s;
  s.reserve(frames_.size());
  for (const Frame& f : frames_) s.push_back(f.seconds);
  std::sort(s.begin(), s.end());
  // Nearest rank: the smallest sample with at least `percent` of them at or below it.
  size_t rank = size_t(std::ceil(percent / 100.0 * double(s.size())));
  return s[std::clamp<size_t>(rank, 1, s.size()) - 1] * 1000.0;
}

std::string FrameBench::Report() const {
  double wall = 0, thread = 0, process = 0;
  for (const Frame& f : frames_) {
    wall += f.cpu.wall > 0 ? f.cpu.wall : f.seconds;
    thread += f.cpu.thread;
    process += f.cpu.process;
  }
  // Per frame the medians of each part (so game + drawing need not add up to
  // the thread's exactly); per second the sums over the measured frames.
  const double perSecond = wall > 0 ? 1000.0 / wall : 0;
  const std::string filled =
      viewFilled_ ? fmt::format("{:.2f} s", sinceCover_) : (uncovered_ ? "not within the run" : "never uncovered");
  return fmt::format(
      "bench-frame: {} frames{}, median {:.2f} ms, p90 {:.2f} ms, p99 {:.2f} ms, max {:.2f} ms, "
      "triangles submitted {} of {} shown, draw calls {}, meshes drawn {} culled {}, GPU buffer bytes {}, "
      "world drawn at {}x{}, peak resident {} kB, CPU ms a frame: frame thread {:.2f} (game {:.2f}, drawing {:.2f}), process {:.2f}, "
      "CPU ms a second: frame thread {:.0f}, process {:.0f}, view filled after the loading screen in {}",
      frames_.size(), forced_ ? " (loading never ended)" : "", MedianMilliseconds(), PercentileMilliseconds(90),
      PercentileMilliseconds(99), PercentileMilliseconds(100), last_.trianglesSubmitted, last_.trianglesShown,
      last_.drawCalls, last_.meshesDrawn, last_.meshesCulled, last_.gpuBufferBytes, last_.worldWidth,
      last_.worldHeight, PeakResidentKb(),
      MedianCpuMilliseconds(FrameCpu::Thread), MedianCpuMilliseconds(FrameCpu::Game),
      MedianCpuMilliseconds(FrameCpu::Drawing), MedianCpuMilliseconds(FrameCpu::Process), thread * perSecond,
      process * perSecond, filled);
}

int64_t FrameBench::PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  return 0;
}

}  // namespace engine
