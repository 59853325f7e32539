#include "engine/app/frame_bench.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace engine {

bool FrameBench::AddFrame(double seconds, bool worldCovered, bool loading, const RenderStats& stats) {
  if (done()) return true;
  if (following_) {
    // From the first frame after the loading screen: what comes before it
    // (the menu's frame that opens the game) is not play.
    if (worldCovered) sawCover_ = true;
    if (worldCovered || !sawCover_) return false;
    samples_.push_back(seconds);
    last_ = stats;
    return false;
  }
  if (samples_.empty() && (worldCovered || loading) && waited_ < kMaxWaitFrames) {
    ++waited_;
    settled_ = 0;
    return false;
  }
  if (samples_.empty() && waited_ >= kMaxWaitFrames) forced_ = true;
  if (settled_ < kSettleFrames) {
    ++settled_;
    return false;
  }
  samples_.push_back(seconds);
  last_ = stats;
  return done();
}

double FrameBench::PercentileMilliseconds(double percent) const {
  if (samples_.empty()) return 0;
  std::vector<double> s = samples_;
  std::sort(s.begin(), s.end());
  // Nearest rank: the smallest sample with at least `percent` of them at or below it.
  size_t rank = size_t(std::ceil(percent / 100.0 * double(s.size())));
  return s[std::clamp<size_t>(rank, 1, s.size()) - 1] * 1000.0;
}

std::string FrameBench::Report() const {
  return fmt::format(
      "bench-frame: {} frames{}, median {:.2f} ms, p90 {:.2f} ms, p99 {:.2f} ms, max {:.2f} ms, "
      "triangles submitted {} of {} shown, draw calls {}, meshes drawn {} culled {}, GPU buffer bytes {}, "
      "peak resident {} kB",
      samples_.size(), forced_ ? " (loading never ended)" : "", MedianMilliseconds(), PercentileMilliseconds(90),
      PercentileMilliseconds(99), PercentileMilliseconds(100), last_.trianglesSubmitted, last_.trianglesShown,
      last_.drawCalls, last_.meshesDrawn, last_.meshesCulled, last_.gpuBufferBytes, PeakResidentKb());
}

int64_t FrameBench::PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  return 0;
}

}  // namespace engine
