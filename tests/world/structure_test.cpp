/*
 * Checks the change lists that Structure::Generate returns for each structure type. Offsets are
 * relative to the structure's position, and the order inside a list matters because a later change
 * to the same cell wins. The well is one shared list whatever the seed, while trees and caves are
 * built from the seed on each call. For those, the tests repeat the first random draws to learn
 * which shape to expect.
 */
#include "world/structure.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/log/log.h"
#include "world/block_types.h"
#include "world/seeded_random.h"

namespace {

namespace B = BlockTypes;
using Change = Structure::Change;
using Type = Structure::Type;

class StructureTest : public ::testing::Test {
 protected:
  void SetUp() override { Structure::Initialize(); }
};

TEST_F(StructureTest, InitializeLogsEveryTypeInOrder) {
  engine::LogCapture log;
  Structure::Initialize();
  std::vector<std::string> want = {"Generating structure type: OAK_TREE",
                                   "Generating structure type: WELL",
                                   "Generating structure type: CAVE_ENTRANCE"};
  EXPECT_EQ(log.Texts(), want);
}

TEST_F(StructureTest, OverwritesEverything) {
  EXPECT_FALSE(Structure::OverwritesEverything(Type::OAK_TREE));
  EXPECT_TRUE(Structure::OverwritesEverything(Type::WELL));
  EXPECT_TRUE(Structure::OverwritesEverything(Type::CAVE_ENTRANCE));
}

TEST_F(StructureTest, WellIsTheSharedTemplateOf140Changes) {
  auto a = Structure::Generate(Type::WELL, 1);
  auto b = Structure::Generate(Type::WELL, -999);
  ASSERT_EQ(a->size(), 140u);
  // The same pointer for two different seeds shows that the well ignores its seed and is not
  // copied per call.
  EXPECT_EQ(a.get(), b.get());
  // Group boundaries: platform, rim, roof, posts, shaft.
  EXPECT_EQ((*a)[0], (Change{-2, -1, -2, B::COBBLESTONE}));
  EXPECT_EQ((*a)[35], (Change{3, -1, 3, B::COBBLESTONE}));
  EXPECT_EQ((*a)[36], (Change{-1, 0, -1, B::COBBLESTONE}));
  EXPECT_EQ((*a)[52], (Change{-1, 3, -1, B::PLANKS_OAK}));
  EXPECT_EQ((*a)[68], (Change{-1, 1, -1, B::PLANKS_OAK}));
  EXPECT_EQ((*a)[75], (Change{2, 2, 2, B::PLANKS_OAK}));
  // The groups add up as 36 + 16 + 16 + 8 + 64 = 140. The shaft has to come last because it cuts
  // through the platform, whose cobblestone would otherwise fill it again.
  EXPECT_EQ((*a)[76], (Change{0, 0, 0, B::AIR}));
  EXPECT_EQ((*a)[139], (Change{1, -15, 1, B::AIR}));
}

// Replays the tree's draws to find seeds with the rare shapes.
struct TreeShape {
  bool singleLog;
  int h;
};
// Must make the same draws in the same order as the tree code, or the expected shapes no longer
// match the seeds.
TreeShape ShapeOf(int32_t seed) {
  SeededRandom r(seed);
  if (r.Next(100) == 0) return {true, 0};
  // The upper bound is excluded, so usual heights are 4, 5 and 6. This draw is used up even when
  // the next one replaces the height with 10.
  int h = r.Next(4, 7);
  if (r.Next(100) == 0) h = 10;
  return {false, h};
}

TEST_F(StructureTest, TreesStartWithDirtAndHaveTheirTrunk) {
  bool sawSingle = false, sawTall = false;
  // Each rare shape has a chance of about 1 in 100, so 3000 seeds give about 30 of each, enough
  // for both flags to be set.
  for (int32_t seed = 0; seed < 3000; ++seed) {
    auto tree = Structure::Generate(Type::OAK_TREE, seed);
    ASSERT_FALSE(tree->empty());
    ASSERT_EQ(tree->front(), (Change{0, -1, 0, B::DIRT}));
    TreeShape shape = ShapeOf(seed);
    if (shape.singleLog) {
      sawSingle = true;
      ASSERT_EQ(tree->size(), 2u);
      EXPECT_EQ((*tree)[1], (Change{0, 0, 0, B::LOG_OAK}));
      continue;
    }
    int h = shape.h;
    for (int k = 0; k < h; ++k) ASSERT_EQ((*tree)[1 + k], (Change{0, k, 0, B::LOG_OAK}));
    // The dirt is entry 0 and the logs are entries 1 to h, so the leaf on top of the trunk is
    // entry h + 1.
    ASSERT_EQ((*tree)[1 + h], (Change{0, h, 0, B::LEAVES_OAK}));
    // Fixed leaves: 16 of the plus layers and 32 of the two wide layers; up to
    // 4 + 8 more by chance.
    size_t fixed = 1 + h + 1 + 16 + 32;
    EXPECT_GE(tree->size(), fixed);
    EXPECT_LE(tree->size(), fixed + 12);
    for (size_t i = 1 + h; i < tree->size(); ++i) {
      const Change& c = (*tree)[i];
      EXPECT_EQ(c.b, B::LEAVES_OAK);
      EXPECT_LE(std::abs(c.x), 2);
      EXPECT_LE(std::abs(c.z), 2);
      // The crown hangs from the trunk's top: leaves of a tree with h 5 lie at offsets 2 to 5.
      EXPECT_GE(c.y, h - 3);
      EXPECT_LE(c.y, h);
    }
    if (h == 10) {
      sawTall = true;
      EXPECT_EQ((*tree)[11], (Change{0, 10, 0, B::LEAVES_OAK}));
    }
  }
  EXPECT_TRUE(sawSingle);
  EXPECT_TRUE(sawTall);
}

TEST_F(StructureTest, CaveEntranceIsOrderedAirInItsBox) {
  for (int32_t seed : {0, 1, 2, 77, -5000, 123456}) {
    auto cave = Structure::Generate(Type::CAVE_ENTRANCE, seed);
    ASSERT_GT(cave->size(), 50u);
    std::set<std::tuple<int, int, int>> seen;
    // Tuples compare z first and z is at least 0, so the first cell passes although its y is
    // negative.
    std::tuple<int, int, int> last{-1, -1, -1};
    for (const Change& c : *cave) {
      EXPECT_EQ(c.b, B::AIR);
      EXPECT_GE(c.x, 0);
      EXPECT_LE(c.x, 15);
      EXPECT_GE(c.z, 0);
      EXPECT_LE(c.z, 15);
      // The cave is laid out in 48 layers, 0 to 47, and shifted down by 48, so its top layer is at
      // offset -1.
      EXPECT_GE(c.y, -48);
      EXPECT_LE(c.y, -1);
      std::tuple<int, int, int> key{c.z, c.y, c.x};
      EXPECT_LT(last, key) << "z, then y, then x order without duplicates";
      last = key;
      seen.insert(key);
    }
    EXPECT_EQ(seen.size(), cave->size());
  }
}

TEST_F(StructureTest, CaveEntranceStartsAtTheFirstControlPoint) {
  // The first point is at y 44 (offset -4) with radius 2: its centre cell is
  // carved, and the tunnel never rises above 44 + 2.
  for (int32_t seed : {3, 4, 5}) {
    SeededRandom r(seed);
    // The result is not needed, but the draw must be taken so that the next two give the point's x
    // and z.
    r.Next(5, 11);
    // The two draws run left to right, x before z; swapping them would look for the wrong cell.
    int px = r.Next(2, 13), pz = r.Next(2, 13);
    auto cave = Structure::Generate(Type::CAVE_ENTRANCE, seed);
    bool centre = false;
    for (const Change& c : *cave) {
      if (c.x == px && c.y == 44 - 48 && c.z == pz) centre = true;
      EXPECT_LE(c.y, 46 - 48);
    }
    EXPECT_TRUE(centre) << seed;
  }
}

TEST_F(StructureTest, SameSeedSameListOtherSeedOtherList) {
  for (Type t : {Type::OAK_TREE, Type::CAVE_ENTRANCE}) {
    EXPECT_EQ(*Structure::Generate(t, 42), *Structure::Generate(t, 42));
    // Both lists are alive during the comparison, so different addresses prove that each call
    // built its own.
    EXPECT_NE(Structure::Generate(t, 42).get(), Structure::Generate(t, 42).get());
    int differ = 0;
    for (int32_t s = 0; s < 10; ++s)
      if (*Structure::Generate(t, s) != *Structure::Generate(t, s + 1000)) ++differ;
    // Two seeds may give equal lists, such as two single-log trees, so up to two of the ten pairs
    // may match.
    EXPECT_GE(differ, 8);
  }
}

}  // namespace
