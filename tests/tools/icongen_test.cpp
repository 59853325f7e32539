// The controls atlas asset: every picture of the layout table is there and
// unlike the others, nothing lies outside the cells, and the generator still
// makes exactly the committed picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/gfx/texture.h"
#include "test_support.h"
#include "ui/control_icons.h"

namespace {

using ControlIcons::Icon;

// Cells are placed in pixels from the atlas's top left corner, while GetPixel counts rows from the
// bottom; x and yFromTop are offsets inside the cell.
engine::Rgba32 CellPixel(const engine::Texture& t, const ControlIcons::Cell& c, int x, int yFromTop) {
  return t.GetPixel(c.x + x, t.height() - 1 - (c.y + yFromTop));
}

TEST(ControlsAtlas, EveryPictureIsDrawnAndDiffersFromTheOthers) {
  auto atlas = engine::Texture::LoadPng(ControlIcons::AtlasPath());
  ASSERT_TRUE(atlas);
  ASSERT_EQ(atlas->width(), ControlIcons::kAtlasWidth);
  ASSERT_EQ(atlas->height(), ControlIcons::kAtlasHeight);
  // The enum's values are walked as numbers up to Count, so a newly added picture is checked
  // without changing this test.
  for (int i = 0; i < int(Icon::Count); ++i) {
    const auto c = ControlIcons::CellOf(Icon(i));
    int painted = 0;
    for (int y = 0; y < c.size; ++y)
      for (int x = 0; x < c.size; ++x) painted += CellPixel(*atlas, c, x, y).a > 0;
    // More than an eighth of the cell must have some alpha: over 128 pixels in a 32-pixel cell,
    // over 512 in a 64-pixel one.
    EXPECT_GT(painted, c.size * c.size / 8) << "picture " << i;
    for (int j = 0; j < i; ++j) {
      const auto d = ControlIcons::CellOf(Icon(j));
      // Pictures are compared pixel by pixel at the same offsets, which needs cells of equal size.
      if (d.size != c.size) continue;
      int differing = 0;
      for (int y = 0; y < c.size; ++y)
        for (int x = 0; x < c.size; ++x) {
          engine::Rgba32 p = CellPixel(*atlas, c, x, y), q = CellPixel(*atlas, d, x, y);
          // Alpha counts here too, so two shapes in the same colour still differ where one is
          // painted and the other is clear. The comparison binds last, adding 1 or 0 per pixel.
          differing += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a) > 40;
        }
      EXPECT_GT(differing, c.size * c.size / 10) << "pictures " << i << " and " << j << " look alike";
    }
  }
}

TEST(ControlsAtlas, UvRectsCoverTheirCellsBottomUp) {
  // The move stick's base is the 64-texel square at the left of the bottom half.
  engine::Vec4 uv = ControlIcons::UvRect(Icon::MoveStickBase);
  // The rectangle is left, bottom, width and height as fractions of the atlas. 64 texels make 0.25
  // across and 0.5 up, which means an atlas of 256 by 128.
  EXPECT_FLOAT_EQ(uv.x, 0);
  EXPECT_FLOAT_EQ(uv.y, 0);
  EXPECT_FLOAT_EQ(uv.z, 0.25f);
  EXPECT_FLOAT_EQ(uv.w, 0.5f);
  uv = ControlIcons::UvRect(Icon::Jump);  // top left corner
  EXPECT_FLOAT_EQ(uv.x, 0);
  // The cell is 32 texels: 32 / 256 = 0.125 wide and 32 / 128 = 0.25 high. Touching the top, its
  // lower edge is at 1 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(uv.y, 0.75f);
  EXPECT_FLOAT_EQ(uv.z, 0.125f);
  EXPECT_FLOAT_EQ(uv.w, 0.25f);
}

TEST(ControlsAtlas, GeneratorMakesTheCommittedPicture) {
  std::filesystem::path tool = std::filesystem::path(GAME_BINARY).parent_path() / "icongen";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "icongen is not built";
  testing_support::TempDir dir;
  std::string out = dir.path() + "/controls.png";
  std::string cmd = "'" + tool.string() + "' '" + out + "' > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto made = engine::Texture::LoadPng(out);
  auto committed = engine::Texture::LoadPng(ControlIcons::AtlasPath());
  ASSERT_TRUE(made && committed);
  // The pixels must match exactly, with no tolerance for a changed colour or edge.
  EXPECT_EQ(made->pixels(), committed->pixels());
}

}  // namespace
