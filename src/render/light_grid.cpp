#include "render/light_grid.h"

#include <algorithm>
#include <cstring>

#include "world/block_types.h"

namespace {

constexpr uint8_t kAir = BlockTypes::AIR;
constexpr uint8_t kSunlight = 15;
// Sunlight is set up to this height; the top layer only gets light by spreading.
constexpr int kSunTop = 254;
constexpr int kColumnStride = LightGrid::kHeight;                     // +Z
constexpr size_t kInitialQueueCapacity = 16384;
constexpr int kRowStride = LightGrid::kHeight * LightGrid::kSide;     // +X

}  // namespace

// Not zeroed here: each Compute writes every cell of every column once.
LightGrid::LightGrid() : light_(new uint8_t[kCells]) {
  // Ordinary terrain queues a few thousand cells; one allocation covers it.
  queue_.reserve(kInitialQueueCapacity);
}

LightGrid::LightGrid(const ChunkNeighborhood& chunks) : LightGrid() { chunks_ = &chunks; }

void LightGrid::LoadHeights() {
  for (int X = 0; X < kSide; ++X)
    for (int Z = 0; Z < kSide; ++Z) heights_[X * kSide + Z] = chunks_->GetHighestNonAir(X, Z);
}

int LightGrid::SeedHeight(int X, int Z) const {
  const uint8_t* h = heights_ + X * kSide + Z;
  int m = h[0];
  if (X <= 45) m = std::max<int>(m, h[kSide]);
  if (X >= 2) m = std::max<int>(m, h[-kSide]);
  if (Z <= 45) m = std::max<int>(m, h[1]);
  if (Z >= 2) m = std::max<int>(m, h[-1]);
  return std::min(m, kSunTop);
}

void LightGrid::AddLightSources() {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const auto* sources = chunks_->views[i][j].lightSources;
      if (!sources) continue;
      for (const auto& [p, level] : *sources) {
        int idx = Index(16 * i + p.x, p.y, 16 * j + p.z);
        light_[idx] = level;
        queue_.push_back(idx);
      }
    }
}

void LightGrid::ComputeStraightforward() {
  queue_.clear();
  LoadHeights();
  uint8_t* light = light_.get();
  for (int Z = 0; Z < kSide; ++Z)
    for (int X = 0; X < kSide; ++X) {
      uint8_t* column = light + Index(X, 0, Z);
      if (X == 0 || Z == 0 || X == kSide - 1 || Z == kSide - 1) {
        std::memset(column, kSunlight, kHeight);
        continue;
      }
      int m = SeedHeight(X, Z);
      queue_.push_back(Index(X, m + 1, Z));
      std::memset(column, 0, kHeight);
      if (m + 1 <= kSunTop) std::memset(column + m + 1, kSunlight, size_t(kSunTop - m));
    }
  AddLightSources();
  Spread(false);
}

void LightGrid::ComputeFast() {
  queue_.clear();
  LoadHeights();
  uint8_t* light = light_.get();
  // lowest[col]: the lowest y from which the column holds full sunlight up to
  // 254 once its fall is written (0 for the ring, kHeight when nothing is set).
  static_assert(kSide * kSide <= 2304);
  int16_t lowest[kSide * kSide];
  int16_t seed[kSide * kSide];
  for (int Z = 0; Z < kSide; ++Z)
    for (int X = 0; X < kSide; ++X) {
      int col = X * kSide + Z;
      uint8_t* column = light + Index(X, 0, Z);
      if (X == 0 || Z == 0 || X == kSide - 1 || Z == kSide - 1) {
        std::memset(column, kSunlight, kHeight);
        lowest[col] = 0;
        seed[col] = -1;
        continue;
      }
      int m = SeedHeight(X, Z);
      seed[col] = int16_t(m + 1);
      if (m + 1 > kSunTop) {
        // The seed sits in the top layer with no light: it spreads nothing.
        std::memset(column, 0, kHeight);
        lowest[col] = kHeight;
        continue;
      }
      // The seed falls through air without loss down to the first solid cell.
      int y = m;
      while (y >= 0 && chunks_->GetBlockFromMap(X, y, Z) == kAir) --y;
      int low = y + 1;
      lowest[col] = int16_t(low);
      std::memset(column, 0, size_t(low));
      std::memset(column + low, kSunlight, size_t(kSunTop + 1 - low));
      column[kHeight - 1] = 0;
    }

  // A light source inside a fall (or in air) would be overwritten in a
  // different order by the literal rules; such data takes the literal path.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const auto* sources = chunks_->views[i][j].lightSources;
      if (!sources) continue;
      for (const auto& [p, level] : *sources) {
        int X = 16 * i + p.x, Z = 16 * j + p.z;
        bool ring = X == 0 || Z == 0 || X == kSide - 1 || Z == kSide - 1;
        bool inFall = !ring && p.y >= lowest[X * kSide + Z] && p.y <= kSunTop;
        bool seedCell = !ring && p.y == seed[X * kSide + Z];
        bool fullSun = level >= kSunlight;  // would fall like sunlight
        if (inFall || seedCell || fullSun || chunks_->GetBlockFromMap(X, p.y, Z) == kAir) {
          ComputeStraightforward();
          return;
        }
      }
    }

  for (int X = 1; X < kSide - 1; ++X)
    for (int Z = 1; Z < kSide - 1; ++Z) {
      int col = X * kSide + Z;
      int low = lowest[col];
      if (low >= kHeight) continue;
      // Sideways, a fallen cell can only raise neighbours below their own
      // sunlit span; the cell just below that span is the solid block where the
      // neighbour's own fall stopped, so the band ends one lower still.
      int reach = std::max({lowest[col + kSide], lowest[col - kSide], lowest[col + 1], lowest[col - 1]});
      int top = std::min<int>(seed[col], reach - 2);
      int base = Index(X, 0, Z);
      for (int y = low; y <= top; ++y) queue_.push_back(base + y);
      // The seed just under the top layer also lights the top layer.
      if (seed[col] == kSunTop && top < kSunTop) queue_.push_back(base + kSunTop);
    }
  AddLightSources();
  Spread(true);
}

void LightGrid::Spread(bool fastFall) {
  uint8_t* light = light_.get();
  processed_ = 0;
  for (size_t head = 0; head < queue_.size(); ++head) {
    const int idx = queue_[head];
    ++processed_;
    const int c = light[idx];
    if (c == 0) continue;
    const int y = idx & (kHeight - 1);
    const int col = idx >> 8;
    const int X = col / kSide;
    const int Z = col - X * kSide;
    const int next = c - 1;
    auto offer = [&](int nIdx, int nX, int nY, int nZ) {
      if (light[nIdx] < next && chunks_->GetBlockFromMap(nX, nY, nZ) == kAir) {
        light[nIdx] = uint8_t(next);
        queue_.push_back(nIdx);
      }
    };
    if (X + 1 < kSide) offer(idx + kRowStride, X + 1, y, Z);
    if (X - 1 >= 0) offer(idx - kRowStride, X - 1, y, Z);
    if (y - 1 >= 0) {
      if (c == kSunlight) {
        if ((!fastFall || light[idx - 1] < kSunlight) && chunks_->GetBlockFromMap(X, y - 1, Z) == kAir) {
          light[idx - 1] = kSunlight;
          queue_.push_back(idx - 1);
        }
      } else {
        offer(idx - 1, X, y - 1, Z);
      }
    }
    if (y + 1 < kHeight) offer(idx + 1, X, y + 1, Z);
    if (Z + 1 < kSide) offer(idx + kColumnStride, X, y, Z + 1);
    if (Z - 1 >= 0) offer(idx - kColumnStride, X, y, Z - 1);
  }
  queue_.clear();
}
