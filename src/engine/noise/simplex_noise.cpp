#include "engine/noise/simplex_noise.h"

#include <algorithm>

// The 8-lane types below are used only inside always-inline helpers, so the
// ABI note GCC gives for them on targets without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace engine {
namespace {

// Skew and unskew factors: (sqrt(n + 1) - 1) / n and (1 - 1 / sqrt(n + 1)) / n.
constexpr float F2 = 0.366025403784f;
constexpr float G2 = 0.211324865405f;
constexpr float F3 = 1.0f / 3.0f;
constexpr float G3 = 1.0f / 6.0f;
// Offsets of the second and last simplex corner, folded once in float so the
// scalar and vector paths use the very same constants.
constexpr float G2x2m1 = 2.0f * G2 - 1.0f;
constexpr float G3x2 = 2.0f * G3;
constexpr float G3x3 = 3.0f * G3;

// Floor for the 3D domain (|v| < 2^31): truncate, then step down for negative
// non-integers. Written the same way in the vector path.
inline int32_t FloorToInt(float v) {
  int32_t i = int32_t(v);
  return v < float(i) ? i - 1 : i;
}

// Floor for the 2D samples, whose inputs may reach a few billion at the far
// edge of the world. Clamped so that even absurd inputs stay defined.
inline int64_t FloorToInt64(float v) {
  if (!(v == v)) return 0;  // NaN
  v = std::clamp(v, -4.0e18f, 4.0e18f);
  int64_t i = int64_t(v);
  return v < float(i) ? i - 1 : i;
}

// 2D gradients: 8 directions (+-1, +-2) and (+-2, +-1) from the low 3 bits.
inline float Grad2(int hash, float x, float y) {
  int h = hash & 7;
  float u = h < 4 ? x : y;
  float v = h < 4 ? y : x;
  return ((h & 1) ? -u : u) + ((h & 2) ? -2.0f * v : 2.0f * v);
}

// 3D gradients: the 12 cube edge directions from the low 4 bits (4 repeated).
inline float Grad3(int hash, float x, float y, float z) {
  int h = hash & 15;
  float u = h < 8 ? x : y;
  float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
  return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

inline float Corner3(float t, int hash, float x, float y, float z) {
  if (t < 0.0f) return 0.0f;
  float tt = t * t;
  return tt * tt * Grad3(hash, x, y, z);
}

// Small 64-bit generator (splitmix) for shuffling the permutation of a seed.
struct Mixer {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
};

constexpr std::array<uint8_t, 256> kClassic = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,
    103, 30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,
    0,   26,  197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149,
    56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166,
    77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,
    245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187,
    208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186,
    3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212,
    207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213, 119, 248,
    152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107,
    49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,
    150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,
    215, 61,  156, 180};

// ---- Vector path -----------------------------------------------------------
// GCC/Clang vector extensions of 8 lanes: one register with AVX2, two 128-bit
// ones on SSE2 and NEON, so the same source runs on every target.
typedef float VF8 __attribute__((vector_size(32)));
typedef int32_t VI8 __attribute__((vector_size(32)));
#define NOISE_INLINE inline __attribute__((always_inline))

NOISE_INLINE VF8 ToFloat(VI8 v) { return __builtin_convertvector(v, VF8); }

// Truncation toward zero, then one step down where that went up (comparison
// lanes are -1 where true), as FloorToInt does.
NOISE_INLINE VI8 Floor(VF8 v) {
  VI8 i = __builtin_convertvector(v, VI8);
  return i + (v < ToFloat(i));
}

// As the scalar Grad3; a negation is a flip of the sign bit, so the hash bits
// are moved onto it instead of selecting between u and -u. `hash` is 0-15.
NOISE_INLINE VF8 Grad3(VI8 h, VF8 x, VF8 y, VF8 z) {
  VF8 u = h < 8 ? x : y;
  VF8 v = h < 4 ? y : ((h & 13) == 12 ? x : z);  // x for 12 and 14
  VI8 ub = (VI8)u ^ (h << 31), vb = (VI8)v ^ ((h & 2) << 30);
  return (VF8)ub + (VF8)vb;
}

NOISE_INLINE VF8 Corner3(VF8 t, VI8 hash, VF8 x, VF8 y, VF8 z) {
  VF8 tt = t * t;
  VF8 n = tt * tt * Grad3(hash, x, y, z);
  return t < 0.0f ? VF8{} : n;
}

constexpr size_t kLineLanes = sizeof(VF8) / sizeof(float);
constexpr size_t kBlock = 64;

// A block's points as Noise3Cached's steps hand them on: the offsets from the
// cell's first corner, the cell as a key, then its corners' hashes.
struct NoiseBlock {
  alignas(32) float x0s[kBlock], y0s[kBlock], z0s[kBlock];
  alignas(32) int32_t keys[kBlock];
  alignas(32) uint32_t hashes[kBlock];
};

// Step 1: the lattice cell and the offsets of points base.. base + count
// (`padded` rounds count up to whole vectors).
template <class Load, class LoadOne>
NOISE_INLINE void SkewBlock(size_t base, size_t count, size_t padded, Load& load, LoadOne& loadOne, NoiseBlock& b) {
  for (size_t i = 0; i < padded; i += kLineLanes) {
    VF8 vx{}, vy{}, vz{};
    if (i + kLineLanes <= count) {
      load(base + i, vx, vy, vz);
    } else {
      for (size_t l = 0; i + l < count; ++l) loadOne(base + i + l, l, vx, vy, vz);
    }
    VF8 s = (vx + vy + vz) * F3;
    VI8 ci = Floor(vx + s);
    VI8 cj = Floor(vy + s);
    VI8 ck = Floor(vz + s);
    VF8 t = ToFloat(ci + cj + ck) * G3;
    VF8 x0 = vx - (ToFloat(ci) - t);
    VF8 y0 = vy - (ToFloat(cj) - t);
    VF8 z0 = vz - (ToFloat(ck) - t);
    VI8 key = ((ci & 255) << 16) | ((cj & 255) << 8) | (ck & 255);
    __builtin_memcpy(b.x0s + i, &x0, sizeof x0);
    __builtin_memcpy(b.y0s + i, &y0, sizeof y0);
    __builtin_memcpy(b.z0s + i, &z0, sizeof z0);
    __builtin_memcpy(b.keys + i, &key, sizeof key);
  }
}

// Step 2: the low 4 bits of the hash of corner (a, b, c) of each point's cell
// go to nibble 4a + 2b + c: all that the gradient picks need. Scalar, once
// per run of points in one cell (`lastKey`, `lastHash` carry over blocks).
NOISE_INLINE void HashCells(const uint8_t* perm, size_t padded, NoiseBlock& b, int32_t& lastKey, uint32_t& lastHash) {
  for (size_t i = 0; i < padded; ++i) {
    int32_t key = b.keys[i];
    if (key != lastKey) {
      lastKey = key;
      int ii = key >> 16, jj = (key >> 8) & 255, kk = key & 255;
      int pk0 = perm[kk], pk1 = perm[kk + 1];
      int pj00 = perm[jj + pk0], pj01 = perm[jj + pk1];
      int pj10 = perm[jj + 1 + pk0], pj11 = perm[jj + 1 + pk1];
      uint32_t h = 0;
      h |= uint32_t(perm[ii + pj00] & 15) << 0;
      h |= uint32_t(perm[ii + pj01] & 15) << 4;
      h |= uint32_t(perm[ii + pj10] & 15) << 8;
      h |= uint32_t(perm[ii + pj11] & 15) << 12;
      h |= uint32_t(perm[ii + 1 + pj00] & 15) << 16;
      h |= uint32_t(perm[ii + 1 + pj01] & 15) << 20;
      h |= uint32_t(perm[ii + 1 + pj10] & 15) << 24;
      h |= uint32_t(perm[ii + 1 + pj11] & 15) << 28;
      lastHash = h;
    }
    b.hashes[i] = lastHash;
  }
}

// Step 3: the four corners' contributions, into out[base..base + count].
NOISE_INLINE void SumCorners(size_t base, size_t count, size_t padded, const NoiseBlock& b, float* out) {
  for (size_t i = 0; i < padded; i += kLineLanes) {
    VF8 x0, y0, z0;
    VI8 hv;
    __builtin_memcpy(&x0, b.x0s + i, sizeof x0);
    __builtin_memcpy(&y0, b.y0s + i, sizeof y0);
    __builtin_memcpy(&z0, b.z0s + i, sizeof z0);
    __builtin_memcpy(&hv, b.hashes + i, sizeof hv);
    // Which simplex of the skewed cube: the corner order follows the
    // ranking of x0, y0, z0, as in the scalar path.
    VI8 xy = x0 >= y0, yz = y0 >= z0, xz = x0 >= z0;
    VI8 mi1 = xy & xz, mj1 = ~xy & yz, mk1 = ~(mi1 | mj1);
    VI8 mi2 = xy | xz, mj2 = ~xy | yz, mk2 = ~yz | (~xy & ~xz);
    VI8 i1 = mi1 & 1, j1 = mj1 & 1, k1 = mk1 & 1;
    VI8 i2 = mi2 & 1, j2 = mj2 & 1, k2 = mk2 & 1;

    VF8 x1 = x0 - ToFloat(i1) + G3, y1 = y0 - ToFloat(j1) + G3, z1 = z0 - ToFloat(k1) + G3;
    VF8 x2 = x0 - ToFloat(i2) + G3x2, y2 = y0 - ToFloat(j2) + G3x2,
        z2 = z0 - ToFloat(k2) + G3x2;
    VF8 x3 = x0 - 1.0f + G3x3, y3 = y0 - 1.0f + G3x3, z3 = z0 - 1.0f + G3x3;

    // Corner 1 is one of (1,0,0), (0,1,0), (0,0,1); corner 2 leaves out one
    // axis: (0,1,1), (1,0,1) or (1,1,0).
    VI8 h0 = hv & 15, h3 = (hv >> 28) & 15;
    VI8 n1 = (hv >> 4) & 15, n2 = (hv >> 8) & 15, n4 = (hv >> 16) & 15;
    VI8 n3 = (hv >> 12) & 15, n5 = (hv >> 20) & 15, n6 = (hv >> 24) & 15;
    VI8 h1 = (mi1 & n4) | (mj1 & n2) | (mk1 & n1);
    VI8 h2 = (~mi2 & n3) | (~mj2 & n5) | (~mk2 & n6);

    VF8 r0 = Corner3(0.6f - x0 * x0 - y0 * y0 - z0 * z0, h0, x0, y0, z0);
    VF8 r1 = Corner3(0.6f - x1 * x1 - y1 * y1 - z1 * z1, h1, x1, y1, z1);
    VF8 r2 = Corner3(0.6f - x2 * x2 - y2 * y2 - z2 * z2, h2, x2, y2, z2);
    VF8 r3 = Corner3(0.6f - x3 * x3 - y3 * y3 - z3 * z3, h3, x3, y3, z3);
    VF8 r = 32.0f * (r0 + r1 + r2 + r3);
    if (i + kLineLanes <= count) {
      __builtin_memcpy(out + base + i, &r, sizeof r);
    } else {
      for (size_t l = 0; i + l < count; ++l) out[base + i + l] = r[l];
    }
  }
}

// The vector path, for any source of points: `load(i, x, y, z)` fills a whole
// vector from point i on, `loadOne(i, lane, x, y, z)` one lane (the rest of a
// short tail stays at zero, a valid input whose result is dropped).
//
// Blocks of kBlock points: first the lattice cell and the offsets of every
// point (vector), then the hashes of the cell's eight corners (scalar, once
// per run of points in one cell: the callers' points come in columns, where
// neighbours mostly share it), then the corners' contributions (vector). Each
// lane repeats the scalar operations exactly, in the same order.
template <class Load, class LoadOne>
NOISE_INLINE void Noise3Cached(const uint8_t* perm, size_t n, float* out, Load load,
                               LoadOne loadOne) {
  NoiseBlock block;
  int32_t lastKey = -1;
  uint32_t lastHash = 0;
  for (size_t base = 0; base < n; base += kBlock) {
    size_t count = std::min(kBlock, n - base);
    size_t padded = (count + kLineLanes - 1) / kLineLanes * kLineLanes;
    SkewBlock(base, count, padded, load, loadOne, block);
    HashCells(perm, padded, block, lastKey, lastHash);
    SumCorners(base, count, padded, block, out);
  }
}

}  // namespace

const std::array<uint8_t, 256>& SimplexNoise::ClassicPermutation() { return kClassic; }

SimplexNoise::SimplexNoise(int32_t seed) {
  std::array<uint8_t, 256> p = kClassic;
  if (seed != 0) {
    for (int i = 0; i < 256; ++i) p[size_t(i)] = uint8_t(i);
    Mixer mixer{uint64_t(uint32_t(seed))};
    for (int i = 255; i > 0; --i) {
      int j = int(mixer.Next() % uint64_t(i + 1));
      std::swap(p[size_t(i)], p[size_t(j)]);
    }
  }
  for (size_t i = 0; i < 512; ++i) perm_[i] = p[i & 255];
}

float SimplexNoise::Noise2(float x, float y) const {
  const uint8_t* perm = perm_.data();
  float s = (x + y) * F2;
  int64_t i = FloorToInt64(x + s);
  int64_t j = FloorToInt64(y + s);
  float t = float(i + j) * G2;
  float x0 = x - (float(i) - t);
  float y0 = y - (float(j) - t);

  // Lower or upper triangle of the skewed square.
  int i1 = x0 > y0 ? 1 : 0;
  int j1 = 1 - i1;
  float x1 = x0 - float(i1) + G2, y1 = y0 - float(j1) + G2;
  float x2 = x0 + G2x2m1, y2 = y0 + G2x2m1;

  int ii = int(i & 255), jj = int(j & 255);
  float n[3] = {0.0f, 0.0f, 0.0f};
  float t0 = 0.5f - x0 * x0 - y0 * y0;
  if (t0 >= 0.0f) {
    t0 *= t0;
    n[0] = t0 * t0 * Grad2(perm[ii + perm[jj]], x0, y0);
  }
  float t1 = 0.5f - x1 * x1 - y1 * y1;
  if (t1 >= 0.0f) {
    t1 *= t1;
    n[1] = t1 * t1 * Grad2(perm[ii + i1 + perm[jj + j1]], x1, y1);
  }
  float t2 = 0.5f - x2 * x2 - y2 * y2;
  if (t2 >= 0.0f) {
    t2 *= t2;
    n[2] = t2 * t2 * Grad2(perm[ii + 1 + perm[jj + 1]], x2, y2);
  }
  return 40.0f * (n[0] + n[1] + n[2]);
}

float SimplexNoise::Noise3(float x, float y, float z) const {
  const uint8_t* perm = perm_.data();
  float s = (x + y + z) * F3;
  int32_t i = FloorToInt(x + s);
  int32_t j = FloorToInt(y + s);
  int32_t k = FloorToInt(z + s);
  float t = float(i + j + k) * G3;
  float x0 = x - (float(i) - t);
  float y0 = y - (float(j) - t);
  float z0 = z - (float(k) - t);

  // The simplex holding the point is picked by ranking x0, y0, z0: the second
  // corner steps along the largest axis, the third along the two largest.
  // Ties resolve the same way in the vector path, which uses these formulas.
  bool xy = x0 >= y0, yz = y0 >= z0, xz = x0 >= z0;
  int i1 = xy && xz, j1 = !xy && yz, k1 = 1 - i1 - j1;
  int i2 = xy || xz, j2 = !xy || yz, k2 = !yz || (!xy && !xz);

  float x1 = x0 - float(i1) + G3, y1 = y0 - float(j1) + G3, z1 = z0 - float(k1) + G3;
  float x2 = x0 - float(i2) + G3x2, y2 = y0 - float(j2) + G3x2, z2 = z0 - float(k2) + G3x2;
  float x3 = x0 - 1.0f + G3x3, y3 = y0 - 1.0f + G3x3, z3 = z0 - 1.0f + G3x3;

  int ii = i & 255, jj = j & 255, kk = k & 255;
  int h0 = perm[ii + perm[jj + perm[kk]]];
  int h1 = perm[ii + i1 + perm[jj + j1 + perm[kk + k1]]];
  int h2 = perm[ii + i2 + perm[jj + j2 + perm[kk + k2]]];
  int h3 = perm[ii + 1 + perm[jj + 1 + perm[kk + 1]]];

  float n0 = Corner3(0.6f - x0 * x0 - y0 * y0 - z0 * z0, h0, x0, y0, z0);
  float n1 = Corner3(0.6f - x1 * x1 - y1 * y1 - z1 * z1, h1, x1, y1, z1);
  float n2 = Corner3(0.6f - x2 * x2 - y2 * y2 - z2 * z2, h2, x2, y2, z2);
  float n3 = Corner3(0.6f - x3 * x3 - y3 * y3 - z3 * z3, h3, x3, y3, z3);
  return 32.0f * (n0 + n1 + n2 + n3);
}

// On x86 the batch loops are also built for AVX2 (picked at load time): its
// 256-bit registers hold the 8 lanes in one. Both builds do the
// same IEEE operations in the same order, and contraction is off, so they
// give the same bits. Not under ThreadSanitizer: it instruments the load-time
// resolver, which then runs before the sanitizer's runtime and crashes.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define NOISE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define NOISE_CLONES
#endif

NOISE_CLONES void SimplexNoise::Noise3Batch(const float* x, const float* y, const float* z,
                                            float* out, size_t n) const {
  Noise3Cached(perm_.data(), n, out, [x, y, z](size_t i, VF8& vx, VF8& vy, VF8& vz) {
    __builtin_memcpy(&vx, x + i, sizeof vx);
    __builtin_memcpy(&vy, y + i, sizeof vy);
    __builtin_memcpy(&vz, z + i, sizeof vz);
  }, [x, y, z](size_t i, size_t l, VF8& vx, VF8& vy, VF8& vz) {
    vx[l] = x[i];
    vy[l] = y[i];
    vz[l] = z[i];
  });
}

}  // namespace engine
