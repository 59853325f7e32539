// What the scene layer hands the drawing backend: its cameras and renderers as plain data.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/gfx/draw_list.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/ui_batch.h"
#include "engine/scene/camera.h"
#include "engine/scene/draw_list_collector.h"
#include "engine/scene/mesh_filter.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "test_support.h"

namespace {

using testing_support::TestApp;

// Builds one object for each reason a renderer may not be drawn, beside one that is drawn, and
// sorts them by where the collector puts them: items for the shown one, kept for the rest.
TEST(DrawListCollector, EnabledCamerasAreViewsShownMeshesItemsAndOtherRenderersKept) {
  const engine::MeshRenderer *shown = nullptr, *pooled = nullptr, *meshless = nullptr, *disabled = nullptr;
  const engine::Camera* frontCamera = nullptr;
  TestApp app({{"one", [&](engine::Scene& s) {
                  auto& back = s.CreateObject("Back camera");
                  // The camera created first has the greater depth, so a list sorted by ascending
                  // depth would fail the check on views[0].
                  back.AddComponent<engine::Camera>().depth = 2;
                  back.transform().localPosition = {0, 0, 5};
                  // Placed between the two enabled cameras, so that leaving it out must close the
                  // gap: the front camera becomes views[1], not views[2].
                  s.CreateObject("Off camera").AddComponent<engine::Camera>().setEnabled(false);
                  auto& front = s.CreateObject("Front camera").AddComponent<engine::Camera>();
                  front.depth = 1;
                  front.skyMaterial = "sky";
                  frontCamera = &front;
                  auto mesh = std::make_shared<engine::Mesh>();
                  // Gives every object made here the same mesh, so the pooled and the disabled
                  // renderer are held back by their state alone and not for want of something to
                  // draw.
                  auto add = [&](const char* name) -> engine::GameObject& {
                    auto& o = s.CreateObject(name);
                    o.AddComponent<engine::MeshFilter>().mesh = mesh;
                    return o;
                  };
                  auto& a = add("Shown");
                  a.transform().localPosition = {1, 2, 3};
                  auto& renderer = a.AddComponent<engine::MeshRenderer>();
                  renderer.material = "stone";
                  shown = &renderer;
                  auto& b = add("Pooled");
                  pooled = &b.AddComponent<engine::MeshRenderer>();
                  b.SetActive(false);
                  auto& c = add("Disabled");
                  auto& off = c.AddComponent<engine::MeshRenderer>();
                  off.setEnabled(false);
                  disabled = &off;
                  auto& d = s.CreateObject("No mesh");
                  // The filter is there but its mesh is never set, which is a different case from
                  // an object with no filter.
                  d.AddComponent<engine::MeshFilter>();
                  meshless = &d.AddComponent<engine::MeshRenderer>();
                }}});
  engine::UiBatch batch;
  engine::DrawList list;
  // Set to a real batch beforehand, so the null check at the end shows that collecting clears the
  // pointer.
  list.ui = &batch;
  // Twice: a list is refilled, not added to.
  for (int pass = 0; pass < 2; ++pass) engine::CollectDrawList(app.scene(), list);

  ASSERT_EQ(list.views.size(), 2u);
  EXPECT_EQ(list.views[0].depth, 2) << "in the scene's order; the backend sorts by depth";
  EXPECT_EQ(list.views[0].position, engine::Vec3(0, 0, 5));
  // Addresses are compared, not text. The view points into the component, so the list is only good
  // while that camera lives; the same holds for an item's material below.
  EXPECT_EQ(list.views[1].skyMaterial, &frontCamera->skyMaterial) << "the camera's own name, not a copy";
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list.items[0].key, shown);
  EXPECT_EQ(list.items[0].material, &shown->material);
  // glm matrices are stored by column, so model[3] is the translation: the object's position (1,
  // 2, 3) with w 1.
  EXPECT_EQ(list.items[0].model[3], glm::vec4(1, 2, 3, 1));
  // With the count fixed at three, finding each of the three pointers leaves no room for a stray
  // or doubled entry, and the order is left open. A second pass that appended would give six.
  ASSERT_EQ(list.kept.size(), 3u);
  for (const engine::MeshRenderer* r : {pooled, disabled, meshless})
    EXPECT_NE(std::find(list.kept.begin(), list.kept.end(), r), list.kept.end());
  EXPECT_EQ(list.ui, nullptr) << "the UI is the caller's to set, after collecting";
}

}  // namespace
