#pragma once
// The 3 x 3 chunks a mesh build reads, as plain views into their data, so the
// light and the faces can be computed (and tested) without the chunk data
// manager; the chunk manager gathers them from it. views[i][j] is the chunk at
// (position.x + i - 1, position.y + j - 1): [1][1] is the chunk itself, [2][1]
// its +x neighbour, [1][2] its +z one.
#include <cstdint>
#include <unordered_map>

#include "engine/math/int2.h"
#include "engine/math/int3.h"
#include "world/chunk_geometry.h"

class ChunkData;

struct ChunkNeighborhood {
  struct View {
    const uint8_t* blocks = nullptr;   // 16 x 256 x 16, [x][y][z], z fastest
    const uint8_t* heights = nullptr;  // 16 x 16, [x * 16 + z]: highest non-air y
    const std::unordered_map<engine::Int3, uint8_t>* lightSources = nullptr;  // local cell -> level
  };

  View views[3][3];

  // The view of one chunk's data (its blocks must exist); the data must outlive it.
  static View ViewOf(const ChunkData& data);

  // Grid coordinates span the nine chunks: X and Z 0-47, y 0-255.
  uint8_t GetBlockFromMap(int X, int y, int Z) const {
    using namespace chunk;
    return views[FloorDiv(X)][FloorDiv(Z)].blocks[CellIndex(FloorMod(X), y, FloorMod(Z))];
  }
  uint8_t GetHighestNonAir(int X, int Z) const {
    using namespace chunk;
    return views[FloorDiv(X)][FloorDiv(Z)].heights[ColumnIndex(FloorMod(X), FloorMod(Z))];
  }
};
