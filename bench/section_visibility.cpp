// The cost of knowing which sections of the world can be seen, on the game's
// own terrain (seed 12345, chunks -16..16 on both axes: render distance 16
// around the spawn).
//
// Connectivity: the see-through joins and portals of one chunk's 16 sections, chunk after
// chunk (the mean per chunk); the counters add the median and the slowest
// chunk (each the best of 5 runs). Target: well under 100 us per chunk.
// Update: the walk from a camera at the spawn, eye height over the ground,
// rd 16, looking ahead, down or from high above, moving (a still view costs
// nothing: it keeps its last walk). Target: < 1 ms. Counters:
// sections reached, sections the frustum and the range alone would keep, and
// the share of those sections and of their mesh faces the walk hides.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "engine/gfx/frustum.h"
#include "engine/jobs/job_pool.h"
#include "engine/scene/camera.h"
#include "render/chunk_mesh_builder.h"
#include "render/chunk_neighborhood.h"
#include "render/section_visibility.h"
#include "render/texture_mapper.h"
#include "storage/chunk_data_manager.h"
#include "stream/ready_neighborhood.h"
#include "world/block_types.h"
#include "world/chunk_geometry.h"
#include "world/structure.h"
#include "world/terrain_generator.h"

namespace {

constexpr int kRange = 16;

struct World {
  std::unique_ptr<TerrainGenerator> generator;
  std::unique_ptr<engine::JobPool> jobs;
  std::unique_ptr<ChunkDataManager> data;
  std::vector<engine::Int2> chunks;  // -16..16 on both axes
  std::vector<SectionVisibility::ChunkSight> sights;
  std::vector<std::array<int, SectionVisibility::kSections>> faces;  // mesh quads per section
  float groundY = 0;                                                 // top of the ground at the spawn
};

// Loaded once; null when the chunk data never became ready.
World* TheWorld() {
  static std::unique_ptr<World> world = []() -> std::unique_ptr<World> {
    BlockTypes::Initialize();
    Structure::Initialize();
    auto w = std::make_unique<World>();
    w->generator = std::make_unique<TerrainGenerator>(12345);
    w->jobs = std::make_unique<engine::JobPool>(4);
    ChunkData::Context context;
    context.generator = w->generator.get();
    context.jobs = w->jobs.get();
    w->data = std::make_unique<ChunkDataManager>(context);
    for (int x = -kRange; x <= kRange; ++x)
      for (int z = -kRange; z <= kRange; ++z) w->chunks.push_back({x, z});
    for (int tries = 0;; ++tries) {
      bool all = true;
      for (engine::Int2 c : w->chunks) all = w->data->Load(c) && all;
      if (all) break;
      if (tries > 100000) return nullptr;
      w->data->Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    TextureMapper textures;
    ChunkMeshBuilder builder;
    for (engine::Int2 c : w->chunks) {
      const uint8_t* blocks = w->data->data.at(c)->GetBlocks();
      SectionVisibility::Connectivity(blocks, w->sights.emplace_back());
      builder.Build(ReadyNeighborhood(*w->data, c), textures);
      auto& f = w->faces.emplace_back();
      f.fill(0);
      // A face belongs to the cell it closes: half a cell behind its centre.
      for (size_t q = 0; q + 3 < builder.vertices.size(); q += 4) {
        engine::Vec3 centre = (builder.vertices[q] + builder.vertices[q + 2]) * 0.5f - builder.normals[q] * 0.5f;
        int y = std::clamp(int(std::floor(centre.y)), 0, chunk::kMaxY);
        ++f[size_t(y / SectionVisibility::kSectionSize)];
      }
      builder.Clear();
    }
    const uint8_t* spawn = w->data->data.at({0, 0})->GetBlocks();
    for (int y = chunk::kMaxY; y >= 0; --y)
      if (spawn[chunk::CellIndex(0, y, 0)] != chunk::kAir) {
        w->groundY = float(y + 1);
        break;
      }
    return w;
  }();
  return world.get();
}

void Connectivity(benchmark::State& state) {
  World* w = TheWorld();
  if (!w) {
    state.SkipWithError("the chunk data did not load");
    return;
  }
  std::vector<const uint8_t*> blocks;
  for (engine::Int2 c : w->chunks) blocks.push_back(w->data->data.at(c)->GetBlocks());
  SectionVisibility::ChunkSight out;
  size_t next = 0;
  for (auto _ : state) {
    SectionVisibility::Connectivity(blocks[next], out);
    benchmark::DoNotOptimize(out);
    next = (next + 1) % blocks.size();
  }
  // Per chunk: the best of 5 runs, then the median and the slowest over chunks.
  std::vector<double> each;
  int mixed = 0;
  for (const uint8_t* b : blocks) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      SectionVisibility::Connectivity(b, out);
      benchmark::DoNotOptimize(out);
      best = std::min(best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    each.push_back(best);
    for (uint16_t m : out.joins) mixed += m != 0 && m != SectionVisibility::kAllJoined;
  }
  std::sort(each.begin(), each.end());
  state.counters["median us/chunk"] = each[each.size() / 2];
  state.counters["max us/chunk"] = each.back();
  state.counters["partly open sections/chunk"] = double(mixed) / double(blocks.size());
}

glm::mat4 ViewProj(engine::Vec3 eye, float pitch, float yaw) {
  return engine::Camera::Projection(60.0f, 16.0f / 9.0f, 0.1f, 1000.0f) *
         engine::Camera::ViewMatrix(eye, engine::Euler(pitch, yaw, 0));
}

// pitch: degrees down; height: above the ground at the spawn (1.6: eye height).
void Update(benchmark::State& state, float pitch, float yaw, float height) {
  World* w = TheWorld();
  if (!w) {
    state.SkipWithError("the chunk data did not load");
    return;
  }
  SectionVisibility visibility;
  for (size_t i = 0; i < w->chunks.size(); ++i) visibility.SetChunk(w->chunks[i], w->sights[i]);
  engine::Vec3 eye{0.5f, w->groundY + height, 0.5f};
  glm::mat4 viewProj = ViewProj(eye, pitch, yaw);
  // The camera moves a hair each time: a still view reuses its last walk.
  float nudge = 1e-4f;
  for (auto _ : state) {
    nudge = -nudge;
    visibility.Update(eye + engine::Vec3(nudge, 0, 0), viewProj, kRange);
  }

  // What the frustum and the range alone keep, against what the walk keeps.
  engine::Frustum frustum(viewProj);
  double inView = 0, kept = 0, facesInView = 0, facesKept = 0;
  for (size_t i = 0; i < w->chunks.size(); ++i) {
    engine::Int2 c = w->chunks[i];
    uint16_t visible = visibility.VisibleSections(c);
    for (int s = 0; s < SectionVisibility::kSections; ++s) {
      engine::Vec3 lo{float(c.x * 16), float(s * 16), float(c.y * 16)};
      bool own = c == engine::Int2{0, 0} && s == int(eye.y) / 16;
      if (!own && !frustum.Intersects(lo, lo + engine::Vec3(16))) continue;
      inView += 1;
      facesInView += w->faces[i][size_t(s)];
      if (visible >> s & 1) {
        kept += 1;
        facesKept += w->faces[i][size_t(s)];
      }
    }
  }
  state.counters["sections reached"] = double(visibility.sectionsVisited());
  state.counters["sections in view"] = inView;
  state.counters["hidden section share"] = inView > 0 ? 1 - kept / inView : 0;
  state.counters["faces in view"] = facesInView;
  state.counters["hidden face share"] = facesInView > 0 ? 1 - facesKept / facesInView : 0;
}

}  // namespace

BENCHMARK(Connectivity)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Update, spawn_ahead_rd16, 0.0f, 0.0f, 1.6f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Update, spawn_down30_rd16, 30.0f, 45.0f, 1.6f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Update, spawn_up20m_down20_rd16, 20.0f, 200.0f, 20.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Update, above_world_down45_rd16, 45.0f, 0.0f, 300.0f)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
