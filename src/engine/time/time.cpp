/*
 * Each frame's real duration is clamped and added to real time, and its scaled value to game time,
 * which fixed steps then chase. The first BeginFrame has no earlier reading and yields a duration
 * of zero.
 */
#include "engine/time/time.h"

#include <algorithm>
#include <chrono>

namespace engine {

int64_t UnixTimeMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

double SteadyClock::Now() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Time::Time(const Clock& clock) : clock_(clock) {}

void Time::BeginFrame() {
  double now = clock_.Now();
  float dt = lastClock_ < 0 ? 0.0f : float(now - lastClock_);
  lastClock_ = now;
  ForceFrame(dt);
}

void Time::ForceFrame(float unscaledSeconds) {
  unscaled_ = std::clamp(unscaledSeconds, 0.0f, kMaxFrameDuration);
  deltaTime_ = unscaled_ * timeScale_;
  unscaledTime_ += unscaled_;
  time_ += deltaTime_;
  ++frameCount_;
}

int Time::TakeFixedSteps() {
  int steps = 0;
  // With a step of 0.02 s, a first frame of 0.05 s gives two steps and carries 0.01 s over.
  while (fixedTime_ + fixedDelta_ <= time_ + 1e-9 && steps < kMaxFixedStepsPerFrame) {
    fixedTime_ += fixedDelta_;
    ++steps;
  }
  // Drop time we could not catch up on, so the next frame does not spiral.
  if (fixedTime_ + fixedDelta_ <= time_) fixedTime_ = time_;
  return steps;
}

}  // namespace engine
