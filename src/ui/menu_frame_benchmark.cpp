/*
 * Sorts each menu frame's duration into one of two lists by whether HTTP requests are pending when
 * it is sampled. Once the lists together hold `frames` samples, it prints one report and asks the
 * runtime to quit.
 */
#include "ui/menu_frame_benchmark.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include "engine/app/runtime.h"
#include "engine/net/http_client.h"
#include "engine/time/time.h"

namespace {

std::string Summary(std::vector<double> ms) {
  if (ms.empty()) return "0";
  std::sort(ms.begin(), ms.end());
  // With an even count the median is the lower of the two middle values: four samples give index
  // (4 - 1) / 2 = 1.
  return fmt::format("{} (median {:.2f} ms, max {:.2f} ms)", ms.size(), ms[(ms.size() - 1) / 2], ms.back());
}

}  // namespace

void MenuFrameBenchmark::Update() {
  if (printed_) return;
  engine::Runtime& rt = runtime();
  if (first_) {
    first_ = false;  // this frame's duration is the one before the menu existed
    return;
  }
  const int inFlight = rt.http().pendingOnWorker();
  mostAtOnce_ = std::max(mostAtOnce_, inFlight);
  (inFlight > 0 ? withRequests_ : without_).push_back(rt.time().unscaledDeltaTime() * 1000.0);
  if (int(withRequests_.size() + without_.size()) < frames) return;
  std::printf("%s\n", Report().c_str());
  std::fflush(stdout);
  printed_ = true;
  rt.quitRequested = true;
}

std::string MenuFrameBenchmark::Report() const {
  return fmt::format("bench-menu-frames: {} frames; with requests in flight {}; without {}; most requests at once {}",
                     withRequests_.size() + without_.size(), Summary(withRequests_), Summary(without_), mostAtOnce_);
}
