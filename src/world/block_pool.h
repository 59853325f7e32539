#pragma once
// Recycled block arrays (16 x 256 x 16 bytes each) for chunk data: a chunk
// that leaves memory (or is packed) gives its array back and the next chunk
// created (or unpacked) takes it, so travelling over new chunks allocates
// next to nothing, and no allocator keeps freed arrays scattered over its
// per-thread heaps. It keeps at most kMaxFree arrays: packed chunks return
// theirs for good. Any thread: a terrain step takes its array on its worker
// when it starts (a chunk waiting in the queue holds none), the frame thread
// gives arrays back and takes them to unpack.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "world/chunk_geometry.h"

class BlockPool {
 public:
  // An array whose contents are undefined (a new one when none is free).
  std::unique_ptr<uint8_t[]> Take() {
    {
      std::lock_guard lock(mutex_);
      if (!free_.empty()) {
        std::unique_ptr<uint8_t[]> blocks = std::move(free_.back());
        free_.pop_back();
        return blocks;
      }
    }
    return std::make_unique_for_overwrite<uint8_t[]>(chunk::kBlockCount);
  }
  void Give(std::unique_ptr<uint8_t[]> blocks) {
    std::lock_guard lock(mutex_);
    if (blocks && free_.size() < kMaxFree) free_.push_back(std::move(blocks));
  }
  // 4 MB: a row of new chunks at render distance 32 and the chunks a walk
  // unpacks around the player.
  static constexpr size_t kMaxFree = 64;
  size_t memoryBytes() const {
    std::lock_guard lock(mutex_);
    return free_.size() * size_t(chunk::kBlockCount);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<uint8_t[]>> free_;
};
