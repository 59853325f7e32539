// Cost of the physics the player uses every frame, against a field of
// chunk-sized voxel grids like the one around a player at render distance 4
// (81 chunks of 16 x 256 x 16, flat ground at y = 70 with a 3-block wall
// every 8 cells along x).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/app/app.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int kRadius = 4;  // chunks each way: 9 x 9 chunks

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
  Field() {
    std::vector<uint8_t> blocks(16 * 256 * 16, 255);
    for (int x = 0; x < 16; ++x)
      for (int z = 0; z < 16; ++z) {
        int top = x % 8 == 0 ? 73 : 70;
        for (int y = 0; y < top; ++y) blocks[size_t((x * 256 + y) * 16 + z)] = 1;
      }
    for (int cx = -kRadius; cx <= kRadius; ++cx)
      for (int cz = -kRadius; cz <= kRadius; ++cz) {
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
  Field f;
  for (auto _ : state) {
    f.body->velocity.x = 4.3f;
    f.body->velocity.z = 1.0f;
    f.app.Scene().StepPhysics(0.02f);
    if (f.body->transform().position().x > 60) f.body->transform().localPosition.x = -60;
  }
}
BENCHMARK(BM_PhysicsStepWalkingBody);

// The player's aiming ray: 5 units from eye height toward the ground ahead, mask -257.
void BM_RaycastReach5(benchmark::State& state) {
  Field f;
  engine::RaycastHit hit;
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::Physics::Raycast(f.app.Scene(), {4.5f, 71.6f, 4.5f}, {1, -0.5f, 0.3f}, hit, 5, -257));
}
BENCHMARK(BM_RaycastReach5);

// FreeCam's unlimited ray, just above the ground along z across all 9 chunks of
// a row (144 cells) without a hit: the longest walk a level ray makes.
void BM_RaycastUnlimitedLevel(benchmark::State& state) {
  Field f;
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(f.app.Scene(), {1.5f, 70.5f, -70.0f}, {0, 0, 1}, hit)) state.SkipWithError("hit something");
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::Physics::Raycast(f.app.Scene(), {1.5f, 70.5f, -70.0f}, {0, 0, 1}, hit));
}
BENCHMARK(BM_RaycastUnlimitedLevel);

}  // namespace

BENCHMARK_MAIN();
