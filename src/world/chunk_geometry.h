#pragma once
// The shape of the world's chunks, in one place: sizes, the order blocks are
// stored in, the neighbour offsets and the 3 x 3 square that generation,
// storage and meshing walk, the floor division from world cells to chunks, and
// the block type that means "nothing here". Every folder may read it.
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/math/int2.h"

namespace chunk {

// A chunk is a 16 x 256 x 16 column of blocks. 16 across keeps a chunk's mesh
// small enough to rebuild within a frame after a change and its local x and z
// in 4 bits (packed vertices, change records); 256 high is the whole build
// range, so a chunk never needs a vertical neighbour and a height fits a byte.
inline constexpr int kSizeX = 16;
inline constexpr int kSizeY = 256;
inline constexpr int kSizeZ = 16;
inline constexpr int kBlockCount = kSizeX * kSizeY * kSizeZ;
inline constexpr int kColumnCount = kSizeX * kSizeZ;
// log2 of the side: world cell to chunk is a shift, the local cell a mask.
inline constexpr int kSideShift = 4;
inline constexpr int kSideMask = kSizeX - 1;
static_assert(kSizeX == kSizeZ && kSizeX == 1 << kSideShift, "chunks are square, with a power-of-two side");
inline constexpr int kMaxY = kSizeY - 1;

// The block type of empty cells. 255 rather than 0 because 0 is a real block
// (bedrock) in the type table the save files use.
inline constexpr uint8_t kAir = 255;

// Blocks of a chunk, [x][y][z] with z fastest: a column of one x is a run of
// kSizeY * kSizeZ bytes, the order the save files and the mesh builder's row
// scans rely on.
constexpr int CellIndex(int x, int y, int z) { return (x * kSizeY + y) * kSizeZ + z; }
// Per-column tables (highest non-air block, spots taken), [x][z].
constexpr int ColumnIndex(int x, int z) { return x * kSizeZ + z; }

// World cell to chunk and local cell: the one rule every folder uses. Floor
// division (towards minus infinity), so cell -1 lies in chunk -1 at local 15,
// not in chunk 0: right shifts of negative numbers are arithmetic in C++20.
constexpr int32_t FloorDiv(int32_t cell) { return cell >> kSideShift; }
constexpr int32_t FloorMod(int32_t cell) { return cell & kSideMask; }

// The cell holding a world coordinate: its floor, so -0.5 lies in cell -1
// (and so in chunk -1), not in cell 0. Coordinates beyond the world's reach
// (and NaN, as the lowest) clamp to +-2^30, so the result is always defined.
inline int32_t CellOf(float coordinate) {
  constexpr double kLimit = 1 << 30;
  const double floored = std::floor(double(coordinate));
  if (!(floored > -kLimit)) return -(1 << 30);
  return int32_t(floored < kLimit ? floored : kLimit);
}

// Chunk positions are (x, z); front is +z, right is +x.
inline constexpr engine::Int2 kFront{0, 1};
inline constexpr engine::Int2 kBack{0, -1};
inline constexpr engine::Int2 kLeft{-1, 0};
inline constexpr engine::Int2 kRight{1, 0};

// A chunk and its four direct neighbours: the chunks a change at a chunk's
// edge can show in (their faces against it).
inline constexpr std::array<engine::Int2, 5> kCross = {engine::Int2{0, 0}, kFront, kBack, kLeft, kRight};

// A chunk and its eight neighbours: what a mesh build reads (light spreads up
// to 15 cells, faces and corner shading look one cell over, diagonals included)
// and what structures can reach into. This order — centre, the four sides,
// then the corners — is the one every walk uses, so loads, saves and logs come
// out the same on every run.
inline constexpr std::array<engine::Int2, 9> kAround3x3 = {
    engine::Int2{0, 0}, kFront, kBack, kLeft, kRight, kFront + kLeft, kFront + kRight, kBack + kLeft, kBack + kRight};

}  // namespace chunk
