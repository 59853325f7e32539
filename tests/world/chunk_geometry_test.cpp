/*
 * Pins down the arithmetic that maps world coordinates to cells, cells to chunks and local
 * positions, and local positions to array indices. The World facade is held to the same rules as
 * the chunk functions, and the table of neighbour offsets is checked for content and order.
 */
#include "world/chunk_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "core/world.h"

namespace {

using engine::Int2;

TEST(ChunkGeometryTest, FloorDivisionPutsNegativeCellsInTheChunkBelow) {
  struct Case {
    int32_t cell, chunk, local;
  };
  const Case cases[] = {{0, 0, 0},     {15, 0, 15},    {16, 1, 0},        {-1, -1, 15},         {-16, -1, 0},
                        {-17, -2, 15}, {1000005, 62500, 5}, {-1000005, -62501, 11}, {(1 << 24) - 1, (1 << 20) - 1, 15}};
  for (const Case& c : cases) {
    EXPECT_EQ(chunk::FloorDiv(c.cell), c.chunk) << c.cell;
    EXPECT_EQ(chunk::FloorMod(c.cell), c.local) << c.cell;
    // Chunk and local part must rebuild the cell: -17 gives chunk -2 and local 15, and -2 * 16 +
    // 15 = -17.
    EXPECT_EQ(chunk::FloorDiv(c.cell) * chunk::kSizeX + chunk::FloorMod(c.cell), c.cell);
    // The world facade maps cells by the same rule.
    EXPECT_EQ(World::ChunkPositionOf(c.cell, -c.cell), Int2(c.chunk, chunk::FloorDiv(-c.cell))) << c.cell;
  }
  // Beyond 2^24 a float no longer holds every cell: a mapping through floats
  // would put the last cell of a chunk into the next one.
  const int32_t far = (1 << 24) + 15;
  // As a float, 2^24 + 15 rounds to 2^24 + 16, the first cell of the next chunk.
  EXPECT_EQ(World::ChunkPositionOf(far, -far), Int2(1 << 20, -(1 << 20) - 1));
  EXPECT_EQ(World::LocalCellOf(far, 3, -far), engine::Int3(15, 3, 1));
}

TEST(ChunkGeometryTest, ACoordinateLiesInTheCellOfItsFloor) {
  const struct {
    float coordinate;
    int32_t cell, chunk;
  } cases[] = {{-0.5f, -1, -1}, {-0.0f, 0, 0},   {0.5f, 0, 0},    {-16.0f, -16, -1}, {-16.5f, -17, -2},
               {-17.0f, -17, -2}, {15.99f, 15, 0}, {16.0f, 16, 1}, {1e12f, 1 << 30, 1 << 26},
               {-1e12f, -(1 << 30), -(1 << 26)}};
  for (const auto& c : cases) {
    // Truncation would fail here: -16.5 would become cell -16 in chunk -1, not -17 in chunk -2.
    // Values beyond the int32_t range stop at 2^30 either way.
    EXPECT_EQ(chunk::CellOf(c.coordinate), c.cell) << c.coordinate;
    EXPECT_EQ(chunk::FloorDiv(chunk::CellOf(c.coordinate)), c.chunk) << c.coordinate;
  }
  // Converting NaN to an integer is undefined in C++, so CellOf has to settle it before the cast.
  EXPECT_EQ(chunk::CellOf(std::nanf("")), -(1 << 30)) << "no coordinate: a defined cell";
}

TEST(ChunkGeometryTest, CellIndexVisitsEveryBlockOnceWithZFastest) {
  std::vector<bool> seen(chunk::kBlockCount);
  for (int x = 0; x < chunk::kSizeX; ++x)
    for (int y = 0; y < chunk::kSizeY; ++y)
      for (int z = 0; z < chunk::kSizeZ; ++z) {
        int i = chunk::CellIndex(x, y, z);
        // The range is asserted, not just expected, because the index is used on `seen` next.
        ASSERT_GE(i, 0);
        ASSERT_LT(i, chunk::kBlockCount);
        EXPECT_FALSE(seen[size_t(i)]);
        seen[size_t(i)] = true;
      }
  EXPECT_EQ(chunk::CellIndex(0, 0, 1), 1);
  EXPECT_EQ(chunk::CellIndex(0, 1, 0), chunk::kSizeZ);
  EXPECT_EQ(chunk::ColumnIndex(chunk::kSizeX - 1, chunk::kSizeZ - 1), chunk::kColumnCount - 1);
}

TEST(ChunkGeometryTest, TheSquareHoldsTheCentreThenSidesThenCornersEachOnce) {
  std::set<std::pair<int, int>> cells;
  for (Int2 o : chunk::kAround3x3) cells.insert({o.x, o.y});
  // The set drops duplicates, so nine entries mean nine different offsets.
  EXPECT_EQ(cells.size(), 9u);
  for (int dx = -1; dx <= 1; ++dx)
    for (int dz = -1; dz <= 1; ++dz) EXPECT_TRUE(cells.count({dx, dz})) << dx << " " << dz;
  // The cross is a prefix of the square, so both lists visit their shared cells in the same order.
  for (size_t i = 0; i < chunk::kCross.size(); ++i) EXPECT_EQ(chunk::kAround3x3[i], chunk::kCross[i]);
  // |x| + |y| is 1 for a side neighbour and 2 for a corner.
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(std::abs(chunk::kAround3x3[i].x) + std::abs(chunk::kAround3x3[i].y), 1);
  for (size_t i = 5; i < 9; ++i) EXPECT_EQ(std::abs(chunk::kAround3x3[i].x) + std::abs(chunk::kAround3x3[i].y), 2);
  EXPECT_EQ(chunk::kFront + chunk::kBack, Int2(0, 0));
  EXPECT_EQ(chunk::kLeft + chunk::kRight, Int2(0, 0));
}

}  // namespace
