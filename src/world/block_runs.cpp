#include "world/block_runs.h"

#include <cstring>

#include "world/chunk_geometry.h"

namespace block_runs {
namespace {

// Where the run that starts at cell i ends (one past it).
int RunEnd(const uint8_t* blocks, int i) {
  int end = i + 1;
  while (end < chunk::kBlockCount && end - i < 256 && blocks[end] == blocks[i]) ++end;
  return end;
}

}  // namespace

void Pack(const uint8_t* blocks, std::vector<uint8_t>& out) {
  // Counted first, so the list is allocated once at its size.
  size_t runs = 0;
  for (int i = 0; i < chunk::kBlockCount; i = RunEnd(blocks, i)) ++runs;
  out.clear();
  out.shrink_to_fit();
  out.reserve(runs * 2);
  for (int i = 0, end = 0; i < chunk::kBlockCount; i = end) {
    end = RunEnd(blocks, i);
    out.push_back(uint8_t(end - i - 1));
    out.push_back(blocks[i]);
  }
}

bool Unpack(const std::vector<uint8_t>& runs, uint8_t* blocks) {
  if (runs.size() % 2 != 0) return false;
  size_t at = 0;
  for (size_t r = 0; r < runs.size(); r += 2) {
    const size_t length = size_t(runs[r]) + 1;
    if (at + length > size_t(chunk::kBlockCount)) return false;
    std::memset(blocks + at, runs[r + 1], length);
    at += length;
  }
  return at == size_t(chunk::kBlockCount);
}

}  // namespace block_runs
