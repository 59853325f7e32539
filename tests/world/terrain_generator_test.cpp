/*
 * Checks the terrain generator in two ways: its batched block path must equal the reference path
 * cell for cell, and the blocks must obey the layering rules of a column. Small helpers each
 * generate one whole chunk into a new buffer. The comparison tests run both helpers over lists of
 * seeds and chunks, while the column test passes batched output to a checker that also adds up
 * what it finds. Nothing is shared between tests, so they can run in any order.
 */
#include "world/terrain_generator.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "world/block_types.h"
#include "world/chunk_data.h"
#include "world/chunk_geometry.h"

namespace {

using engine::Int2;
namespace B = BlockTypes;

// The buffer starts as 0x77 rather than zero, so a cell the generator fails to write keeps a
// filler instead of looking like a plausible zero.
std::vector<uint8_t> Fast(const TerrainGenerator& g, Int2 p) {
  std::vector<uint8_t> blocks(ChunkData::kBlockCount, 0x77);
  g.GenerateBlocks(p, blocks.data());
  return blocks;
}

std::vector<uint8_t> Reference(const TerrainGenerator& g, Int2 p) {
  std::vector<uint8_t> blocks(ChunkData::kBlockCount, 0x77);
  g.GenerateBlocksReference(p, blocks.data());
  return blocks;
}

// Every block of the batched path against the straightforward one, for each
// seed and chunk.
void ExpectFastMatchesReference(std::initializer_list<int32_t> seeds,
                                std::initializer_list<Int2> positions) {
  for (int32_t seed : seeds) {
    TerrainGenerator g(seed);
    for (Int2 p : positions) {
      // ASSERT_EQ returns from this helper at the first differing cell, so one mismatch gives one
      // message and skips the remaining chunks and seeds.
      auto fast = Fast(g, p), ref = Reference(g, p);
      for (int i = 0; i < ChunkData::kBlockCount; ++i)
        ASSERT_EQ(fast[i], ref[i]) << "seed " << seed << " chunk " << p.ToString() << " cell "
                                   << i;
    }
  }
}

// 72 chunks over four seeds (zero included), both signs of both axes.
TEST(TerrainGeneratorTest, FastPathMatchesReferenceEverywhere) {
  ExpectFastMatchesReference(
      {0, 12345, -5, 2147483647},
      {Int2{0, 0}, Int2{-1, 2}, Int2{3, -4}, Int2{-7, -9}, Int2{250, 31}, Int2{-1000, 1000},
       Int2{4096, -4096}, Int2{-1, -1}, Int2{17, 0}, Int2{0, -33}, Int2{123, 456}, Int2{-77, 5},
       Int2{9, 9}, Int2{-300, -2}, Int2{60000, 1}, Int2{2, -60000}, Int2{1, 1}, Int2{-2, 0}});
}

// Far out, where world x no longer fits 32 bits once offset (the samples then
// convert the coordinates another way), and right at that edge.
TEST(TerrainGeneratorTest, FastPathMatchesReferenceFarOut) {
  // Chunk 134217727 is the last whose world x fits: 16 * 134217727 + 15 = 2147483647. Chunk
  // -134217728 starts exactly at -2147483648, and the chunks at 140000000 either way lie wholly
  // outside.
  ExpectFastMatchesReference({12345, -77},
                             {Int2{134217727, 0}, Int2{134212727, -5}, Int2{140000000, 3},
                              Int2{-140000000, -7}, Int2{-134217728, 12}});
}

// Running totals over many chunks: CheckColumns only adds to them, so the caller can ask whether a
// feature occurs anywhere in an area.
struct ColumnStats {
  int surfaceOpened = 0;
  int gold = 0, diamond = 0, iron = 0, coal = 0;
};

// Checks the column rules of one chunk and counts what it found.
void CheckColumns(const TerrainGenerator& g, Int2 p, const std::vector<uint8_t>& blocks,
                  ColumnStats& stats) {
  for (int x = 0; x < 16; ++x) {
    for (int z = 0; z < 16; ++z) {
      // Widened before the addition so far chunks cannot overflow. The chunk's y is the world's z:
      // chunk -6 with x = 15 gives wx = -81.
      int64_t wx = 16 * int64_t(p.x) + x, wz = 16 * int64_t(p.y) + z;
      int height = g.Height(wx, wz), bedrockTop = g.BedrockTop(wx, wz);
      ASSERT_GE(height, 64);
      ASSERT_LE(height, 80);
      ASSERT_GE(bedrockTop, 1);
      ASSERT_LE(bedrockTop, 4);
      for (int y = 0; y < 256; ++y) {
        uint8_t b = blocks[chunk::CellIndex(x, y, z)];
        // An equality of two conditions, so it checks both directions: with bedrockTop 3, cells 0
        // to 2 must be bedrock and no cell above may be.
        EXPECT_EQ(b == B::BEDROCK, y < bedrockTop) << wx << "," << wz << " y " << y;
        if (y > height) {
          EXPECT_EQ(b, B::AIR);
        } else if (y == height) {
          EXPECT_TRUE(b == B::GRASS || b == B::AIR) << int(b);
          if (b == B::AIR) ++stats.surfaceOpened;
        } else if (y >= height - 4) {
          // With height 70, y 70 is grass, 66 to 69 are dirt, and stone and ores start at 65. Air
          // is accepted in each layer because caves may cut through it.
          EXPECT_TRUE(b == B::DIRT || b == B::AIR) << int(b);
        } else if (y >= bedrockTop) {
          EXPECT_TRUE(b == B::AIR || b == B::STONE || b == B::COAL || b == B::IRON ||
                      b == B::GOLD || b == B::DIAMOND)
              << int(b);
        }
        if (b == B::GOLD) {
          EXPECT_LE(y, 63);
          ++stats.gold;
        }
        if (b == B::DIAMOND) {
          EXPECT_LE(y, 15);
          ++stats.diamond;
        }
        if (b == B::IRON) ++stats.iron;
        if (b == B::COAL) ++stats.coal;
        if (b == B::AIR && y <= height) {
          EXPECT_LT(y, 91) << "caves open only below y 91";
        }
      }
    }
  }
}

TEST(TerrainGeneratorTest, ColumnsFollowTheRules) {
  TerrainGenerator g(12345);
  ColumnStats stats;
  // Chunks -6 to 5 by -4 to 3 cover world x -96 to 95 and z -64 to 63, so columns on both sides of
  // zero are checked.
  for (int cx = -6; cx < 6; ++cx)
    for (int cz = -4; cz < 4; ++cz) CheckColumns(g, {cx, cz}, Fast(g, {cx, cz}), stats);
  // Over 96 chunks, caves reach the surface somewhere and every ore occurs.
  EXPECT_GT(stats.surfaceOpened, 0);
  EXPECT_GT(stats.gold, 0);
  EXPECT_GT(stats.diamond, 0);
  EXPECT_GT(stats.iron, 0);
  EXPECT_GT(stats.coal, 0);
}

TEST(TerrainGeneratorTest, SurfaceSamplesShareThePointAtTwoScales) {
  TerrainGenerator g(99);
  for (int64_t wx : {-17, 0, 5, 1000}) {
    for (int64_t wz : {-3, 0, 44}) {
      // Both values come from one noise point at different scales. A sample of 0.5 would give
      // height 72 here, and bedrock top 2 below, as 2.5 is cut to an int.
      EXPECT_EQ(g.Height(wx, wz), int(g.N2(wx, wz + 50000, 0.01f) * 16.0f + 64.0f));
      EXPECT_EQ(g.BedrockTop(wx, wz), int(g.N2(wx, wz + 50000, 1.0f) * 3.0f + 1.0f));
    }
  }
}

// Two separate generators with one seed must agree on the whole chunk, while a neighbouring seed
// or a neighbouring chunk must change at least one block.
TEST(TerrainGeneratorTest, SameSeedSameBlocksOtherSeedOtherBlocks) {
  TerrainGenerator a(777), b(777), c(778);
  EXPECT_EQ(Fast(a, {3, -8}), Fast(b, {3, -8}));
  EXPECT_NE(Fast(a, {3, -8}), Fast(c, {3, -8}));
  EXPECT_NE(Fast(a, {3, -8}), Fast(a, {4, -8}));
}

}  // namespace
