#pragma once
// Recycled block arrays (16 x 256 x 16 bytes each) for chunk data: a chunk
// that leaves memory (or is packed) gives its array back and the next chunk
// created (or unpacked) takes it, so travelling over new chunks allocates
// next to nothing, and no allocator keeps freed arrays scattered over its
// per-thread heaps. It keeps at most kMaxFree arrays: packed chunks return
// theirs for good. Frame thread only (chunk data is created and destroyed
// there; the terrain step on a worker only fills the array it was given).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "world/chunk_geometry.h"

class BlockPool {
 public:
  // An array whose contents are undefined (a new one when none is free).
  std::unique_ptr<uint8_t[]> Take() {
    if (free_.empty()) return std::make_unique_for_overwrite<uint8_t[]>(chunk::kBlockCount);
    std::unique_ptr<uint8_t[]> blocks = std::move(free_.back());
    free_.pop_back();
    return blocks;
  }
  void Give(std::unique_ptr<uint8_t[]> blocks) {
    if (blocks && free_.size() < kMaxFree) free_.push_back(std::move(blocks));
  }
  // 4 MB: a row of new chunks at render distance 32 and the chunks a walk
  // unpacks around the player.
  static constexpr size_t kMaxFree = 64;
  size_t memoryBytes() const { return free_.size() * size_t(chunk::kBlockCount); }

 private:
  std::vector<std::unique_ptr<uint8_t[]>> free_;
};
