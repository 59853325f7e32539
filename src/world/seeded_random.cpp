#include "world/seeded_random.h"

#include <cstdlib>
#include <limits>

namespace {
// Knuth's seed constant (from the golden ratio).
constexpr int32_t kSeedBase = 161803398;

// Subtraction that wraps like the 32-bit arithmetic the generator is defined
// with (a very negative seed makes the first entries negative).
inline int32_t Sub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
}  // namespace

SeededRandom::SeededRandom(int32_t seed) {
  int32_t a = seed == std::numeric_limits<int32_t>::min() ? M : std::abs(seed);
  int32_t mj = kSeedBase - a;
  s_[55] = mj;
  int32_t mk = 1;
  for (int i = 1; i < 55; ++i) {
    int k = (21 * i) % 55;
    s_[k] = mk;
    mk = Sub(mj, mk);
    if (mk < 0) mk += M;
    mj = s_[k];
  }
  for (int pass = 0; pass < 4; ++pass) {
    for (int i = 1; i < 56; ++i) {
      s_[i] = Sub(s_[i], s_[1 + (i + 30) % 55]);
      if (s_[i] < 0) s_[i] += M;
    }
  }
}

int32_t SeededRandom::Draw() {
  if (++inext_ >= 56) inext_ = 1;
  if (++inextp_ >= 56) inextp_ = 1;
  int32_t r = Sub(s_[inext_], s_[inextp_]);
  if (r == M) r = M - 1;
  if (r < 0) r += M;
  s_[inext_] = r;
  return r;
}

int32_t SeededRandom::Next() { return Draw(); }

int32_t SeededRandom::Next(int32_t max) {
  return int32_t(double(Draw()) / double(M) * double(max));
}

int32_t SeededRandom::Next(int32_t min, int32_t max) {
  // The range in 64 bits so that wide ranges cannot overflow.
  int64_t range = int64_t(max) - int64_t(min);
  return int32_t(int64_t(min) + int64_t(double(Draw()) / double(M) * double(range)));
}
