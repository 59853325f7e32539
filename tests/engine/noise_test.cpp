#include "engine/noise/simplex_noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using engine::SimplexNoise;

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(SimplexNoiseTest, SeedZeroUsesTheBuiltInPermutationTwice) {
  SimplexNoise noise(0);
  const auto& classic = SimplexNoise::ClassicPermutation();
  for (int i = 0; i < 512; ++i) ASSERT_EQ(noise.permutation()[i], classic[i & 255]) << i;
  EXPECT_EQ(classic[0], 151);
  EXPECT_EQ(classic[255], 180);
}

TEST(SimplexNoiseTest, SeededTableIsAPermutationRepeatedAndDependsOnTheSeed) {
  for (int32_t seed : {1, -1, 12345, INT32_MIN, INT32_MAX}) {
    SimplexNoise noise(seed);
    std::vector<uint8_t> first(noise.permutation().begin(), noise.permutation().begin() + 256);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(noise.permutation()[i + 256], first[i]);
    std::vector<uint8_t> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 256; ++i) ASSERT_EQ(sorted[i], i) << "seed " << seed;
    EXPECT_EQ(SimplexNoise(seed).permutation(), noise.permutation());
  }
  EXPECT_NE(SimplexNoise(1).permutation(), SimplexNoise(2).permutation());
  EXPECT_NE(SimplexNoise(1).permutation(), SimplexNoise(0).permutation());
}

TEST(SimplexNoiseTest, LatticeOriginIsZero) {
  // Every corner of the origin's simplex is either the point itself (offset 0)
  // or beyond the falloff radius.
  SimplexNoise noise(0);
  EXPECT_EQ(noise.Noise2(0, 0), 0.0f);
  EXPECT_EQ(noise.Noise3(0, 0, 0), 0.0f);
}

TEST(SimplexNoiseTest, ValuesStayInRangeAndVary) {
  SimplexNoise noise(777);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> coord(-3000.0f, 3000.0f);
  float min2 = 1, max2 = -1, min3 = 1, max3 = -1;
  for (int i = 0; i < 200000; ++i) {
    float a = noise.Noise2(coord(rng), coord(rng));
    float b = noise.Noise3(coord(rng), coord(rng), coord(rng));
    min2 = std::min(min2, a), max2 = std::max(max2, a);
    min3 = std::min(min3, b), max3 = std::max(max3, b);
  }
  EXPECT_GE(min2, -1.0f);
  EXPECT_LE(max2, 1.0f);
  EXPECT_GE(min3, -1.0f);
  EXPECT_LE(max3, 1.0f);
  // Scaled sums reach most of the range.
  EXPECT_LT(min2, -0.7f);
  EXPECT_GT(max2, 0.7f);
  EXPECT_LT(min3, -0.7f);
  EXPECT_GT(max3, 0.7f);
}

TEST(SimplexNoiseTest, IsContinuous) {
  SimplexNoise noise(42);
  for (float x = -20.0f; x < 20.0f; x += 0.37f) {
    float step = 1e-3f;
    EXPECT_NEAR(noise.Noise2(x, 0.5f * x), noise.Noise2(x + step, 0.5f * x), 0.05f);
    EXPECT_NEAR(noise.Noise3(x, -x, 0.3f * x), noise.Noise3(x + step, -x, 0.3f * x), 0.05f);
  }
}

TEST(SimplexNoiseTest, DifferentSeedsGiveDifferentFields) {
  SimplexNoise a(1), b(2);
  int differ = 0;
  for (int i = 0; i < 100; ++i) {
    float x = 0.37f * float(i), y = 1.3f - 0.11f * float(i), z = 0.05f * float(i);
    if (!SameBits(a.Noise3(x, y, z), b.Noise3(x, y, z))) ++differ;
  }
  EXPECT_GT(differ, 90);
}

// The batch must match the scalar function bit for bit, including at lattice
// points and simplex boundaries (ties in the corner ranking) and negative
// coordinates, for lengths that are not a multiple of the vector width.
TEST(SimplexNoiseTest, BatchMatchesScalarBitForBit) {
  for (int32_t seed : {0, 12345, -987654}) {
    SimplexNoise noise(seed);
    std::vector<float> x, y, z;
    std::mt19937 rng(uint32_t(seed) ^ 0x5eedu);
    std::uniform_int_distribution<int> cell(-70000, 90000);
    const float scales[] = {0.1f, 0.04f, 0.02f, 0.01f, 0.03f, 1.0f};
    for (int i = 0; i < 20003; ++i) {
      float s = scales[i % 6];
      x.push_back(float(cell(rng)) * s);
      y.push_back(float(cell(rng) % 256) * s);
      z.push_back(float(cell(rng)) * s);
    }
    // Exact ties: points on the diagonals of the skewed grid.
    for (int i = -20; i <= 20; ++i) {
      x.push_back(float(i)), y.push_back(float(i)), z.push_back(float(i));
      x.push_back(float(i)), y.push_back(float(i)), z.push_back(0.5f * float(i));
      x.push_back(0.25f * float(i)), y.push_back(float(-i)), z.push_back(float(-i));
    }
    for (size_t n : {x.size(), size_t(1), size_t(7), size_t(9)}) {
      std::vector<float> out(n);
      noise.Noise3Batch(x.data(), y.data(), z.data(), out.data(), n);
      for (size_t i = 0; i < n; ++i)
        ASSERT_TRUE(SameBits(out[i], noise.Noise3(x[i], y[i], z[i])))
            << "seed " << seed << " point " << x[i] << "," << y[i] << "," << z[i];
    }
  }
}

// Vertical lines, as terrain columns sample them: every y of a column at the
// scales the terrain uses, x and z fixed.
TEST(SimplexNoiseTest, LineMatchesScalarBitForBit) {
  for (int32_t seed : {0, 777}) {
    SimplexNoise noise(seed);
    for (float scale : {0.1f, 0.04f, 0.02f, 0.01f, 0.03f}) {
      for (int wx : {-70001, -16, 0, 15, 49999, 80000}) {
        for (int wz : {-33, 0, 1024}) {
          float x[256], y[256], z[256], out[256];
          std::fill_n(x, 256, float(wx) * scale);
          std::fill_n(z, 256, float(wz) * scale);
          for (int i = 0; i < 256; ++i) y[i] = float(i) * scale;
          for (size_t n : {size_t(256), size_t(75), size_t(3)}) {
            noise.Noise3Batch(x, y, z, out, n);
            for (size_t i = 0; i < n; ++i)
              ASSERT_TRUE(SameBits(out[i], noise.Noise3(float(wx) * scale, y[i], float(wz) * scale)))
                  << wx << " " << i << " " << wz << " scale " << scale;
          }
        }
      }
    }
  }
}

// The terrain skips samples that could only matter if S3 went below -0.98
// (a bound derived from the formula); any change of the formula that breaks
// it must show here. Dense random points over three seeds, both signs.
TEST(SimplexNoiseTest, Noise3StaysWithinTheTerrainBound) {
  for (int32_t seed : {0, 12345, -31337}) {
    SimplexNoise noise(seed);
    std::mt19937 rng(uint32_t(seed) + 99u);
    std::uniform_real_distribution<float> coord(-300.0f, 300.0f);
    constexpr size_t kPoints = 200000;
    std::vector<float> x(kPoints), y(kPoints), z(kPoints), out(kPoints);
    for (size_t i = 0; i < kPoints; ++i) x[i] = coord(rng), y[i] = coord(rng), z[i] = coord(rng);
    noise.Noise3Batch(x.data(), y.data(), z.data(), out.data(), kPoints);
    float lo = 0.0f, hi = 0.0f;
    for (float v : out) lo = std::min(lo, v), hi = std::max(hi, v);
    EXPECT_GE(lo, -0.98f) << "seed " << seed;
    EXPECT_LE(hi, 0.98f) << "seed " << seed;
    EXPECT_LT(lo, -0.5f) << "seed " << seed;  // and the field does use its range
    EXPECT_GT(hi, 0.5f) << "seed " << seed;
  }
}

// Points of a line in any order, with gaps and repeats, and across the block
// size of the batch evaluation: the per-cell corner hashes must be redone
// whenever the cell changes, however the points come.
TEST(SimplexNoiseTest, LineMatchesScalarInAnyOrder) {
  for (int32_t seed : {0, 12345, -42}) {
    SimplexNoise noise(seed);
    std::mt19937 rng(uint32_t(seed) * 31u + 7u);
    std::uniform_int_distribution<int> cellY(0, 255), cellXZ(-90000, 90000);
    for (float scale : {0.1f, 0.04f, 0.01f, 1.0f}) {
      for (size_t n : {size_t(1), size_t(8), size_t(63), size_t(64), size_t(65), size_t(200)}) {
        std::vector<float> y(n), out(n);
        for (float& v : y) v = float(cellY(rng)) * scale;
        if (n > 3) y[2] = y[1];  // repeat
        float x = float(cellXZ(rng)) * scale, z = float(cellXZ(rng)) * scale;
        std::vector<float> xs(n, x), zs(n, z);
        noise.Noise3Batch(xs.data(), y.data(), zs.data(), out.data(), n);
        for (size_t i = 0; i < n; ++i)
          ASSERT_TRUE(SameBits(out[i], noise.Noise3(x, y[i], z)))
              << "seed " << seed << " scale " << scale << " n " << n << " i " << i;
      }
    }
  }
}

}  // namespace
