#pragma once
// The light field of one mesh build: 48 x 256 x 48 levels (0 dark .. 15 full
// sunlight) over the 3 x 3 chunks, from sunlight and light sources spread
// through air. Frame thread. One grid serves every build in turn (the mesh
// builder keeps it), so its 576 KiB and its queue are allocated once.
//
// Two ways to fill it give the same levels cell for cell:
// - ComputeStraightforward follows the rules literally: every inner column
//   queues one sunlit cell just above its neighbours' tops and lets it fall.
// - ComputeFast writes the falls directly and queues only the fallen cells
//   that have a neighbour which is neither solid nor already full sunlight
//   (the band between a column's top and its neighbours' tops), plus the light
//   sources. It falls back to the literal rules on data it cannot prove the
//   shortcut for (a light source in an air cell or inside a fall).
#include <cstdint>
#include <memory>
#include <vector>

#include "render/chunk_neighborhood.h"

class LightGrid {
 public:
  static constexpr int kSide = 48;
  static constexpr int kHeight = 256;
  static constexpr int kCells = kSide * kSide * kHeight;
  // Columns are contiguous (y fastest) so filling and falling run over one span.
  static constexpr int Index(int X, int y, int Z) { return (X * kSide + Z) * kHeight + y; }

  // Allocates the grid, which one of the Compute calls then fills completely;
  // `chunks` must outlive this object (or the next Use).
  explicit LightGrid(const ChunkNeighborhood& chunks);
  LightGrid();
  // The chunks the next Compute reads; they must outlive it.
  void Use(const ChunkNeighborhood& chunks) { chunks_ = &chunks; }

  void ComputeStraightforward();
  void ComputeFast();

  uint8_t At(int X, int y, int Z) const { return light_[Index(X, y, Z)]; }
  const uint8_t* data() const { return light_.get(); }
  // Cells taken from the queue by the last Compute (for the benchmarks).
  int64_t processedCells() const { return processed_; }
  // Bytes this grid holds (cells and queue capacity), for the memory counters.
  size_t memoryBytes() const { return kCells + queue_.capacity() * sizeof(int32_t); }

 private:
  // The highest non-air value over a column and its four neighbours, the
  // outermost ring left out, capped at 254.
  int SeedHeight(int X, int Z) const;
  // Copies the column heights of the nine chunks into heights_.
  void LoadHeights();
  void AddLightSources();
  // Empties the queue by the spreading rules; `fastFall` skips re-queueing a
  // cell below sunlight that already holds full sunlight.
  void Spread(bool fastFall);

  const ChunkNeighborhood* chunks_ = nullptr;
  std::unique_ptr<uint8_t[]> light_;
  // FIFO of grid indices; a growing vector with a read position keeps order.
  std::vector<int32_t> queue_;
  int64_t processed_ = 0;
  uint8_t heights_[kSide * kSide];
};
