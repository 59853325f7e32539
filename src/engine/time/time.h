#pragma once
// Game time of the frame loop: frame duration, game time, time scale, fixed step.
//
// Frame thread only. The app advances it once per frame from a Clock; tests use
// a ManualClock and advance it by hand.
#include <cstdint>

namespace engine {

// The current UTC wall-clock time in milliseconds since the Unix epoch: for time
// stamps (double taps, file names), never for durations. Any thread.
int64_t UnixTimeMs();

// A source of real time in seconds.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;
};

// Monotonic wall clock.
class SteadyClock final : public Clock {
 public:
  double Now() const override;
};

// A clock that only moves when told to: by hand, or by `seconds` at each
// reading once AdvanceOnEachReading is set, so code that times its own steps
// within a frame sees each of them take that long.
class ManualClock final : public Clock {
 public:
  double Now() const override { return now_ += perReading_; }
  void Advance(double seconds) { now_ += seconds; }
  void Set(double seconds) { now_ = seconds; }
  void AdvanceOnEachReading(double seconds) { perReading_ = seconds; }

 private:
  mutable double now_ = 0;
  double perReading_ = 0;
};

class Time {
 public:
  // Longest frame the game simulates; a stall beyond it is not caught up on.
  static constexpr float kMaxFrameDuration = 1.0f / 3.0f;
  // Most fixed steps run in one frame, so a slow frame does not spiral.
  static constexpr int kMaxFixedStepsPerFrame = 8;

  explicit Time(const Clock& clock);

  // Starts a new frame: reads the clock and derives this frame's duration.
  void BeginFrame();

  float deltaTime() const { return deltaTime_; }        // scaled frame duration, s
  float unscaledDeltaTime() const { return unscaled_; }  // real frame duration, s
  double time() const { return time_; }                 // scaled game time, s
  double unscaledTime() const { return unscaledTime_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  float fixedDeltaTime() const { return fixedDelta_; }
  void setFixedDeltaTime(float s) { if (s > 0) fixedDelta_ = s; }
  int64_t frameCount() const { return frameCount_; }
  // Game time reached by fixed steps so far.
  double fixedTime() const { return fixedTime_; }

  // Number of fixed steps this frame asks for (capped); advances fixedTime.
  int TakeFixedSteps();

  // For tests that want a frame of an exact length without a clock.
  void ForceFrame(float unscaledSeconds);

 private:
  const Clock& clock_;
  double lastClock_ = -1;
  float deltaTime_ = 0;
  float unscaled_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  float timeScale_ = 1;
  float fixedDelta_ = 0.02f;
  double fixedTime_ = 0;
  int64_t frameCount_ = 0;
};

}  // namespace engine
