// The scene's index of cameras, renderers and one-per-scene components: what
// per-frame code reads instead of searching the objects.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/runtime.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/mesh.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/camera.h"
#include "engine/scene/draw_list_collector.h"
#include "engine/scene/mesh_filter.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "test_support.h"

namespace {

using testing_support::TestApp;

// A scene with a "Main Camera" at `z`, a box one unit ahead of it and the
// physics world on its own object.
engine::SceneEntry CameraScene(const char* name, float z) {
  // The builder is kept in the returned entry and runs when the scene is built, after this call
  // has ended, so it holds z by value; a reference would dangle.
  return {name, [z](engine::Scene& s) {
            s.CreateObject("Physics").AddComponent<engine::PhysicsWorld>();
            auto& eye = s.CreateObject("Main Camera");
            eye.transform().localPosition = {0, 0, z};
            eye.AddComponent<engine::Camera>();
            auto& box = s.CreateObject("Box");
            box.transform().localPosition = {0, 0, z + 2};
            box.AddComponent<engine::BoxCollider>();
          }};
}

// Casts from z along +z with a reach of 5. The box two units ahead is well within it, while a box
// of the scene 100 units away is far beyond it, so a hit tells which scene's colliders answered.
bool HitsAhead(const engine::Scene& scene, float z) {
  engine::RaycastHit hit;
  return engine::Physics::Raycast(scene, {0, 0, z}, {0, 0, 1}, hit, 5);
}

// Loads scenes 1, 0, 1, 0, so each is entered twice and must be found afresh on the second visit
// too. The scene is fetched again after every load and frame; a reference from the previous round
// must not be reused.
TEST(ComponentIndex, ASceneSwitchAndBackFindsEachScenesOwnCameraAndWorld) {
  TestApp app({CameraScene("near", 0), CameraScene("far", 100)});
  for (int pass = 0; pass < 2; ++pass) {
    for (int index : {1, 0}) {
      ASSERT_TRUE(app.runtime().scenes().LoadScene(index));
      app.Frame();
      const engine::Scene& scene = app.scene();
      const float z = index == 0 ? 0 : 100;
      ASSERT_NE(scene.mainCamera(), nullptr);
      // A non-null camera could still belong to the other scene, so its owner is compared by
      // address; the world below is checked the same way.
      EXPECT_EQ(&scene.mainCamera()->gameObject().scene(), &scene);
      EXPECT_EQ(scene.mainCamera()->transform().position().z, z);
      ASSERT_NE(scene.Unique<engine::PhysicsWorld>(), nullptr);
      EXPECT_EQ(&scene.Unique<engine::PhysicsWorld>()->gameObject().scene(), &scene);
      EXPECT_EQ(scene.index().cameras().size(), 1u) << "the old scene's camera went with it";
      EXPECT_TRUE(HitsAhead(scene, z));
      // In "near" z is 0, so this ray starts at 100, where it would meet the box at 102 if the
      // colliders of "far" were still consulted. In "far" it starts at 0 and looks for the box at
      // 2.
      EXPECT_FALSE(HitsAhead(scene, 100 - z)) << "no collider of the other scene";
    }
  }
}

// Follows the index through a deferred destruction and then through a deactivation, which needs no
// frame to show.
TEST(ComponentIndex, DestroyedComponentsLeaveAtTheFramesEnd) {
  TestApp app({{"one", [](engine::Scene& s) {
                  s.CreateObject("Physics").AddComponent<engine::PhysicsWorld>();
                  // The named camera has the greatest depth of the three, so a choice by depth
                  // alone, lowest first, could not return it by chance.
                  s.CreateObject("Main Camera").AddComponent<engine::Camera>().depth = 5;
                  s.CreateObject("Second").AddComponent<engine::Camera>().depth = 1;
                  s.CreateObject("Third").AddComponent<engine::Camera>().depth = 3;
                  auto& box = s.CreateObject("Box");
                  box.transform().localPosition = {0, 0, 2};
                  box.AddComponent<engine::BoxCollider>();
                }}});
  engine::Scene& scene = app.scene();
  EXPECT_EQ(scene.mainCamera()->depth, 5) << "the named camera before any depth";
  // Camera and world go together, and one frame then takes both out of the index. The box stays,
  // so the ray further down still has something to hit.
  scene.Destroy(*scene.Find("Main Camera"));
  scene.Destroy(*scene.Find("Physics"));
  app.Frame();
  ASSERT_NE(scene.mainCamera(), nullptr);
  EXPECT_EQ(scene.mainCamera()->depth, 1) << "then the enabled camera of lowest depth";
  EXPECT_EQ(scene.index().cameras().size(), 2u);
  EXPECT_EQ(scene.Unique<engine::PhysicsWorld>(), nullptr);
  EXPECT_TRUE(HitsAhead(scene, 0)) << "without a world the query scans the scene";
  // No frame runs before the next check: the camera of depth 1 must be passed over at once,
  // leaving the one of depth 3.
  scene.Find("Second")->SetActive(false);
  EXPECT_EQ(scene.mainCamera()->depth, 3);
}

// The renderers are created in the order first, template, copy, late, but their objects stand as
// first, template, "Later", copy. The draw list has to follow the second order, which is why late
// is expected before the copy.
TEST(ComponentIndex, RenderersKeepTheScenesOrderAndFindAFilterAddedLater) {
  // The builder writes these through references, so they are declared before the app and outlive
  // it.
  const engine::MeshRenderer *first = nullptr, *late = nullptr;
  const engine::GameObject* templateObject = nullptr;
  auto mesh = std::make_shared<engine::Mesh>();
  TestApp app({{"one", [&](engine::Scene& s) {
                  auto& a = s.CreateObject("Filter after renderer");
                  first = &a.AddComponent<engine::MeshRenderer>();
                  a.AddComponent<engine::MeshFilter>().mesh = mesh;
                  auto& t = s.CreateObject("Template");
                  t.AddComponent<engine::MeshFilter>().mesh = mesh;
                  t.AddComponent<engine::MeshRenderer>();
                  // An inactive object's renderer is not drawn but must still be reported as kept,
                  // which the check on list.kept relies on.
                  t.SetActive(false);
                  templateObject = &t;
                  s.CreateObject("Later");
                }}});
  engine::Scene& scene = app.scene();
  engine::GameObject& copy = scene.Instantiate(*templateObject);
  copy.GetComponent<engine::MeshFilter>()->mesh = mesh;  // a copy's filter starts empty
  // The template was inactive when copied; the copy has to be active to count among the drawn
  // items.
  copy.SetActive(true);
  // A renderer added to an older object goes before the copy's, as the
  // objects stand in the scene.
  engine::GameObject& older = *scene.Find("Later");
  older.AddComponent<engine::MeshFilter>().mesh = mesh;
  late = &older.AddComponent<engine::MeshRenderer>();

  engine::DrawList list;
  engine::CollectDrawList(scene, list);
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.items[0].key, first);
  EXPECT_EQ(list.items[1].key, late);
  EXPECT_EQ(list.items[2].key, copy.GetComponent<engine::MeshRenderer>());
  ASSERT_EQ(list.kept.size(), 1u);
  EXPECT_EQ(list.kept[0], templateObject->GetComponent<engine::MeshRenderer>());

  scene.Destroy(copy);
  engine::CollectDrawList(scene, list);
  EXPECT_EQ(list.items.size(), 2u) << "a destroyed object draws no more, even before it is freed";
  app.Frame();
  // Four renderers less the destroyed copy. The inactive template's is one of the three left, so
  // the index counts renderers whether or not they are shown.
  EXPECT_EQ(scene.index().renderers().size(), 3u);
}

}  // namespace
