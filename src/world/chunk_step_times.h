#pragma once
// Counts and worker time of the chunk data's background steps, for
// --bench-startup's timeline. Workers add with relaxed order; the frame
// thread reads a running total (a figure, not a hand-over).
#include <atomic>
#include <chrono>
#include <cstdint>

struct ChunkStepTimes {
  std::atomic<int64_t> terrainSteps{0};
  std::atomic<int64_t> terrainMicroseconds{0};
  std::atomic<int64_t> detailSteps{0};
  std::atomic<int64_t> detailMicroseconds{0};

  // Adds one step's time to `count` and `micros` when it ends.
  class Timer {
   public:
    Timer(ChunkStepTimes* times, bool terrain)
        : times_(times), terrain_(terrain), start_(std::chrono::steady_clock::now()) {}
    ~Timer() {
      if (!times_) return;
      const int64_t us =
          std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count();
      (terrain_ ? times_->terrainSteps : times_->detailSteps).fetch_add(1, std::memory_order_relaxed);
      (terrain_ ? times_->terrainMicroseconds : times_->detailMicroseconds).fetch_add(us, std::memory_order_relaxed);
    }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

   private:
    ChunkStepTimes* times_;
    bool terrain_;
    std::chrono::steady_clock::time_point start_;
  };
};
