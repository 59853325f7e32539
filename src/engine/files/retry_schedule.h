#pragma once
// When to try a failing write again (a full disk, a folder that refuses).
//
// The delay doubles from kFirstDelay up to kLongestDelay and stays there; a
// success ends the episode. The longest delay is short on purpose: a failed
// attempt costs one open or write that the disk refuses, and once space comes
// back everything pending is on disk within a few seconds, about the game's
// own save interval, so a kill soon after loses no more than usual. Callers
// log the first failure of an episode (Failed answers true) and the recovery,
// not every attempt. Plain value; the owner's thread.
#include <chrono>

namespace engine {

class RetrySchedule {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kFirstDelay{500};
  static constexpr std::chrono::milliseconds kLongestDelay{3000};

  // An attempt failed at `now`; true when it is the first of its episode.
  bool Failed(Clock::time_point now) {
    bool first = failures_ == 0;
    ++failures_;
    delay_ = delay_ == Clock::duration{} ? Clock::duration(kFirstDelay)
                                        : std::min<Clock::duration>(delay_ * 2, kLongestDelay);
    retryAt_ = now + delay_;
    return first;
  }
  // An attempt succeeded; returns how many failed before it in this episode.
  int Succeeded() {
    int n = failures_;
    failures_ = 0;
    delay_ = {};
    return n;
  }
  // Something else reached the disk: try again at once, from the first delay.
  void RetryNow(Clock::time_point now) {
    if (failures_ == 0) return;
    delay_ = {};
    retryAt_ = now;
  }
  bool failing() const { return failures_ != 0; }
  // Whether an attempt is due: always when not failing.
  bool Due(Clock::time_point now) const { return failures_ == 0 || now >= retryAt_; }
  Clock::time_point retryAt() const { return retryAt_; }

 private:
  int failures_ = 0;
  Clock::duration delay_{};
  Clock::time_point retryAt_{};
};

}  // namespace engine
