// Drawing cost of a field of synthetic chunk meshes (rolling grass hills over
// dirt and stone, in the chunk mesh layout), offscreen on whatever GL the
// machine has (llvmpipe in CI). Work: chunks within render distance 8 or 16
// of chunk (0, 0), camera at (8, 80, 8) looking north (+z) at the horizon,
// 1280 x 720. Counters: triangles submitted and shown per frame, GPU bytes.
// DRAW_BENCH_PNG=FILE also writes the last frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/app/app.h"
#include "engine/files/assets.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/shader_globals.h"
#include "engine/gfx/texture.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh_filter.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene.h"

namespace {

using engine::Rgba32;
using engine::Vec2;
using engine::Vec3;

// Rounded block height of a column, between 54 and 74 because the waves add at most 10 either way.
// It depends only on world coordinates, so chunks built separately agree along their borders.
int Height(int x, int z) {
  return 64 + int(std::lround(7 * std::sin(x * 0.11) * std::cos(z * 0.09) + 3 * std::sin((x + 2 * z) * 0.05)));
}

// Collects quads into parallel arrays: v, n, uv and c must stay the same length, since one index
// in t addresses all four.
struct Builder {
  std::vector<Vec3> v, n;
  std::vector<int32_t> t;
  std::vector<Vec2> uv;
  std::vector<Rgba32> c;
  // Corners run a, b, cc, d around the quad and split into triangles a-b-cc and cc-d-a. Every face
  // gets its own four vertices, as normal, tile and light differ between faces. UVs count in whole
  // tiles, and light travels in the colour's alpha.
  void Face(Vec3 a, Vec3 b, Vec3 cc, Vec3 d, Vec3 normal, int col, int row, uint8_t light) {
    int32_t base = int32_t(v.size());
    v.insert(v.end(), {a, b, cc, d});
    n.insert(n.end(), 4, normal);
    t.insert(t.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    uv.insert(uv.end(), {Vec2(col, row + 1), Vec2(col, row), Vec2(col + 1, row), Vec2(col + 1, row + 1)});
    c.insert(c.end(), 4, Rgba32{255, 255, 255, light});
  }
};

// Builds only the visible surface, a top per column plus its exposed sides. Vertices are
// chunk-local, so the caller has to place the object at 16 times the chunk coordinates.
std::shared_ptr<engine::Mesh> ChunkMesh(int cx, int cz) {
  Builder b;
  for (int z = 0; z < 16; ++z)
    for (int x = 0; x < 16; ++x) {
      int wx = cx * 16 + x, wz = cz * 16 + z;
      float fx = float(x), fz = float(z);
      int h = Height(wx, wz);
      float y = float(h);
      b.Face({fx, y + 1, fz}, {fx, y + 1, fz + 1}, {fx + 1, y + 1, fz + 1}, {fx + 1, y + 1, fz}, {0, 1, 0}, 0, 0, 15);
      // Exposed sides down to the lower neighbour.
      struct Side { int dx, dz; };
      for (Side s : {Side{1, 0}, Side{-1, 0}, Side{0, 1}, Side{0, -1}}) {
        // Asks Height directly, even beyond the chunk's edge, so border walls need no neighbouring
        // mesh. The loop is empty when the neighbour is as high or higher; a column of 66 beside
        // one of 65 gets a single face, at yy 66.
        int nh = Height(wx + s.dx, wz + s.dz);
        for (int yy = nh + 1; yy <= h; ++yy) {
          float fy = float(yy);
          int row = yy == h ? 1 : (h - yy < 3 ? 2 : 0);
          int col = row == 0 ? 1 : 0;
          uint8_t light = 13;
          // All four directions start at a bottom corner and go up first, which keeps the tile
          // upright. The order also makes (b - a) x (cc - a) point along the normal; swapping
          // corners would flip the winding.
          if (s.dx == 1) b.Face({fx + 1, fy, fz}, {fx + 1, fy + 1, fz}, {fx + 1, fy + 1, fz + 1}, {fx + 1, fy, fz + 1}, {1, 0, 0}, col, row, light);
          if (s.dx == -1) b.Face({fx, fy, fz + 1}, {fx, fy + 1, fz + 1}, {fx, fy + 1, fz}, {fx, fy, fz}, {-1, 0, 0}, col, row, light);
          if (s.dz == 1) b.Face({fx + 1, fy, fz + 1}, {fx + 1, fy + 1, fz + 1}, {fx, fy + 1, fz + 1}, {fx, fy, fz + 1}, {0, 0, 1}, col, row, light);
          if (s.dz == -1) b.Face({fx, fy, fz}, {fx, fy + 1, fz}, {fx + 1, fy + 1, fz}, {fx + 1, fy, fz}, {0, 0, -1}, col, row, light);
        }
      }
    }
  auto m = std::make_shared<engine::Mesh>();
  m->dynamic = true;
  m->SetVertices(b.v);
  m->SetTriangles(b.t);
  m->SetUVs(0, b.uv);
  m->SetNormals(b.n);
  m->SetColors(b.c);
  return m;
}

// Times whole app frames; scene, meshes and textures are set up before the loop. An
// SDL_VIDEODRIVER already in the environment wins, since setenv does not overwrite here.
void BM_DrawChunkField(benchmark::State& state) {
  int rd = int(state.range(0));
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::AppOptions o;
  o.dataDir = "/tmp/gfx-draw-bench";
  o.width = 1280;
  o.height = 720;
  engine::App app(o, {{"field", [rd](engine::Scene& s) {
                         auto& cam = s.CreateObject("Main Camera");
                         cam.AddComponent<engine::Camera>();
                         cam.transform().localPosition = {8, 80, 8};
                         cam.transform().localRotation = engine::Euler(8, 0, 0);
                         for (int cz = -rd; cz <= rd; ++cz)
                           for (int cx = -rd; cx <= rd; ++cx) {
                             // Keeps a disc rather than the square: at distance 8, chunk (8, 0)
                             // stays and (6, 6) goes, as 72 > 64, leaving 197 of 289 chunks.
                             if (cx * cx + cz * cz > rd * rd) continue;
                             auto& o = s.CreateObject("Chunk");
                             o.transform().localPosition = {16.0f * cx, 0, 16.0f * cz};
                             o.AddComponent<engine::MeshFilter>().mesh = ChunkMesh(cx, cz);
                             o.AddComponent<engine::MeshRenderer>();
                           }
                       }}});
  if (!app.Start()) {
    state.SkipWithError("no GL");
    return;
  }
  auto& g = app.runtime().shaderGlobals();
  auto atlas = engine::Texture::LoadPng(engine::Assets::Path("textures/blocks.png"));
  if (!atlas) {
    state.SkipWithError("no block atlas");
    return;
  }
  auto tex = std::make_shared<engine::Texture>(atlas->width(), atlas->height(), true);
  tex->maxMipmapLevels = 5;
  tex->SetPixels(atlas->pixels());
  tex->filterMode = engine::FilterMode::Point;
  tex->Apply();
  g.SetTexture("_BlockTextures", tex);
  g.SetFloat("_MinLightLevel", 0.1f);
  // Fog ends one chunk short of the field's radius: 112 units at distance 8, starting at 56.
  g.SetFloat("_FogEnd", 16.0f * (rd - 1));
  g.SetFloat("_FogStart", 16.0f * (rd - 1) * 0.5f);
  app.Frame();  // uploads
  for (auto _ : state) app.Frame();
  // Read before the capture below, so its extra frame stays out of the counters.
  engine::RenderStats st = app.runtime().graphics().stats();
  state.counters["tri_submitted"] = double(st.trianglesSubmitted);
  state.counters["tri_shown"] = double(st.trianglesShown);
  state.counters["gpu_bytes"] = double(st.gpuBufferBytes);
  state.counters["meshes_drawn"] = st.meshesDrawn;
  // The value is a prefix: "out" gives out8.png and out16.png. The capture is requested before the
  // frame it should record and read back after it.
  if (const char* png = std::getenv("DRAW_BENCH_PNG")) {
    app.runtime().graphics().RequestCapture();
    app.Frame();
    app.runtime().graphics().ReadBackFrame()->SavePng(png + std::to_string(rd) + ".png");
  }
}
BENCHMARK(BM_DrawChunkField)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
