#include "engine/noise/simplex_noise.h"

#include <algorithm>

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
// GCC/Clang vector extensions of 128 bits: native registers on SSE2 and NEON,
// so the same source runs on every target. Each lane repeats the scalar
// operations exactly, in the same order.
constexpr int kLanes = 4;
typedef float VF __attribute__((vector_size(kLanes * 4)));
typedef int32_t VI __attribute__((vector_size(kLanes * 4)));
#define NOISE_INLINE inline __attribute__((always_inline))

NOISE_INLINE VF Splat(float v) { return VF{} + v; }
NOISE_INLINE VF ToFloat(VI v) { return __builtin_convertvector(v, VF); }

NOISE_INLINE VI Floor(VF v) {
  VI i = __builtin_convertvector(v, VI);  // truncation toward zero
  return i + (v < ToFloat(i));            // comparison lanes are -1 where true
}

NOISE_INLINE VF Grad3(VI hash, VF x, VF y, VF z) {
  VI h = hash & 15;
  VF u = h < 8 ? x : y;
  VF v = h < 4 ? y : ((h == 12) | (h == 14) ? x : z);
  u = (h & 1) != 0 ? -u : u;
  v = (h & 2) != 0 ? -v : v;
  return u + v;
}

NOISE_INLINE VF Corner3(VF t, VI hash, VF x, VF y, VF z) {
  VF tt = t * t;
  VF n = tt * tt * Grad3(hash, x, y, z);
  return t < 0.0f ? Splat(0.0f) : n;
}

NOISE_INLINE VF Noise3Lanes(const uint8_t* perm, VF x, VF y, VF z) {
  VF s = (x + y + z) * F3;
  VI i = Floor(x + s);
  VI j = Floor(y + s);
  VI k = Floor(z + s);
  VF t = ToFloat(i + j + k) * G3;
  VF x0 = x - (ToFloat(i) - t);
  VF y0 = y - (ToFloat(j) - t);
  VF z0 = z - (ToFloat(k) - t);

  // Which simplex of the skewed cube: the corner order follows the ranking of
  // x0, y0, z0 (see the scalar path for the same rule).
  VI xy = x0 >= y0, yz = y0 >= z0, xz = x0 >= z0;
  VI i1 = xy & xz & 1;
  VI j1 = ~xy & yz & 1;
  VI k1 = 1 - i1 - j1;
  VI i2 = (xy | xz) & 1;
  VI j2 = (~xy | yz) & 1;
  VI k2 = (~yz | (~xy & ~xz)) & 1;

  VF x1 = x0 - ToFloat(i1) + G3, y1 = y0 - ToFloat(j1) + G3, z1 = z0 - ToFloat(k1) + G3;
  VF x2 = x0 - ToFloat(i2) + G3x2, y2 = y0 - ToFloat(j2) + G3x2, z2 = z0 - ToFloat(k2) + G3x2;
  VF x3 = x0 - 1.0f + G3x3, y3 = y0 - 1.0f + G3x3, z3 = z0 - 1.0f + G3x3;

  // The table lookups are scalar: spill the indices once and gather by lane.
  alignas(16) int32_t a[kLanes], b[kLanes], c[kLanes];
  alignas(16) int32_t ai1[kLanes], bj1[kLanes], ck1[kLanes], ai2[kLanes], bj2[kLanes],
      ck2[kLanes];
  VI ii = i & 255, jj = j & 255, kk = k & 255;
  __builtin_memcpy(a, &ii, sizeof ii);
  __builtin_memcpy(b, &jj, sizeof jj);
  __builtin_memcpy(c, &kk, sizeof kk);
  VI t1 = ii + i1, u1 = jj + j1, v1 = kk + k1, t2 = ii + i2, u2 = jj + j2, v2 = kk + k2;
  __builtin_memcpy(ai1, &t1, sizeof t1);
  __builtin_memcpy(bj1, &u1, sizeof u1);
  __builtin_memcpy(ck1, &v1, sizeof v1);
  __builtin_memcpy(ai2, &t2, sizeof t2);
  __builtin_memcpy(bj2, &u2, sizeof u2);
  __builtin_memcpy(ck2, &v2, sizeof v2);
  alignas(16) int32_t g0[kLanes], g1[kLanes], g2[kLanes], g3[kLanes];
  for (int l = 0; l < kLanes; ++l) {
    g0[l] = perm[a[l] + perm[b[l] + perm[c[l]]]];
    g1[l] = perm[ai1[l] + perm[bj1[l] + perm[ck1[l]]]];
    g2[l] = perm[ai2[l] + perm[bj2[l] + perm[ck2[l]]]];
    g3[l] = perm[a[l] + 1 + perm[b[l] + 1 + perm[c[l] + 1]]];
  }
  VI h0, h1, h2, h3;
  __builtin_memcpy(&h0, g0, sizeof h0);
  __builtin_memcpy(&h1, g1, sizeof h1);
  __builtin_memcpy(&h2, g2, sizeof h2);
  __builtin_memcpy(&h3, g3, sizeof h3);

  VF n0 = Corner3(0.6f - x0 * x0 - y0 * y0 - z0 * z0, h0, x0, y0, z0);
  VF n1 = Corner3(0.6f - x1 * x1 - y1 * y1 - z1 * z1, h1, x1, y1, z1);
  VF n2 = Corner3(0.6f - x2 * x2 - y2 * y2 - z2 * z2, h2, x2, y2, z2);
  VF n3 = Corner3(0.6f - x3 * x3 - y3 * y3 - z3 * z3, h3, x3, y3, z3);
  return 32.0f * (n0 + n1 + n2 + n3);
}

}  // namespace

const std::array<uint8_t, 256>& SimplexNoise::ClassicPermutation() { return kClassic; }

SimplexNoise::SimplexNoise(int32_t seed) : seed_(seed) {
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
// blends and wider integer ops make the same lanes faster. Both builds do the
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
  const uint8_t* perm = perm_.data();
  size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    VF vx, vy, vz;
    __builtin_memcpy(&vx, x + i, sizeof vx);
    __builtin_memcpy(&vy, y + i, sizeof vy);
    __builtin_memcpy(&vz, z + i, sizeof vz);
    VF r = Noise3Lanes(perm, vx, vy, vz);
    __builtin_memcpy(out + i, &r, sizeof r);
  }
  if (i < n) {
    // Tail: pad with zeros (a valid input) and keep only the real lanes.
    VF vx{}, vy{}, vz{};
    size_t rest = n - i;
    for (size_t l = 0; l < rest; ++l) {
      vx[l] = x[i + l];
      vy[l] = y[i + l];
      vz[l] = z[i + l];
    }
    VF r = Noise3Lanes(perm, vx, vy, vz);
    for (size_t l = 0; l < rest; ++l) out[i + l] = r[l];
  }
}

NOISE_CLONES void SimplexNoise::Noise3Line(float x, const float* y, float z, float* out,
                                           size_t n) const {
  const uint8_t* perm = perm_.data();
  VF vx = Splat(x), vz = Splat(z);
  size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    VF vy;
    __builtin_memcpy(&vy, y + i, sizeof vy);
    VF r = Noise3Lanes(perm, vx, vy, vz);
    __builtin_memcpy(out + i, &r, sizeof r);
  }
  if (i < n) {
    VF vy{};
    size_t rest = n - i;
    for (size_t l = 0; l < rest; ++l) vy[l] = y[i + l];
    VF r = Noise3Lanes(perm, vx, vy, vz);
    for (size_t l = 0; l < rest; ++l) out[i + l] = r[l];
  }
}

}  // namespace engine
