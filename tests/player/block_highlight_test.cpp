/*
 * Builds a marker in a small scene, moves it onto a block and measures its mesh in world space, to
 * check that the outline encloses the block evenly.
 */
#include <gtest/gtest.h>

#include "engine/scene/mesh_filter.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "player/block_highlight.h"
#include "test_support.h"

namespace {

TEST(BlockHighlightTest, MarkerIsAnOutlineAroundTheBlock) {
  testing_support::TestApp app{{{"marker", [](engine::Scene& s) { BlockHighlight::Attach(s.CreateObject("Marker")); }}}};
  engine::GameObject* marker = app.scene().Find("Marker");
  ASSERT_NE(marker, nullptr);
  marker->transform().setPosition({3.5f, 10.5f, -1.5f});  // on block (3, 10, -2)
  auto* renderer = marker->GetComponentInChildren<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->material, "outline");
  auto& mesh = *renderer->gameObject().GetComponent<engine::MeshFilter>()->mesh;
  ASSERT_FALSE(mesh.vertices().empty());
  glm::mat4 toWorld = renderer->transform().localToWorld();
  // Inverted bounds, so the first vertex replaces both.
  engine::Vec3 mn(1e9f), mx(-1e9f);
  for (auto local : mesh.vertices()) {
    // Through the renderer's own matrix, so offsets and scale of a child object count too; the
    // result is relative to the block's centre.
    engine::Vec3 v = engine::Vec3(toWorld * engine::Vec4(local, 1)) - engine::Vec3(3.5f, 10.5f, -1.5f);
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
  }
  // Centred on the block, just outside its faces.
  for (int a = 0; a < 3; ++a) {
    // A block reaches 0.5 from its centre; lines exactly there would coincide with its faces and
    // flicker.
    EXPECT_GT(mx[a], 0.5f);
    EXPECT_LT(mx[a], 0.53f);
    EXPECT_NEAR(mn[a], -mx[a], 1e-5f);
  }
}

}  // namespace
