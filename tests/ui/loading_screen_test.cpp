// The loading map and its percentage: the layout fixed in world coordinates,
// halves to even, pixels that only ever turn white.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/texture.h"
#include "ui/loading_screen.h"

namespace {

using engine::Int2;

// A render distance of 16 makes a map of 16 * 16 = 256 chunks, and the percentage is the share of
// those shown. 2 chunks are 0.78 and round to 1, 32 are 12.5 and go to the even 12, and 300 stop
// at 100.
TEST(LoadingScreenTest, PercentageOfTheChunksThatEndStartup) {
  struct Case {
    size_t shown;
    int percent;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {32, 12}, {128, 50}, {256, 100}, {300, 100}};
  for (const Case& c : cases) EXPECT_EQ(LoadingScreen::Percent(c.shown, 16), c.percent) << c.shown;
  EXPECT_EQ(LoadingScreen::Percent(96, 16), 38) << "37.5 goes to the even 38";
}

// The index is (y + 7) * 16 + (x + 7), so both coordinates run from -7 to 8. Chunk {0, 1} gives 8
// * 16 + 7 = 135.
TEST(LoadingScreenTest, MapEntriesAreFixedInWorldCoordinates) {
  EXPECT_EQ(LoadingScreen::EntryIndex({0, 0}, 16), 119);  // row 7, column 7
  EXPECT_EQ(LoadingScreen::EntryIndex({-7, -7}, 16), 0);
  EXPECT_EQ(LoadingScreen::EntryIndex({8, 8}, 16), 255);
  EXPECT_EQ(LoadingScreen::EntryIndex({1, 0}, 16), 120);
  EXPECT_EQ(LoadingScreen::EntryIndex({0, 1}, 16), 135);
  // The first four miss the range by one row. The huge ones would overflow a 32-bit int when
  // multiplied by 16, so the range has to be tested before the index is formed.
  for (Int2 outside : {Int2{0, -8}, Int2{0, 9}, Int2{-7, -8}, Int2{8, 9}, Int2{1 << 30, 1 << 30}, Int2{-(1 << 30), 0}})
    EXPECT_EQ(LoadingScreen::EntryIndex(outside, 16), -1) << outside.ToString();
}

TEST(LoadingScreenTest, ShownChunksPaintWhiteAndStayWhite) {
  LoadingScreen screen;
  screen.renderDistance = 16;
  screen.Initialize();
  ASSERT_TRUE(screen.loadingTexture);
  EXPECT_EQ(screen.loadingTexture->width(), 16);
  EXPECT_EQ(screen.loadingTexture->height(), 16);
  EXPECT_EQ(screen.loadingTexture->filterMode, engine::FilterMode::Point);
  const engine::Rgba32 black{0, 0, 0, 255}, white{255, 255, 255, 255};
  for (const engine::Rgba32& p : screen.loadingTexture->pixels()) EXPECT_EQ(p, black);
  // Kept before Show, because the check is that the version moves on from here.
  const uint64_t version = screen.loadingTexture->version();
  // {0, 0} lands on pixel (7, 7), while {0, 20} is beyond row 8 and must be ignored.
  screen.Show({{0, 0}, {0, 20}});
  EXPECT_GT(screen.loadingTexture->version(), version) << "the texture is applied";
  EXPECT_EQ(screen.loadingTexture->GetPixel(7, 7), white);
  screen.Show({});  // the chunk was hidden again
  EXPECT_EQ(screen.loadingTexture->GetPixel(7, 7), white);
  // Counting over the whole map would catch a stray pixel painted at a wrong index.
  int whites = 0;
  for (const engine::Rgba32& p : screen.loadingTexture->pixels()) whites += p == white;
  EXPECT_EQ(whites, 1) << "the chunk outside the map painted nothing";
}

}  // namespace
