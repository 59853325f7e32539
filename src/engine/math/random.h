#pragma once
// The engine's random numbers for game logic (track pauses, which clip plays,
// menu subtitles): seeded from the system at start, or fixed by tests.
// Never used for world generation, which has its own seeded generator.
// Frame thread only.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  Random() : engine_(std::random_device{}()) {}
  explicit Random(uint32_t seed) : engine_(seed) {}

  void Seed(uint32_t seed) { engine_.seed(seed); }
  // A uniform integer in [minInclusive, maxExclusive); minInclusive when the
  // range is empty.
  int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive + 1) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
  }
  // A uniform float in [0, 1).
  float Value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_); }

 private:
  std::mt19937 engine_;
};

}  // namespace engine
