/*
 * Keeps recent frame periods in a ring and scales their median into a build budget on request.
 */
#include "stream/build_budget.h"

#include <algorithm>
#include <cmath>

BuildBudget::BuildBudget(float floorMs, float frameShare)
    : floorMs_(std::isfinite(floorMs) ? std::max(0.0f, floorMs) : 0.0f),
      share_(std::isfinite(frameShare) ? std::clamp(frameShare, 0.0f, 1.0f) : 0.0f) {}

void BuildBudget::AddFrame(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return;
  periods_[size_t(next_)] = seconds;
  next_ = (next_ + 1) % kFrames;
  count_ = std::min(count_ + 1, kFrames);
}

float BuildBudget::Milliseconds() const {
  if (floorMs_ <= 0 || share_ <= 0 || count_ == 0) return floorMs_;
  std::array<float, kFrames> sorted = periods_;
  const auto middle = sorted.begin() + count_ / 2;
  // Slots fill from 0, so the first count_ are the recorded ones even before the ring wraps.
  std::nth_element(sorted.begin(), middle, sorted.begin() + count_);
  // A floor of 30 beats the ceiling of 20: max keeps clamp's bounds in order.
  return std::clamp(share_ * *middle * 1000.0f, floorMs_, std::max(floorMs_, kCeilingMs));
}
