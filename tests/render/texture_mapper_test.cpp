/*
 * Checks the table that gives each block type its atlas tiles and tint. Tests that need the table
 * build their own TextureMapper and read entries through Get, comparing mostly the top-left corner
 * of each face, since a separate test pins how the other three corners derive from it. The last
 * tests cover tint conversion and the step from tile corners to texture coordinates.
 */
#include "render/texture_mapper.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "world/block_types.h"

namespace {

using engine::Vec2;

TEST(TextureMapperTest, HasSixteenEntriesAndNoneForAir) {
  TextureMapper mapper;
  EXPECT_EQ(mapper.map.size(), 16u);
  EXPECT_EQ(mapper.map.count(BlockTypes::AIR), 0u);
  EXPECT_THROW(mapper.Get(BlockTypes::AIR), std::out_of_range);
  for (uint8_t t : BlockTypes::ALL) {
    if (t != BlockTypes::AIR) {
      // The cast makes a failure print the type's number; a uint8_t would stream as a character.
      EXPECT_EQ(mapper.map.count(t), 1u) << int(t);
    }
  }
}

// Tile y grows downwards, so the bottom corners have the larger y: 5 against 4 here.
TEST(TextureMapperTest, FaceCornersFollowFromTopLeft) {
  Face f(Vec2(3, 4));
  EXPECT_EQ(f.tl, Vec2(3, 4));
  EXPECT_EQ(f.tr, Vec2(4, 4));
  EXPECT_EQ(f.bl, Vec2(3, 5));
  EXPECT_EQ(f.br, Vec2(4, 5));
}

TEST(TextureMapperTest, GrassHasThreeTilesAndItsBottomIsDirt) {
  TextureMapper mapper;
  const TextureMap& grass = mapper.Get(BlockTypes::GRASS);
  const TextureMap& dirt = mapper.Get(BlockTypes::DIRT);
  EXPECT_EQ(grass.top.tl, Vec2(0, 0));
  for (const Face* side : {&grass.front, &grass.back, &grass.left, &grass.right}) EXPECT_EQ(side->tl, Vec2(0, 1));
  EXPECT_EQ(grass.bottom.tl, Vec2(0, 2));
  // Dirt is compared with the grass bottom, already pinned to (0, 2), so all six dirt faces must
  // be that tile too.
  for (const Face* f : {&dirt.front, &dirt.back, &dirt.left, &dirt.right, &dirt.top, &dirt.bottom})
    EXPECT_EQ(f->tl, grass.bottom.tl);
}

// One expected top-left tile serves all four sides; top and bottom are separate because LOG_OAK
// differs there.
struct TileCase {
  uint8_t type;
  Vec2 sides, top, bottom;
};

TEST(TextureMapperTest, EveryTypeUsesItsTiles) {
  using namespace BlockTypes;
  // GRASS and DIRT are left out because the test above covers them.
  const TileCase cases[] = {
      {BEDROCK, {2, 0}, {2, 0}, {2, 0}},      {STONE, {1, 0}, {1, 0}, {1, 0}},
      {COBBLESTONE, {2, 4}, {2, 4}, {2, 4}},  {COAL, {1, 1}, {1, 1}, {1, 1}},
      {IRON, {1, 2}, {1, 2}, {1, 2}},         {GOLD, {1, 3}, {1, 3}, {1, 3}},
      {DIAMOND, {1, 4}, {1, 4}, {1, 4}},      {LOG_OAK, {3, 3}, {3, 2}, {3, 2}},
      {PLANKS_OAK, {3, 1}, {3, 1}, {3, 1}},   {GLOWSTONE, {3, 0}, {3, 0}, {3, 0}},
      {DIORITE, {2, 1}, {2, 1}, {2, 1}},      {GRANITE, {2, 2}, {2, 2}, {2, 2}},
      {ANDESITE, {2, 3}, {2, 3}, {2, 3}},     {LEAVES_OAK, {3, 4}, {3, 4}, {3, 4}},
  };
  TextureMapper mapper;
  for (const TileCase& c : cases) {
    const TextureMap& m = mapper.Get(c.type);
    for (const Face* side : {&m.front, &m.back, &m.left, &m.right}) EXPECT_EQ(side->tl, c.sides) << int(c.type);
    EXPECT_EQ(m.top.tl, c.top) << int(c.type);
    EXPECT_EQ(m.bottom.tl, c.bottom) << int(c.type);
  }
}

TEST(TextureMapperTest, TintsConvertToBytes) {
  TextureMapper mapper;
  EXPECT_EQ(mapper.Get(BlockTypes::LEAVES_OAK).defaultColor, (engine::Rgba32{168, 255, 68, 255}));
  EXPECT_EQ(mapper.Get(BlockTypes::STONE).defaultColor, (engine::Rgba32{255, 255, 255, 255}));
}

TEST(TextureMapperTest, ColourChannelsClampAndRoundHalvesToEven) {
  Face f(Vec2(0, 0));
  // The last four arguments are red, green, blue and alpha: 0.5 * 255 = 127.5 becomes 128, while
  // -0.2 and 1.7 clamp to 0 and 255.
  TextureMap m(f, f, f, f, f, f, 0.5f, -0.2f, 1.7f, 1.0f);
  EXPECT_EQ(m.defaultColor.r, 128);
  EXPECT_EQ(m.defaultColor.g, 0);
  EXPECT_EQ(m.defaultColor.b, 255);
  EXPECT_EQ(m.defaultColor.a, 255);
}

TEST(TextureMapperTest, HotbarRectangleOfStoneStartsAtItsBottomLeftCorner) {
  TextureMapper mapper;
  Vec2 bl = mapper.Get(BlockTypes::STONE).front.bl;
  // Stone's tile is (1, 0), so its bottom-left corner is (1, 1). Over 8 tiles that gives x = 1/8,
  // and y is flipped to count from the bottom: 1 - 1/8.
  EXPECT_FLOAT_EQ(bl.x / 8, 0.125f);
  EXPECT_FLOAT_EQ(1 - bl.y / 8, 0.875f);
}

}  // namespace
