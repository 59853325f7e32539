/*
 * Checks the outline mesh of the block highlight by its counts, its bounds and how close its
 * vertices lie to the cube's edges.
 */
#include <gtest/gtest.h>

#include "player/block_highlight.h"

namespace {

TEST(BlockHighlightTest, OutlineIsTwelveThinEdgesAroundTheCube) {
  auto mesh = BlockHighlight::BuildOutlineMesh(1.0f, 0.02f);
  // Twelve boxes: 12 x 8 corners, 12 x 36 indices.
  ASSERT_EQ(mesh->vertices().size(), 96u);
  ASSERT_EQ(mesh->triangles().size(), 432u);
  engine::Vec3 mn(1e9f), mx(-1e9f);
  int nearCentre = 0;
  for (auto v : mesh->vertices()) {
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
    // Every vertex lies near an edge: at least two coordinates close to +-0.5.
    int onFace = 0;
    for (int a = 0; a < 3; ++a) onFace += std::abs(std::abs(v[a]) - 0.5f) <= 0.0101f;
    if (onFace < 2) ++nearCentre;
  }
  EXPECT_EQ(nearCentre, 0);
  // Half the cube plus half the thickness: 0.5 + 0.02 / 2.
  EXPECT_NEAR(mn.x, -0.51f, 1e-5f);
  EXPECT_NEAR(mx.y, 0.51f, 1e-5f);
  for (int32_t i : mesh->triangles()) EXPECT_LT(size_t(i), mesh->vertices().size());
}

}  // namespace
