#pragma once
// The deterministic random generator of world generation: Knuth's subtractive
// generator (ran3 of Numerical Recipes) on signed 32-bit values. The same seed
// gives the same draws on every device, which keeps worlds reproducible.
//
// Not shared between threads: each terrain step and each structure makes its
// own. Every call below consumes exactly one draw.
#include <array>
#include <cstdint>

class SeededRandom {
 public:
  // 2^31 - 1, the modulus; draws lie in 0 .. M - 1.
  static constexpr int32_t M = 2147483647;

  explicit SeededRandom(int32_t seed);

  // One draw, 0 to 2147483646.
  int32_t Next();
  // 0 to max - 1 for max > 0: trunc(draw / M * max) in double precision.
  int32_t Next(int32_t max);
  // min to max - 1 for min < max: min + trunc(draw / M * (max - min)).
  int32_t Next(int32_t min, int32_t max);

 private:
  int32_t Draw();

  std::array<int32_t, 56> s_{};  // s_[1..55]; s_[0] is unused
  int inext_ = 0;
  int inextp_ = 21;
};
