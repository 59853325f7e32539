// Cost of the physics the player uses every frame, against a field of
// chunk-sized voxel grids like the one around a player: the argument is the
// radius in chunks (4: 9 x 9 = 81 chunks; 16: 33 x 33 = 1089, render distance
// 16), each 16 x 256 x 16 with flat ground at y = 70 and a 3-block wall every
// 8 cells along x.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/app/app.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

namespace {

// A headless app with one empty scene, its data in a temporary folder.
struct BenchApp {
  BenchApp() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    dir = std::filesystem::temp_directory_path() / "bench-physics";
    engine::AppOptions o;
    o.headless = true;
    o.dataDir = dir.string();
    app = std::make_unique<engine::App>(o, std::vector<engine::SceneEntry>{{"empty", [](engine::Scene&) {}}},
                                        std::make_unique<engine::ManualClock>());
    app->Start();
  }
  ~BenchApp() {
    app.reset();
    std::filesystem::remove_all(dir);
  }
  engine::Scene& Scene() { return *app->runtime().scenes().activeScene(); }
  std::filesystem::path dir;
  std::unique_ptr<engine::App> app;
};

struct Field {
  explicit Field(int radius) {
    app.Scene().CreateObject("Physics").AddComponent<engine::PhysicsWorld>();
    std::vector<uint8_t> blocks(16 * 256 * 16, 255);
    for (int x = 0; x < 16; ++x)
      for (int z = 0; z < 16; ++z) {
        int top = x % 8 == 0 ? 73 : 70;
        for (int y = 0; y < top; ++y) blocks[size_t((x * 256 + y) * 16 + z)] = 1;
      }
    for (int cx = -radius; cx <= radius; ++cx)
      for (int cz = -radius; cz <= radius; ++cz) {
        auto& o = app.Scene().CreateObject("chunk");
        o.transform().localPosition = {16.0f * cx, 0, 16.0f * cz};
        o.AddComponent<engine::MeshCollider>().SetVoxels({0, 0, 0}, 16, 256, 16, blocks.data(), 255);
      }
    auto& p = app.Scene().CreateObject("player");
    p.setLayer(8);
    p.transform().localPosition = {4.5f, 72, 4.5f};
    auto& box = p.AddComponent<engine::BoxCollider>();
    box.size = {0.6f, 1.8f, 0.6f};
    body = &p.AddComponent<engine::Rigidbody>();
  }
  BenchApp app;
  engine::Rigidbody* body = nullptr;
};

// One fixed step of a walking body (velocity 4.3 units/s along +x, gravity),
// sliding over the ground and stopping at walls.
void BM_PhysicsStepWalkingBody(benchmark::State& state) {
  Field f(int(state.range(0)));
  for (auto _ : state) {
    f.body->velocity.x = 4.3f;
    f.body->velocity.z = 1.0f;
    f.app.Scene().StepPhysics(0.02f);
    if (f.body->transform().position().x > 60) f.body->transform().localPosition.x = -60;
  }
}
BENCHMARK(BM_PhysicsStepWalkingBody)->Arg(4)->Arg(16);

// The player's aiming ray: 5 units from eye height toward the ground ahead, mask -257.
void BM_RaycastReach5(benchmark::State& state) {
  Field f(int(state.range(0)));
  engine::RaycastHit hit;
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::Physics::Raycast(f.app.Scene(), {4.5f, 71.6f, 4.5f}, {1, -0.5f, 0.3f}, hit, 5, -257));
}
BENCHMARK(BM_RaycastReach5)->Arg(4)->Arg(16);

// FreeCam's unlimited ray, just above the ground along z across a whole row of
// chunks (9 at radius 4, 33 at 16) without a hit: the longest walk a level ray makes.
void BM_RaycastUnlimitedLevel(benchmark::State& state) {
  Field f(int(state.range(0)));
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(f.app.Scene(), {1.5f, 70.5f, -70.0f}, {0, 0, 1}, hit)) state.SkipWithError("hit something");
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::Physics::Raycast(f.app.Scene(), {1.5f, 70.5f, -70.0f}, {0, 0, 1}, hit));
}
BENCHMARK(BM_RaycastUnlimitedLevel)->Arg(4)->Arg(16);

// The hand-over of one chunk's blocks to its collider, as each chunk build does
// (16 x 256 x 16 blocks, ground up to y = 70, air above).
void BM_SetVoxelsChunk(benchmark::State& state) {
  BenchApp app;
  auto& c = app.Scene().CreateObject("chunk").AddComponent<engine::MeshCollider>();
  std::vector<uint8_t> blocks(16 * 256 * 16, 255);
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 70; ++y)
      for (int z = 0; z < 16; ++z) blocks[size_t((x * 256 + y) * 16 + z)] = 1;
  for (auto _ : state) c.SetVoxels({0, 0, 0}, 16, 256, 16, blocks.data(), 255);
}
BENCHMARK(BM_SetVoxelsChunk);

}  // namespace

BENCHMARK_MAIN();
