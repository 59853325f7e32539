// The block atlas asset: its layout, see-through pixels only on leaves, tiles
// that tell blocks apart, and that the generator still makes exactly it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/gfx/texture.h"
#include "engine/math/vec.h"
#include "test_support.h"

namespace {

// Checks the block atlas picture by reading it tile by tile, each tile 16 x 16 pixels, located
// through one shared table. The table drives the checks of transparency, of pairwise difference
// and of average colour, and a single helper turns a tile and an offset into a pixel. The last
// test instead runs the generator as a separate process and compares whole pictures.
struct Tile {
  const char* name;
  int column, row;
};
// Every tile a block uses, (column, row) with row 0 at the top.
const Tile kTiles[] = {{"grass top", 0, 0}, {"grass side", 0, 1}, {"dirt", 0, 2},        {"stone", 1, 0},
                       {"coal ore", 1, 1},  {"iron ore", 1, 2},   {"gold ore", 1, 3},    {"diamond ore", 1, 4},
                       {"bedrock", 2, 0},   {"diorite", 2, 1},    {"granite", 2, 2},     {"andesite", 2, 3},
                       {"cobblestone", 2, 4}, {"glowstone", 3, 0}, {"oak planks", 3, 1}, {"oak log end", 3, 2},
                       {"oak log side", 3, 3}, {"oak leaves", 3, 4}};

const std::string kAtlas = std::string(GAME_ASSET_DIR) + "/textures/blocks.png";

// Texture rows count from the bottom while tiles count from the top, so y is flipped. In a 128
// high atlas the top row of dirt (row 2) is 127 - 32 = 95.
engine::Rgba32 TilePixel(const engine::Texture& t, const Tile& tile, int x, int yFromTop) {
  return t.GetPixel(tile.column * 16 + x, t.height() - 1 - (tile.row * 16 + yFromTop));
}

TEST(Atlas, Is128SquareWithOpaqueTilesExceptLeavesHoles) {
  auto atlas = engine::Texture::LoadPng(kAtlas);
  ASSERT_TRUE(atlas);
  ASSERT_EQ(atlas->width(), 128);
  ASSERT_EQ(atlas->height(), 128);
  for (const Tile& tile : kTiles) {
    int clear = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (TilePixel(*atlas, tile, x, y).a < 128) ++clear;
    if (std::string(tile.name) == "oak leaves") {
      // Integer division makes the bounds 51 and 128, so 52 to 127 of the 256 pixels must have
      // alpha below 128.
      EXPECT_GT(clear, 256 / 5) << "leaves need holes to see through";
      EXPECT_LT(clear, 256 / 2) << "leaves must still read as a block";
    } else {
      EXPECT_EQ(clear, 0) << tile.name;
    }
  }
}

TEST(Atlas, EveryTileDiffersFromEveryOther) {
  auto atlas = engine::Texture::LoadPng(kAtlas);
  ASSERT_TRUE(atlas);
  for (const Tile& a : kTiles)
    for (const Tile& b : kTiles) {
      // Both references point into kTiles, so comparing addresses skips a tile against itself and
      // visits each pair once.
      if (&a >= &b) continue;
      int differing = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          engine::Rgba32 p = TilePixel(*atlas, a, x, y), q = TilePixel(*atlas, b, x, y);
          // Alpha is ignored. A grey of 100 against 108 sums to exactly 24 and does not count;
          // against 109 it sums to 27 and does.
          if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24) ++differing;
        }
      EXPECT_GT(differing, 256 / 5) << a.name << " and " << b.name << " look alike";
    }
}

TEST(Atlas, GrassReadsGreenAndDirtBrown) {
  auto atlas = engine::Texture::LoadPng(kAtlas);
  ASSERT_TRUE(atlas);
  // Averages rows rowsFrom up to but not including rowsTo, which must not be empty since n divides
  // the sums. Rows 0 to 3 give 48 pixels.
  auto mean = [&](const Tile& t, int rowsFrom, int rowsTo) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = rowsFrom; y < rowsTo; ++y)
      for (int x = 0; x < 16; ++x, ++n) {
        auto p = TilePixel(*atlas, t, x, y);
        r += p.r;
        g += p.g;
        b += p.b;
      }
    return engine::Vec3(r / n, g / n, b / n);
  };
  // The indices rely on the order of kTiles: grass top, grass side, dirt. Red, green and blue land
  // in x, y and z.
  engine::Vec3 grass = mean(kTiles[0], 0, 16), sideTop = mean(kTiles[1], 0, 3), dirt = mean(kTiles[2], 0, 16);
  EXPECT_GT(grass.y, grass.x * 1.3f);
  EXPECT_GT(sideTop.y, sideTop.x * 1.3f) << "the side shows the grass edge at its top";
  EXPECT_GT(dirt.x, dirt.y);
  EXPECT_GT(dirt.y, dirt.z);
}

TEST(Atlas, GeneratorMakesTheCommittedPicture) {
  std::filesystem::path tool = std::filesystem::path(GAME_BINARY).parent_path() / "atlasgen";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "atlasgen is not built";
  testing_support::TempDir dir;
  std::string out = dir.path() + "/atlas.png";
  std::string cmd = "'" + tool.string() + "' '" + out + "' > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto made = engine::Texture::LoadPng(out);
  auto committed = engine::Texture::LoadPng(kAtlas);
  ASSERT_TRUE(made && committed);
  // Decoded pixels are compared, not file bytes, so a different PNG compression of the same
  // picture still passes.
  EXPECT_EQ(made->pixels(), committed->pixels());
}

}  // namespace
