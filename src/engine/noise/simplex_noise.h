#pragma once
// Seeded 2D and 3D simplex noise in single precision.
//
// Gustavson's formulation: skewed simplex lattice, gradients picked from the
// low bits of a byte hash (8 directions in 2D, 12 edge directions in 3D, four
// of them repeated), radial falloff (0.5 - r^2)^4 in 2D and (0.6 - r^2)^4 in
// 3D, sums scaled by 40 and 32 so results lie in about [-1, 1].
//
// The hash is a 512-entry byte table: a permutation of 0..255 stored twice so
// that nested lookups never wrap. Seed 0 uses the classic built-in
// permutation; any other seed shuffles 0..255 with a small generator seeded
// from it. The table is fixed at construction, so one object may be read by
// any number of threads at once.
//
// Every result is a pure function of the seed and the inputs, computed with
// plain IEEE single-precision operations in a fixed order (the build turns
// off fused multiply-add contraction), so devices agree bit for bit.
// Noise3Batch computes exactly the values Noise3 would, several at a time;
// it is fastest when neighbouring points share lattice cells (points taken
// column by column), whose corner hashes it then looks up once.
//
// Bound: |Noise3| < 0.98 for every seed and input. Each corner's term is at
// most 32 (0.6 - r^2)^4 times the sum of the two largest offset components
// (its best gradient); a branch-and-bound over all offsets, with a Lipschitz
// margin, keeps the sum of the four below 0.979. Callers may skip samples
// that could only matter beyond it.
#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

class SimplexNoise {
 public:
  explicit SimplexNoise(int32_t seed = 0);

  const std::array<uint8_t, 512>& permutation() const { return perm_; }

  // About [-1, 1]. Any finite input.
  float Noise2(float x, float y) const;
  // About [-1, 1]. Inputs with |x|, |y|, |z| below about 5e8.
  float Noise3(float x, float y, float z) const;
  // out[i] = Noise3(x[i], y[i], z[i]) for i < n, bit for bit, using vector
  // arithmetic. The arrays may not overlap `out`.
  void Noise3Batch(const float* x, const float* y, const float* z, float* out, size_t n) const;

  // The classic 256-entry permutation used for seed 0.
  static const std::array<uint8_t, 256>& ClassicPermutation();

 private:
  std::array<uint8_t, 512> perm_;
};

}  // namespace engine
