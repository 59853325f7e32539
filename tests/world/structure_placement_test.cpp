/*
 * Checks where PlaceStructures puts caves, trees and wells, using chunks built by hand and chunks
 * from the terrain generator. All choices for a chunk come from one sequence of random draws
 * seeded by the world seed and chunk position, so the order and number of draws are part of the
 * result. ReplayTrees repeats that sequence independently for comparison, while the well tests
 * search for a position that gets a well and then alter single columns of the ground.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/log/log.h"
#include "world/block_types.h"
#include "world/chunk_data.h"
#include "world/chunk_geometry.h"
#include "world/seed_text.h"
#include "world/seeded_random.h"
#include "world/terrain_generator.h"

namespace {

using engine::Int2;
using Info = ChunkData::StructureInfo;
namespace B = BlockTypes;

// A synthetic chunk: bedrock at 0, stone up to the column's top, then `top`
// block at the given height, air above.
struct FlatChunk {
  // Starts as all air, so a column that is not built with Column stays empty.
  std::vector<uint8_t> blocks = std::vector<uint8_t>(ChunkData::kBlockCount, B::AIR);
  void Column(int x, int z, int height, uint8_t top = B::GRASS) {
    for (int y = 0; y < 256; ++y)
      blocks[chunk::CellIndex(x, y, z)] = y == 0 ? B::BEDROCK
                                          : y < height ? B::STONE
                                          : y == height ? top
                                                        : B::AIR;
  }
  static FlatChunk Grass(int height = 70) {
    FlatChunk c;
    for (int x = 0; x < 16; ++x)
      for (int z = 0; z < 16; ++z) c.Column(x, z, height);
    return c;
  }
};

TEST(StructurePlacementTest, IsSpotFreeLooksAtTheClippedSquare) {
  std::array<bool, 256> taken{};
  taken[5 * 16 + 5] = true;
  // Radius 2 around (7, 7) covers 5 to 9 on both axes and so includes the taken cell (5, 5).
  // Moving the centre to x 8 or z 8 starts the square at 6 and leaves it out.
  EXPECT_FALSE(ChunkData::IsSpotFree(taken, {7, 7}, 2));
  EXPECT_TRUE(ChunkData::IsSpotFree(taken, {8, 7}, 2));
  EXPECT_TRUE(ChunkData::IsSpotFree(taken, {5, 8}, 2));
  EXPECT_FALSE(ChunkData::IsSpotFree(taken, {3, 3}, 2));
  // Column 15 lies outside the square that is looked at (it stops at 14).
  std::array<bool, 256> edge{};
  edge[15 * 16 + 15] = true;
  EXPECT_TRUE(ChunkData::IsSpotFree(edge, {13, 13}, 2));
  edge[14 * 16 + 0] = true;
  // The square around (13, 1) is cut to x 11 to 14 and z 0 to 3, so the taken cell (14, 0) still
  // counts: 14 and 0 are inside the limits.
  EXPECT_FALSE(ChunkData::IsSpotFree(edge, {13, 1}, 2));
}

// A straightforward replay of the draw order over a chunk where only some
// columns have grass: a successful tree draw on a column without grass takes
// the spot and draws no seed.
std::vector<Info> ReplayTrees(int32_t worldSeed, Int2 p, const FlatChunk& c, int grassY) {
  SeededRandom r(SeedText::ChunkSeed(worldSeed, p));
  std::vector<Info> out;
  // The cave draw is taken for every chunk, but the cave's own seed is drawn only when the cave is
  // placed. Drawing it in both cases would shift the trees that follow.
  if (r.Next() < ChunkData::STRUCTURE_CHANCE_CAVE_ENTRANCE)
    out.push_back({{0, grassY + 6, 0}, StructureType::CAVE_ENTRANCE, r.Next()});
  std::array<bool, 256> taken{};
  for (int z = 2; z <= 13; ++z)
    for (int x = 2; x <= 13; ++x)
      if (r.Next() < ChunkData::STRUCTURE_CHANCE_TREE && ChunkData::IsSpotFree(taken, {x, z}, 2)) {
        // Marked before the grass check, so a column without grass still keeps other trees away.
        taken[x * 16 + z] = true;
        if (c.blocks[chunk::CellIndex(x, grassY, z)] == B::GRASS)
          out.push_back({{x, grassY + 1, z}, StructureType::OAK_TREE, r.Next()});
      }
  return out;
}

TEST(StructurePlacementTest, TreeDrawOnColumnWithoutGrassTakesTheSpot) {
  // Odd x columns have a stone top.
  FlatChunk c = FlatChunk::Grass();
  for (int x = 1; x < 16; x += 2)
    for (int z = 0; z < 16; ++z) c.Column(x, z, 70, B::STONE);
  int withTrees = 0;
  for (int i = 0; i < 400; ++i) {
    // Covers 20 by 20 chunk positions, from (-10, -10) at i 0 to (9, 9) at i 399.
    Int2 p{i % 20 - 10, i / 20 - 10};
    auto placed = ChunkData::PlaceStructures(4242, p, c.blocks.data());
    std::vector<Info> withoutWell;
    // The replay does not model wells. They can be dropped because a well comes last and cannot
    // affect the entries before it.
    for (const Info& s : placed)
      if (s.type != StructureType::WELL) withoutWell.push_back(s);
    ASSERT_EQ(withoutWell, ReplayTrees(4242, p, c, 70)) << p.ToString();
    for (const Info& s : withoutWell) {
      if (s.type == StructureType::OAK_TREE) {
        EXPECT_EQ(s.position.x % 2, 0);
        ++withTrees;
      }
    }
  }
  // Without enough trees, the checks inside the loop would pass while proving little.
  EXPECT_GT(withTrees, 100);
}

TEST(StructurePlacementTest, OrderIsCaveThenTreesThenWellAndRepeats) {
  TerrainGenerator g(12345);
  std::vector<uint8_t> blocks(ChunkData::kBlockCount);
  int caves = 0;
  for (int cx = -4; cx < 4; ++cx) {
    for (int cz = -4; cz < 4; ++cz) {
      g.GenerateBlocks({cx, cz}, blocks.data());
      auto a = ChunkData::PlaceStructures(12345, {cx, cz}, blocks.data());
      EXPECT_EQ(a, ChunkData::PlaceStructures(12345, {cx, cz}, blocks.data()));
      // Below the lowest possible key, so the first tree passes the comparison.
      int lastKey = -1;
      for (size_t i = 0; i < a.size(); ++i) {
        const Info& s = a[i];
        if (s.type == StructureType::CAVE_ENTRANCE) {
          EXPECT_EQ(i, 0u);
          EXPECT_EQ(s.position.x, 0);
          EXPECT_EQ(s.position.z, 0);
          ++caves;
        } else if (s.type == StructureType::OAK_TREE) {
          // Grows along x within a row and then by z, for example (13, 2) gives 45 and (2, 3)
          // gives 50.
          int key = s.position.z * 16 + s.position.x;
          EXPECT_GT(key, lastKey) << "trees in z, then x order";
          lastKey = key;
          EXPECT_GE(s.position.x, 2);
          EXPECT_LE(s.position.x, 13);
          // A tree's position is the cell above the grass, hence the y - 1.
          EXPECT_EQ(blocks[chunk::CellIndex(s.position.x, s.position.y - 1, s.position.z)],
                    B::GRASS);
        } else {
          // Only a well is left at this point, and it has to be the last entry.
          EXPECT_EQ(i, a.size() - 1);
        }
      }
    }
  }
  EXPECT_GT(caves, 0);
}

// Looking at the last entry is enough because a well is placed after everything else. The empty
// check must come first, as back() needs an element.
bool HasWell(int32_t seed, Int2 p, const FlatChunk& c) {
  auto placed = ChunkData::PlaceStructures(seed, p, c.blocks.data());
  return !placed.empty() && placed.back().type == StructureType::WELL;
}

// Finds a chunk position whose draws place a well on flat grass.
Int2 FindWellPosition(int32_t seed, const FlatChunk& c) {
  for (int i = 0; i < 40000; ++i) {
    // Walks 200 by 200 positions from (-100, -100), x fastest, and stops at the first match.
    Int2 p{i % 200 - 100, i / 200 - 100};
    if (HasWell(seed, p, c)) return p;
  }
  ADD_FAILURE() << "no well found";
  // ADD_FAILURE does not end the test, so the caller goes on with position (0, 0).
  return {};
}

TEST(StructurePlacementTest, WellsOnlyOnFlatGrass) {
  FlatChunk flat = FlatChunk::Grass();
  Int2 p = FindWellPosition(777, flat);
  // Capture starts after the search, so the count below covers one placement only.
  engine::LogCapture log;
  auto placed = ChunkData::PlaceStructures(777, p, flat.blocks.data());
  ASSERT_FALSE(placed.empty());
  EXPECT_EQ(placed.back().position, (engine::Int3{7, 71, 7}));
  EXPECT_EQ(log.Count("spawning well structure"), 1);

  struct Case {
    const char* what;
    int x, z, height;
    uint8_t top;
    bool well;
  };
  // The site reaches from 5 to 10 on both axes. With the ground at 70, a top at 71 is still
  // accepted, but 72 or 68 is not, and each column in the site needs grass on top.
  const Case cases[] = {
      {"one step up", 5, 10, 71, B::GRASS, true},
      {"two steps up", 5, 10, 72, B::GRASS, false},
      {"two steps down", 10, 5, 68, B::GRASS, false},
      {"stone top", 7, 8, 70, B::STONE, false},
      {"leaves top", 10, 10, 70, B::LEAVES_OAK, false},
      {"outside the site", 4, 4, 75, B::STONE, true},
  };
  for (const Case& k : cases) {
    // A fresh copy for each case, so that one altered column does not carry over to the next.
    FlatChunk c = flat;
    c.Column(k.x, k.z, k.height, k.top);
    EXPECT_EQ(HasWell(777, p, c), k.well) << k.what;
  }
}

}  // namespace
