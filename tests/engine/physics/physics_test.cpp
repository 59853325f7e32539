/*
 * Casts rays, sweeps boxes and steps rigid bodies through small hand-made worlds, and checks where
 * they hit, stop or are refused. A test lays a voxel floor with the fixture's helpers, edits the
 * shared cell array, then passes that array to the mesh collider again. Bodies are boxes placed by
 * their centre, and time moves by explicit steps of one fixed length. Later tests cover the
 * collider list of a physics world, the packed grid, and input that is infinite, not a number or
 * far out of range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "test_support.h"

namespace {

using engine::Vec3;
using testing_support::TestApp;

constexpr float kStep = 0.02f;

// A live, empty scene to build hand-made worlds in.
class PhysicsTest : public ::testing::Test {
 protected:
  // The scene's builder creates nothing, so whatever a ray or body meets was put there by the
  // test.
  TestApp app{{{"empty", [](engine::Scene&) {}}}};
  engine::Scene& scene() { return app.scene(); }

  // A 16 x 32 x 16 grid with its minimum corner at (-8, 0, -8): solid for y <= floorTop - 1.
  engine::MeshCollider& Ground(int floorTop, int layer = 0) {
    auto& o = scene().CreateObject("ground");
    o.setLayer(layer);
    auto& c = o.AddComponent<engine::MeshCollider>();
    // Starts from all air, so a second call drops earlier edits made with Set.
    cells.assign(16 * 32 * 16, 0);
    // z runs fastest, then y, then x, the order SetVoxels is given. With floorTop 11, layers 0 to
    // 10 are solid and the walkable face lies at y = 11.
    for (int x = 0; x < 16; ++x)
      for (int y = 0; y < floorTop; ++y)
        for (int z = 0; z < 16; ++z) cells[size_t((x * 32 + y) * 16 + z)] = 1;
    c.SetVoxels({-8, 0, -8}, 16, 32, 16, cells.data());
    return c;
  }
  // Takes world coordinates: x and z from -8 to 7, y from 0 to 31, with no check. Set(5, 11, 0, 1)
  // writes index ((13 * 32) + 11) * 16 + 8 = 6840. It changes the array alone; call SetVoxels
  // afterwards to give the collider the edit.
  void Set(int wx, int wy, int wz, uint8_t v) { cells[size_t(((wx + 8) * 32 + wy) * 16 + (wz + 8))] = v; }

  // The box is centred on position, so its bottom is 0.9 lower: a body at y = 11.9 stands on a
  // floor at 11. It sits on layer 8, apart from the ground's default layer 0.
  engine::Rigidbody& Body(Vec3 position) {
    auto& o = scene().CreateObject("body");
    o.setLayer(8);
    o.transform().localPosition = position;
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.size = {0.6f, 1.8f, 0.6f};
    return o.AddComponent<engine::Rigidbody>();
  }
  float Bottom(engine::Rigidbody& b) { return b.gameObject().GetComponent<engine::BoxCollider>()->Bounds().min.y; }

  // Shared by Ground and Set. It is empty until Ground sizes it, so Ground must run before any
  // Set.
  std::vector<uint8_t> cells;
};

TEST_F(PhysicsTest, RayOnTopFaceReportsPointAndNormal) {
  Ground(11);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(scene(), {3.4f, 20, -1.6f}, {0, -1, 0}, hit, 100));
  EXPECT_FLOAT_EQ(hit.point.x, 3.4f);
  EXPECT_EQ(hit.point.y, 11.0f);  // exactly on the face
  EXPECT_FLOAT_EQ(hit.point.z, -1.6f);
  EXPECT_EQ(hit.normal, Vec3(0, 1, 0));
  EXPECT_FLOAT_EQ(hit.distance, 9);
}

// The normal is compared only when the ray hits, so cases that miss leave it empty. The mask has
// one bit per layer: -1 takes all layers, ~1 leaves out layer 0, where the ground is.
struct RayCase {
  const char* name;
  Vec3 origin, dir;
  float maxDistance;
  int32_t mask;
  bool hits;
  Vec3 normal;
};

TEST_F(PhysicsTest, RayCasesAgainstGrid) {
  auto& g = Ground(11);
  Set(5, 11, 0, 1);  // a block on the floor, its -x face at x = 5
  g.SetVoxels({-8, 0, -8}, 16, 32, 16, cells.data());
  // The block's face is 5 units from x = 0, so a reach of 4.9 misses it. The diagonal ray drops 4
  // units to the floor and drifts to x = 1.7, z = 1.3, clear of the block. A ray starting in the
  // floor does not hit the solid it starts in, and above it is only air.
  const RayCase cases[] = {
      {"side face", {0, 11.5f, 0.5f}, {1, 0, 0}, 10, -1, true, {-1, 0, 0}},
      {"too short", {0, 11.5f, 0.5f}, {1, 0, 0}, 4.9f, -1, false, {}},
      {"layer masked out", {0, 11.5f, 0.5f}, {1, 0, 0}, 10, ~1, false, {}},
      {"unlimited from outside the grid", {-100, 11.5f, 0.5f}, {1, 0, 0}, INFINITY, -1, true, {-1, 0, 0}},
      {"diagonal down", {0.5f, 15, 0.5f}, {0.3f, -1, 0.2f}, 100, -1, true, {0, 1, 0}},
      {"pointing up into the sky", {0.5f, 15, 0.5f}, {0, 1, 0}, INFINITY, -1, false, {}},
      {"from inside the floor, out and back", {0.5f, 5, 0.5f}, {0, 1, 0}, INFINITY, -1, false, {}},
      {"from below the grid", {0.5f, -5, 0.5f}, {0, 1, 0}, INFINITY, -1, true, {0, -1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::RaycastHit hit;
    bool got = engine::Physics::Raycast(scene(), c.origin, c.dir, hit, c.maxDistance, c.mask);
    EXPECT_EQ(got, c.hits);
    if (got) {
      EXPECT_EQ(hit.normal, c.normal);
    }
  }
}

TEST_F(PhysicsTest, ARayThroughABlocksEdgeNamesThatBlock) {
  auto& g = Ground(11);
  Set(5, 11, 0, 1);  // one block on the floor, spanning x 5..6, y 11..12, z 0..1
  g.SetVoxels({-8, 0, -8}, 16, 32, 16, cells.data());
  const float d = std::sqrt(0.5f);
  // Each ray meets an edge of that block exactly, from a different side.
  const struct {
    const char* name;
    Vec3 origin, dir;
  } cases[] = {
      {"top edge, coming down from +x", {7, 13, 0.5f}, {-d, -d, 0}},
      {"top edge, coming down from -x", {4, 13, 0.5f}, {d, -d, 0}},
      {"top edge, coming down from +z", {5.5f, 13, 2}, {0, -d, -d}},
      {"side edge, along the floor from +x +z", {7, 11.5f, 2}, {-d, 0, -d}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(scene(), c.origin, c.dir, hit, 10));
    // Half a unit against the normal leads from the struck face into its block, and flooring names
    // the cell. The coordinates along the face matter too: the first ray meets the edge at x = 6,
    // y = 12, and a value of exactly 6 or 12 there would floor to the neighbour. The reported
    // point must therefore fall on the block's side of the edge.
    const Vec3 inside = hit.point - 0.5f * hit.normal;
    EXPECT_EQ(Vec3(std::floor(inside.x), std::floor(inside.y), std::floor(inside.z)), Vec3(5, 11, 0))
        << "point " << hit.point.x << " " << hit.point.y << " " << hit.point.z;
  }
}

TEST_F(PhysicsTest, RayFromInsideSolidHitsTheNextSolidAfterAir) {
  auto& g = Ground(11);
  Set(0, 14, 0, 1);
  g.SetVoxels({-8, 0, -8}, 16, 32, 16, cells.data());
  engine::RaycastHit hit;
  // The ray leaves the floor at y = 11, crosses air and meets the underside of the block at 14.
  // Leaving a solid counts as no hit.
  ASSERT_TRUE(engine::Physics::Raycast(scene(), {0.5f, 5, 0.5f}, {0, 1, 0}, hit));
  EXPECT_EQ(hit.point.y, 14.0f);
  EXPECT_EQ(hit.normal, Vec3(0, -1, 0));
}

TEST_F(PhysicsTest, RayTakesNearestColliderAndMaskSkipsLayer) {
  Ground(11);
  auto& boxObject = scene().CreateObject("box");
  boxObject.setLayer(8);
  boxObject.transform().localPosition = {0, 13, 0};
  boxObject.AddComponent<engine::BoxCollider>();
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(scene(), {0, 20, 0}, {0, -1, 0}, hit));
  EXPECT_FLOAT_EQ(hit.point.y, 13.5f);
  // -257 is ~256, all bits but bit 8, so the box's layer is skipped and the ray reaches the floor
  // beneath it.
  ASSERT_TRUE(engine::Physics::Raycast(scene(), {0, 20, 0}, {0, -1, 0}, hit, 100, -257));
  EXPECT_EQ(hit.point.y, 11.0f);
}

TEST_F(PhysicsTest, GridFollowsNewVoxels) {
  auto& g = Ground(11);
  Set(0, 10, 0, 0);
  Set(0, 9, 0, 0);
  g.SetVoxels({-8, 0, -8}, 16, 32, 16, cells.data());
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(scene(), {0.5f, 20, 0.5f}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.point.y, 9.0f);
  // One assignment from Ground and one from this test.
  EXPECT_EQ(g.assignments(), 2u);
}

TEST_F(PhysicsTest, BadGridIsClearedWithWarning) {
  auto& g = Ground(11);
  engine::LogCapture log;
  // The negative height must also drop the grid already held: the ray below would otherwise hit
  // the old floor.
  g.SetVoxels({0, 0, 0}, 16, -1, 16, cells.data());
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
  engine::RaycastHit hit;
  EXPECT_FALSE(engine::Physics::Raycast(scene(), {0.5f, 20, 0.5f}, {0, -1, 0}, hit));
}

TEST_F(PhysicsTest, BodyFallsAndRestsOnTheGround) {
  Ground(11);
  auto& b = Body({0.5f, 20, 0.5f});
  // 300 steps of 0.02 are 6 seconds, ample for a fall of 8.1 units. The second run of the same
  // length would reveal a resting body that creeps into the floor.
  for (int i = 0; i < 300; ++i) scene().StepPhysics(kStep);
  EXPECT_NEAR(Bottom(b), 11.0f, 2e-3f);
  EXPECT_EQ(b.velocity.y, 0);
  float restY = Bottom(b);
  for (int i = 0; i < 300; ++i) scene().StepPhysics(kStep);
  EXPECT_NEAR(Bottom(b), restY, 1e-4f);  // does not sink
}

TEST_F(PhysicsTest, FastBodyNeverPassesThroughAThinFloor) {
  // One layer of blocks at y = 10 with air below.
  auto& g = Ground(0);
  for (int x = -8; x < 8; ++x)
    for (int z = -8; z < 8; ++z) Set(x, 10, z, 1);
  g.SetVoxels({-8, 0, -8}, 16, 32, 16, cells.data());
  // At 5 the body moves 0.1 a step and needs about 131 of the 200 steps for the 13.1 units down to
  // the floor. At 5000 a single step would cover 100 units, far past the one-block layer, so
  // testing only the end position would miss it.
  for (float speed : {5.0f, 50.0f, 500.0f, 5000.0f}) {
    SCOPED_TRACE(speed);
    auto& b = Body({0.5f, 25, 0.5f});
    b.useGravity = false;
    b.velocity = {0, -speed, 0};
    for (int i = 0; i < 200; ++i) scene().StepPhysics(kStep);
    EXPECT_NEAR(Bottom(b), 11.0f, 2e-3f);
    // Removed before the next speed, whose body starts at the same spot and must meet the bare
    // floor.
    scene().Destroy(b.gameObject());
    scene().FlushDestroyed();
  }
}

TEST_F(PhysicsTest, BodySlidesAlongAWall) {
  auto& g = Ground(11);
  for (int z = -8; z < 8; ++z)
    for (int y = 11; y < 14; ++y) Set(3, y, z, 1);  // wall with its face at x = 3
  g.SetVoxels({-8, 0, -8}, 16, 32, 16, cells.data());
  auto& b = Body({2.0f, 11.9f, -4});
  // The velocity is set anew before each step so that the body keeps pressing on the wall. Along z
  // it can cover 100 * 4 * 0.02 = 8 units, from -4 to 4, while x stops with the box's side at 3.
  for (int i = 0; i < 100; ++i) {
    b.velocity.x = 4;
    b.velocity.z = 4;
    scene().StepPhysics(kStep);
  }
  auto bounds = b.gameObject().GetComponent<engine::BoxCollider>()->Bounds();
  EXPECT_NEAR(bounds.max.x, 3.0f, 2e-3f);  // stopped at the wall
  EXPECT_GT(b.gameObject().transform().position().z, 3.0f);  // kept going along it
}

TEST_F(PhysicsTest, ForcesApplyAtTheNextStepScaledByStepAndMass) {
  auto& b = Body({0, 100, 0});
  b.useGravity = false;
  b.setMass(2);
  // A plain force is scaled by step and mass: 10 * 0.02 / 2 = 0.1. VelocityChange ignores both and
  // adds 1 as it stands.
  b.AddForce({10, 0, 0});
  b.AddForce({0, 0, 1}, engine::ForceMode::VelocityChange);
  EXPECT_EQ(b.velocity, Vec3(0));  // not before the step
  scene().StepPhysics(kStep);
  EXPECT_FLOAT_EQ(b.velocity.x, 10 * kStep / 2);
  EXPECT_FLOAT_EQ(b.velocity.z, 1);
  scene().StepPhysics(kStep);
  EXPECT_FLOAT_EQ(b.velocity.x, 10 * kStep / 2);  // used up
}

TEST_F(PhysicsTest, KinematicBodyStaysAndForgetsForces) {
  auto& b = Body({0, 100, 0});
  b.isKinematic = true;
  // Steps taken while kinematic must discard this force, not save it up. Gravity is off once the
  // body is freed, so a leftover force would be the one source of speed.
  b.AddForce({1000, 0, 0});
  for (int i = 0; i < 10; ++i) scene().StepPhysics(kStep);
  EXPECT_EQ(b.gameObject().transform().position(), Vec3(0, 100, 0));
  b.isKinematic = false;
  b.useGravity = false;
  scene().StepPhysics(kStep);
  EXPECT_EQ(b.velocity, Vec3(0));
}

TEST_F(PhysicsTest, BadMassIsRefused) {
  auto& b = Body({0, 0, 0});
  engine::LogCapture log;
  b.setMass(0);
  b.setMass(-1);
  EXPECT_EQ(b.mass(), 1);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 2);
}

TEST_F(PhysicsTest, BodyStartingInsideABlockCanLeave) {
  auto& g = Ground(11);
  Set(0, 11, 0, 1);
  Set(0, 12, 0, 1);
  g.SetVoxels({-8, 0, -8}, 16, 32, 16, cells.data());
  // The box spans x 0.2 to 0.8 and y 11.1 to 12.9, inside both blocks. Solids it overlaps at the
  // start must not hold it: 50 steps of 0.06 can take it from 0.5 to 3.5.
  auto& b = Body({0.5f, 12.0f, 0.5f});  // overlapping the placed blocks
  b.useGravity = false;
  for (int i = 0; i < 50; ++i) {
    b.velocity = {3, 0, 0};
    scene().StepPhysics(kStep);
  }
  EXPECT_GT(b.gameObject().transform().position().x, 2.0f);
}

TEST_F(PhysicsTest, BlockArrayWithAnEmptyValueIsSolidElsewhere) {
  // A 1 x 3 x 1 column: air (255), leaves (200), stone (1) from the bottom up.
  auto& o = scene().CreateObject("column");
  auto& g = o.AddComponent<engine::MeshCollider>();
  const uint8_t blocks[3] = {255, 200, 1};
  // The last argument is the value that counts as air; other values are solid. The ray from below
  // thus passes the cell at y 0 to 1 and stops at the leaves.
  g.SetVoxels({0, 0, 0}, 1, 3, 1, blocks, 255);
  EXPECT_FALSE(g.IsSolid(0, 0, 0));
  EXPECT_TRUE(g.IsSolid(0, 1, 0));  // leaves are solid to bodies and rays
  EXPECT_TRUE(g.IsSolid(0, 2, 0));
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(scene(), {0.5f, -3, 0.5f}, {0, 1, 0}, hit));
  EXPECT_EQ(hit.point.y, 1.0f);
}

TEST_F(PhysicsTest, PhysicsWorldListsLiveCollidersOnly) {
  auto& early = Ground(11);  // made before the world: picked up when it wakes
  auto& world = scene().CreateObject("Physics").AddComponent<engine::PhysicsWorld>();
  EXPECT_EQ(world.colliders().size(), 1u);
  auto& boxObject = scene().CreateObject("box");
  boxObject.transform().localPosition = {0.5f, 13, 0.5f};
  boxObject.AddComponent<engine::BoxCollider>();
  EXPECT_EQ(world.colliders().size(), 2u);

  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(scene(), {0.5f, 20, 0.5f}, {0, -1, 0}, hit));
  EXPECT_FLOAT_EQ(hit.point.y, 13.5f);
  // Deactivating takes the collider off the list at once, without a step between, and activating
  // puts it back. Rays follow the list each time: 13.5 on the box, 11 on the floor.
  boxObject.SetActive(false);  // a pooled object put away
  EXPECT_EQ(world.colliders().size(), 1u);
  ASSERT_TRUE(engine::Physics::Raycast(scene(), {0.5f, 20, 0.5f}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.point.y, 11.0f);
  boxObject.SetActive(true);
  ASSERT_TRUE(engine::Physics::Raycast(scene(), {0.5f, 20, 0.5f}, {0, -1, 0}, hit));
  EXPECT_FLOAT_EQ(hit.point.y, 13.5f);

  // With the ground gone the list must hold the box alone, which then has to catch the falling
  // body by itself.
  scene().Destroy(early.gameObject());
  scene().FlushDestroyed();
  EXPECT_EQ(world.colliders().size(), 1u);
  // A body falls onto the box through the world's list as well.
  auto& b = Body({0.5f, 20, 0.5f});
  for (int i = 0; i < 200; ++i) scene().StepPhysics(kStep);
  EXPECT_NEAR(Bottom(b), 13.5f, 2e-3f);  // on the box's top
}

TEST_F(PhysicsTest, PackedGridMatchesEveryCell) {
  // Values around the high bit and the empty value, in a size that leaves a
  // partial last word (7 x 9 x 5 = 315 cells) and in a chunk's size.
  const uint8_t values[] = {0, 1, 127, 128, 254, 255, 200, 255};
  for (engine::Int3 size : {engine::Int3{7, 9, 5}, engine::Int3{16, 256, 16}}) {
    std::vector<uint8_t> blocks(size_t(size.x * size.y * size.z));
    uint32_t r = 12345;
    for (auto& b : blocks) {
      // A fixed starting value makes the blocks the same on each run, and unsigned overflow wraps
      // by definition. Three of the top bits choose among the eight values, two of which are the
      // empty 255.
      r = r * 1664525u + 1013904223u;
      b = values[(r >> 24) & 7];
    }
    auto& g = scene().CreateObject("grid").AddComponent<engine::MeshCollider>();
    g.SetVoxels({0, 0, 0}, size.x, size.y, size.z, blocks.data(), 255);
    // Mismatches are counted and checked once per grid, as the larger one has 65536 cells.
    int wrong = 0;
    for (int x = 0; x < size.x; ++x)
      for (int y = 0; y < size.y; ++y)
        for (int z = 0; z < size.z; ++z)
          wrong += g.IsSolid(x, y, z) != (blocks[size_t((x * size.y + y) * size.z + z)] != 255);
    EXPECT_EQ(wrong, 0);
  }
}

// What the stored speeds once fed the physics (1e300 walking, -1e300
// running): every velocity, position and query ends in a defined answer, and a
// body over the ground never falls through it.
TEST_F(PhysicsTest, HugeVelocitiesAndFarPositionsAreRefusedNotOverflowed) {
  Ground(11);
  struct Case {
    const char* what;
    Vec3 velocity;
  } cases[] = {
      {"huge down", {0, -3.4e38f, 0}},
      {"huge sideways", {3.4e38f, 0, -3.4e38f}},
      {"infinite", {INFINITY, 0, 0}},
      {"not a number", {NAN, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::LogCapture log;
    // The bottom starts at 12, one unit above the floor, so a huge downward speed has ground to
    // cross within the single step.
    auto& b = Body({0.5f, 12.9f, 0.5f});
    b.useGravity = false;
    b.velocity = c.velocity;
    b.Step(kStep);
    Vec3 p = b.transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LE(glm::length(b.velocity), engine::Physics::kMaxSpeed);
    EXPECT_GE(Bottom(b), 11.0f - 1e-3f) << "fell through the ground";
    EXPECT_LE(glm::length(p - Vec3(0.5f, 12.9f, 0.5f)), engine::Physics::kMaxSpeed * kStep + 1e-3f);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
    // Put away so that the next case's body, made in the same place, does not meet this one.
    b.gameObject().SetActive(false);
  }
  // A body that would leave the range the grid arithmetic holds stays put.
  auto& far = Body({engine::Physics::kMaxCoordinate - 1, 50, 0});
  far.useGravity = false;
  // 500 * 0.02 is 10 units, but 1 is left before the limit. The whole move is refused: the
  // position stays and the velocity drops to zero.
  far.velocity = {500, 0, 0};
  engine::LogCapture log;
  far.Step(kStep);
  EXPECT_EQ(far.transform().position().x, engine::Physics::kMaxCoordinate - 1);
  EXPECT_EQ(far.velocity, Vec3(0));
  EXPECT_EQ(log.CountContaining("would leave the world's range"), 1);
}

TEST_F(PhysicsTest, QueriesFarOutsideAGridAnswerWithoutOverflow) {
  auto& g = Ground(11);
  std::vector<engine::Aabb> boxes;
  g.CollectBoxes({Vec3(-3e38f), Vec3(3e38f)}, boxes);
  // One box for each solid cell: 16 * 11 * 16 = 2816.
  EXPECT_EQ(boxes.size(), 16u * 11u * 16u);  // everything, clamped to the grid
  boxes.clear();
  g.CollectBoxes({Vec3(1e30f), Vec3(2e30f)}, boxes);
  g.CollectBoxes({Vec3(NAN), Vec3(NAN)}, boxes);
  EXPECT_TRUE(boxes.empty());
  engine::RaycastHit hit;
  EXPECT_TRUE(engine::Physics::Raycast(scene(), {0.5f, 3e38f, 0.5f}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.point.y, 11.0f);
  EXPECT_FALSE(engine::Physics::Raycast(scene(), {NAN, 20, 0}, {0, -1, 0}, hit));
  bool blocked[3];
  // The floor is one unit below this box, yet an infinite move is not shortened to reach it: the
  // sweep returns no movement at all.
  Vec3 moved = engine::Physics::SweepBox(scene(), {Vec3(0, 12, 0), Vec3(1, 13, 1)}, {0, -INFINITY, 0}, nullptr, blocked);
  EXPECT_EQ(moved, Vec3(0));
}

}  // namespace
