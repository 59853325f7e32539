#include "engine/app/frame_bench.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>

namespace engine {

bool FrameBench::AddFrame(double seconds, bool worldCovered, const RenderStats& stats) {
  if (done()) return true;
  if (worldCovered) {
    settled_ = 0;
    return false;
  }
  if (settled_ < kSettleFrames) {
    ++settled_;
    return false;
  }
  samples_.push_back(seconds);
  last_ = stats;
  return done();
}

double FrameBench::MedianMilliseconds() const {
  if (samples_.empty()) return 0;
  std::vector<double> s = samples_;
  std::nth_element(s.begin(), s.begin() + s.size() / 2, s.end());
  return s[s.size() / 2] * 1000.0;
}

std::string FrameBench::Report() const {
  return fmt::format(
      "bench-frame: {} frames, median {:.2f} ms, triangles submitted {} of {} shown, draw calls {}, "
      "meshes drawn {} culled {}, GPU buffer bytes {}, peak resident {} kB",
      samples_.size(), MedianMilliseconds(), last_.trianglesSubmitted, last_.trianglesShown, last_.drawCalls,
      last_.meshesDrawn, last_.meshesCulled, last_.gpuBufferBytes, PeakResidentKb());
}

int64_t FrameBench::PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  return 0;
}

}  // namespace engine
