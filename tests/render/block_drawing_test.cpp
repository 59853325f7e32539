// Offscreen drawing (SDL's offscreen driver, Mesa's llvmpipe through EGL) of
// hand-built meshes in the chunk mesh layout with the game's materials: sky,
// block faces, see-through tiles, culling, panorama, outline and crosshair.
// Pixel checks carry tolerances.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "drawing_support.h"
#include "engine/app/app.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/gles_graphics.h"
#include "engine/gfx/outline_box_mesh.h"
#include "engine/gfx/shader_globals.h"
#include "engine/gfx/texture.h"
#include "engine/log/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/draw_list_collector.h"
#include "engine/scene/mesh_filter.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "render/block_materials.h"
#include "render/chunk_vertex_layout.h"
#include "test_support.h"

namespace {

// A 512 x 256 panorama of the app's scene from the middle of the block at the origin.
std::shared_ptr<engine::Texture> Panorama(engine::App& app) {
  engine::DrawList list;
  engine::CollectDrawList(*app.runtime().scenes().activeScene(), list);
  return app.runtime().graphics().RenderPanorama(list, {0.5f, 0.5f, 0.5f}, 128, 512, 256);
}

using engine::Rgba32;
using engine::Vec2;
using engine::Vec3;

constexpr int kWidth = 160, kHeight = 120;
const engine::Vec4 kTop = BlockMaterials::kSkyTop;
const engine::Vec4 kHorizon = BlockMaterials::kSkyHorizon;
const engine::Vec4 kBottom = BlockMaterials::kSkyBottom;
constexpr float kMinLight = 0.1f;
// Without a render distance the game's fog would start; these put it past the camera's far plane.
constexpr float kFogStart = 600, kFogEnd = 1000;

std::shared_ptr<engine::Texture> LoadAtlas() {
  return engine::Texture::LoadPng(std::string(GAME_ASSET_DIR) + "/textures/blocks.png");
}

// The see-through tiles of the shipped atlas, as the game finds them at startup.
const ChunkVertexLayout::SeeThroughTiles& AtlasTiles() {
  static const ChunkVertexLayout::SeeThroughTiles tiles = ChunkVertexLayout::FindSeeThroughTiles(*LoadAtlas());
  return tiles;
}

// Atlas tiles (column, row) used below.
constexpr int kGrassTop[2] = {0, 0}, kStone[2] = {1, 0}, kLeaves[2] = {3, 4};

// Chunk-layout mesh buffers, filled face by face as the mesh builder does.
struct ChunkMesh {
  std::vector<Vec3> v, n;
  std::vector<int32_t> t;
  std::vector<Vec2> uv;
  std::vector<Rgba32> c;

  void Face(Vec3 a, Vec3 b, Vec3 cc, Vec3 d, Vec3 normal, const int tile[2], uint8_t light, Rgba32 tint) {
    int32_t base = int32_t(v.size());
    v.insert(v.end(), {a, b, cc, d});
    n.insert(n.end(), 4, normal);
    t.insert(t.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    float col = float(tile[0]), row = float(tile[1]);
    uv.insert(uv.end(), {{col, row + 1}, {col, row}, {col + 1, row}, {col + 1, row + 1}});
    c.insert(c.end(), 4, Rgba32{tint.r, tint.g, tint.b, light});
  }
  // All six faces of the block at (x, y, z), corners as the face table gives them.
  void Block(float x, float y, float z, const int tile[2], uint8_t light = 15, Rgba32 tint = {255, 255, 255, 255}) {
    Face({x + 1, y, z}, {x + 1, y + 1, z}, {x + 1, y + 1, z + 1}, {x + 1, y, z + 1}, {1, 0, 0}, tile, light, tint);
    Face({x, y, z + 1}, {x, y + 1, z + 1}, {x, y + 1, z}, {x, y, z}, {-1, 0, 0}, tile, light, tint);
    Top(x, y, z, tile, light, tint);
    Face({x, y, z + 1}, {x, y, z}, {x + 1, y, z}, {x + 1, y, z + 1}, {0, -1, 0}, tile, light, tint);
    Face({x + 1, y, z + 1}, {x + 1, y + 1, z + 1}, {x, y + 1, z + 1}, {x, y, z + 1}, {0, 0, 1}, tile, light, tint);
    Face({x, y, z}, {x, y + 1, z}, {x + 1, y + 1, z}, {x + 1, y, z}, {0, 0, -1}, tile, light, tint);
  }
  void Top(float x, float y, float z, const int tile[2], uint8_t light = 15, Rgba32 tint = {255, 255, 255, 255}) {
    Face({x, y + 1, z}, {x, y + 1, z + 1}, {x + 1, y + 1, z + 1}, {x + 1, y + 1, z}, {0, 1, 0}, tile, light, tint);
  }
  std::shared_ptr<engine::Mesh> Build() const {
    auto m = std::make_shared<engine::Mesh>();
    m->SetVertices(v);
    m->SetTriangles(t);
    m->SetUVs(0, uv);
    m->SetNormals(n);
    m->SetColors(c);
    m->SetPackedDraw(ChunkVertexLayout::Pack(*m, &AtlasTiles()));
    return m;
  }
};

struct Pose {
  Vec3 position;
  float pitch = 0, yaw = 0;
};

// One window-less app per test, drawing a scene the test assembles.
class BlockDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::UseOffscreenDevices(); }

  // Starts the app with a camera at `pose` and the objects `build` adds.
  void Start(Pose pose, const std::function<void(engine::Scene&)>& build) {
    engine::AppOptions o;
    o.dataDir = dir.path();
    o.width = kWidth;
    o.height = kHeight;
    ASSERT_NO_FATAL_FAILURE(testing_support::StartDrawingApp(
        app, clock, o,
        std::vector<engine::SceneEntry>{{"draw", [pose, build](engine::Scene& s) {
                                           auto& cam = s.CreateObject("Main Camera");
                                           auto& camera = cam.AddComponent<engine::Camera>();
                                           camera.backgroundColor = kHorizon;
                                           camera.skyMaterial = BlockMaterials::kSky;
                                           cam.transform().localPosition = pose.position;
                                           cam.transform().localRotation = engine::Euler(pose.pitch, pose.yaw, 0);
                                           build(s);
                                         }}},
        [](engine::App& made) { BlockMaterials::Define(made.runtime().materials()); }));
    auto& g = app->runtime().shaderGlobals();
    g.SetFloat("_MinLightLevel", kMinLight);
    g.SetFloat("_FogStart", kFogStart);
    g.SetFloat("_FogEnd", kFogEnd);
    auto loaded = LoadAtlas();
    ASSERT_TRUE(loaded);
    atlas = std::make_shared<engine::Texture>(loaded->width(), loaded->height(), true);
    atlas->maxMipmapLevels = 5;
    atlas->SetPixels(loaded->pixels());
    atlas->filterMode = engine::FilterMode::Point;
    atlas->Apply();
    g.SetTexture("_BlockTextures", atlas);
  }

  static void AddMesh(engine::Scene& s, std::shared_ptr<engine::Mesh> mesh, Vec3 at = {0, 0, 0},
                      const std::string& material = ChunkVertexLayout::kOpaqueMaterial) {
    auto& o = s.CreateObject("Mesh");
    o.transform().localPosition = at;
    o.AddComponent<engine::MeshFilter>().mesh = std::move(mesh);
    o.AddComponent<engine::MeshRenderer>().material = material;
  }

  std::shared_ptr<engine::Texture> Draw() {
    auto frame = testing_support::CaptureFrame(*app, *clock);
    EXPECT_TRUE(frame);
    EXPECT_EQ(app->runtime().graphics().stats().glErrors, 0);
    return frame;
  }

  // Pixel at (x, y) counted from the top left, as a picture is read.
  static Rgba32 At(const engine::Texture& t, int x, int yFromTop) { return testing_support::PixelFromTop(t, x, yFromTop); }

  // The colours of one atlas tile (column, row from the top).
  std::vector<Rgba32> TileColours(const int tile[2]) const {
    std::vector<Rgba32> out;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) out.push_back(atlas->GetPixel(tile[0] * 16 + x, 127 - (tile[1] * 16 + y)));
    return out;
  }
  // How far `p` is from the nearest colour of the tile.
  int DistanceToTile(Rgba32 p, const int tile[2]) const;

  testing_support::TempDir dir;
  engine::ManualClock* clock = nullptr;
  std::unique_ptr<engine::App> app;
  std::shared_ptr<engine::Texture> atlas;
};

int Diff(Rgba32 a, engine::Vec4 b) {
  return std::max({std::abs(a.r - int(std::lround(b.x * 255))), std::abs(a.g - int(std::lround(b.y * 255))),
                   std::abs(a.b - int(std::lround(b.z * 255)))});
}
int Diff(Rgba32 a, Rgba32 b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }
float Luma(Rgba32 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

int BlockDrawingTest::DistanceToTile(Rgba32 p, const int tile[2]) const {
  int best = 255;
  for (Rgba32 t : TileColours(tile)) best = std::min(best, Diff(p, t));
  return best;
}

TEST_F(BlockDrawingTest, SkyRunsFromTopColourThroughHorizonToBottom) {
  Start({{0, 0, 0}}, [](engine::Scene&) {});
  auto f = Draw();
  ASSERT_EQ(f->width(), kWidth);
  ASSERT_EQ(f->height(), kHeight);
  for (int x : {0, kWidth / 2, kWidth - 1}) {
    EXPECT_LE(Diff(At(*f, x, 0), kTop), 3) << "top row, x " << x;
    EXPECT_LE(Diff(At(*f, x, kHeight / 2), kHorizon), 6) << "eye level, x " << x;
    // The horizon colour holds below eye level, where the fogged world ends.
    EXPECT_LE(Diff(At(*f, x, kHeight - 1), kHorizon), 6) << "bottom row, x " << x;
  }
  // Straight down is the bottom colour.
  app->runtime().scenes().activeScene()->Find("Main Camera")->transform().localRotation = engine::Euler(90, 0, 0);
  f = Draw();
  EXPECT_LE(Diff(At(*f, kWidth / 2, kHeight / 2), kBottom), 3);
}

TEST_F(BlockDrawingTest, SunlitGrassTopShowsTheGrassTileColours) {
  // Looking straight down at one grass top two blocks below.
  Start({{0.5f, 3, 0.5f}, 90, 0}, [](engine::Scene& s) {
    ChunkMesh m;
    m.Top(0, 0, 0, kGrassTop, 15);
    AddMesh(s, m.Build());
  });
  auto f = Draw();
  for (int y = kHeight / 2 - 15; y <= kHeight / 2 + 15; y += 3)
    for (int x = kWidth / 2 - 15; x <= kWidth / 2 + 15; x += 3)
      EXPECT_LE(DistanceToTile(At(*f, x, y), kGrassTop), 2) << "pixel " << x << "," << y;
}

// Meshes off the packed layout (fractional corners), past 16-bit indices, or
// with broken indices still draw what they can.
TEST_F(BlockDrawingTest, UnusualMeshesStillDraw) {
  struct Case {
    const char* name;
    std::function<ChunkMesh()> make;
  };
  const Case cases[] = {
      {"fractional corners", [] {
         ChunkMesh m;
         m.Top(-0.25f, 0, -0.25f, kGrassTop);
         return m;
       }},
      {"more than 65535 vertices", [] {
         ChunkMesh m;
         // 17,000 quads out of sight come first; the visible one is last.
         for (int i = 0; i < 17000; ++i) m.Top(float(i % 16), 200, float(i / 16 % 16), kStone);
         m.Top(0, 0, 0, kGrassTop);
         return m;
       }},
      {"indices beyond the vertices", [] {
         ChunkMesh m;
         m.Top(0, 0, 0, kGrassTop);
         m.t.insert(m.t.end(), {0, 1, 99});
         return m;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChunkMesh m = c.make();
    Start({{0.5f, 3, 0.5f}, 90, 0}, [&](engine::Scene& s) { AddMesh(s, m.Build()); });
    ASSERT_FALSE(HasFatalFailure());
    auto f = Draw();
    ASSERT_TRUE(f);
    EXPECT_LE(DistanceToTile(At(*f, kWidth / 2, kHeight / 2), kGrassTop), 2);
    app.reset();
  }
}

TEST_F(BlockDrawingTest, MissingShadersLeaveAPlainSkyInsteadOfACrash) {
  Start({{0.5f, 0.5f, -2}}, [](engine::Scene& s) {
    ChunkMesh m;
    m.Block(0, 0, 0, kStone);
    AddMesh(s, m.Build());
  });
  engine::LogCapture log;
  auto broken = std::make_unique<engine::GlesGraphics>(app->runtime().materials(), app->runtime().shaderGlobals(),
                                                       app->window(), dir.path() + "/no-shaders");
  EXPECT_FALSE(broken->ready());
  app->runtime().setGraphics(std::move(broken));
  EXPECT_GE(log.CountContaining("Shader files"), 1);
  auto f = Draw();
  EXPECT_LE(Diff(At(*f, kWidth / 2, kHeight / 2), kHorizon), 1);
  EXPECT_EQ(app->runtime().graphics().stats().trianglesSubmitted, 0);
}

// Back faces are culled by the GPU: each face of the table must be the one
// that faces outward, or its block would show a hole from that side.
TEST_F(BlockDrawingTest, EveryFaceOfABlockIsSeenFromItsOwnSide) {
  struct Side {
    const char* name;
    Pose pose;
  };
  const Side sides[] = {
      {"right", {{3.5f, 0.5f, 0.5f}, 0, -90}}, {"left", {{-2.5f, 0.5f, 0.5f}, 0, 90}},
      {"top", {{0.5f, 3.5f, 0.5f}, 90, 0}},    {"bottom", {{0.5f, -2.5f, 0.5f}, -90, 0}},
      {"front", {{0.5f, 0.5f, 3.5f}, 0, 180}}, {"back", {{0.5f, 0.5f, -2.5f}, 0, 0}},
  };
  for (const Side& side : sides) {
    SCOPED_TRACE(side.name);
    Start(side.pose, [](engine::Scene& s) {
      ChunkMesh m;
      m.Block(0, 0, 0, kStone);
      AddMesh(s, m.Build());
    });
    ASSERT_FALSE(HasFatalFailure());
    auto f = Draw();
    ASSERT_TRUE(f);
    Rgba32 p = At(*f, kWidth / 2, kHeight / 2);
    // Grey stone, not one of the sky's colours (the bottom one is bluish).
    EXPECT_LE(std::abs(p.r - p.g), 10);
    EXPECT_LE(std::abs(p.b - p.r), 10);
    EXPECT_GT(Diff(p, kHorizon), 40);
    EXPECT_GT(Diff(p, kTop), 40);
    EXPECT_EQ(app->runtime().graphics().stats().trianglesSubmitted, 2) << "only the face towards the camera";
    app.reset();
  }
}

TEST_F(BlockDrawingTest, DarkFacesAreDarkerThanSunlitOnesButKeepTheMinimumLight) {
  // Two stone tops side by side: light 15 on the left, 0 on the right.
  Start({{1, 3.2f, 0.5f}, 90, 0}, [](engine::Scene& s) {
    ChunkMesh m;
    m.Top(0, 0, 0, kStone, 15);
    m.Top(1, 0, 0, kStone, 0);
    AddMesh(s, m.Build());
  });
  auto f = Draw();
  float lit = 0, dark = 0;
  int n = 0;
  for (int y = kHeight / 2 - 10; y <= kHeight / 2 + 10; ++y)
    for (int dx = 10; dx < 30; ++dx) {
      lit += Luma(At(*f, kWidth / 2 - dx, y));
      dark += Luma(At(*f, kWidth / 2 + dx, y));
      ++n;
    }
  lit /= float(n);
  dark /= float(n);
  EXPECT_GT(lit, 80);
  EXPECT_LT(dark, lit * 0.5f);
  EXPECT_GE(dark, lit * kMinLight * 0.9f);
}

TEST_F(BlockDrawingTest, LeavesShowTheSkyThroughTheirHoles) {
  // A leaf block filling the middle of the view, sky behind it.
  Start({{0.5f, 0.5f, -1.2f}}, [](engine::Scene& s) {
    ChunkMesh m;
    m.Block(0, 0, 0, kLeaves, 15, Rgba32{168, 255, 68, 255});
    AddMesh(s, m.Build());
  });
  auto f = Draw();
  int sky = 0, leaf = 0;
  for (int y = kHeight / 2 - 12; y <= kHeight / 2 + 12; ++y)
    for (int x = kWidth / 2 - 12; x <= kWidth / 2 + 12; ++x) {
      Rgba32 p = At(*f, x, y);
      if (Diff(p, kHorizon) <= 8) ++sky;
      else if (p.g > p.r + 20 && p.g > p.b + 20) ++leaf;
    }
  EXPECT_GT(sky, 20) << "no hole shows the sky";
  EXPECT_GT(leaf, 200) << "the leaves are not green";
}

// Opaque tiles are drawn without the see-through test; a tile that gains
// clear texels (a changed atlas) must be drawn with it once the chunk is packed
// again with the atlas's new see-through tiles.
TEST_F(BlockDrawingTest, TilesThatBecomeSeeThroughAreCutOut) {
  Start({{0.5f, 3, 0.5f}, 90, 0}, [](engine::Scene& s) {
    ChunkMesh m;
    m.Top(0, 0, 0, kStone);
    AddMesh(s, m.Build());
  });
  auto before = Draw();
  EXPECT_GT(Diff(At(*before, kWidth / 2, kHeight / 2), kBottom), 30) << "stone, not sky";
  // Clear the whole stone tile (column 1, row 0).
  for (int y = 112; y < 128; ++y)
    for (int x = 16; x < 32; ++x) atlas->SetPixel(x, y, Rgba32{0, 0, 0, 0});
  atlas->Apply();
  auto stone = app->runtime().scenes().activeScene()->Find("Mesh")->GetComponent<engine::MeshFilter>()->mesh;
  const ChunkVertexLayout::SeeThroughTiles tiles = ChunkVertexLayout::FindSeeThroughTiles(*atlas);
  EXPECT_TRUE(tiles[1]);
  stone->SetPackedDraw(ChunkVertexLayout::Pack(*stone, &tiles));
  auto after = Draw();
  EXPECT_LE(Diff(At(*after, kWidth / 2, kHeight / 2), kBottom), 3) << "the sky below shows through";
}

TEST_F(BlockDrawingTest, MeshesBehindTheCameraAndFacesTurnedAwayAreNotSubmitted) {
  // Camera looks along +z: one chunk-like mesh ahead (up and to the right,
  // as most chunks lie off the camera's axes), one behind.
  Start({{0.5f, 0.5f, 0}}, [](engine::Scene& s) {
    for (float z : {30.0f, -46.0f}) {
      ChunkMesh m;
      for (int x = 0; x < 16; x += 3)
        for (int y = 0; y < 16; y += 3) m.Block(float(x), float(y), 0, kStone);
      AddMesh(s, m.Build(), {2, 2, z});
    }
  });
  Draw();
  engine::RenderStats st = app->runtime().graphics().stats();
  EXPECT_EQ(st.meshesCulled, 1);
  EXPECT_EQ(st.meshesDrawn, 1);
  // Of the drawn mesh only the -x, -y and -z faces can face the camera.
  EXPECT_EQ(st.trianglesSubmitted, st.trianglesShown / 4);
  EXPECT_GT(st.trianglesSubmitted, 0);
}

TEST_F(BlockDrawingTest, CullingLeavesTheImageUnchanged) {
  Start({{2.5f, 6, -5}, 30, 20}, [](engine::Scene& s) {
    ChunkMesh m;
    for (int x = 0; x < 8; x += 2)
      for (int z = 0; z < 8; z += 2)
        for (int y = 0; y < 4; ++y) m.Block(float(x), float(y), float(z), (x + y) % 4 ? kStone : kGrassTop, uint8_t(15 - y));
    AddMesh(s, m.Build());
    ChunkMesh behind;
    behind.Block(0, 0, 0, kStone);
    AddMesh(s, behind.Build(), {2, 6, -20});
  });
  auto culled = Draw();
  auto culledStats = app->runtime().graphics().stats();
  app->runtime().graphics().cullingEnabled = false;
  auto all = Draw();
  auto allStats = app->runtime().graphics().stats();
  EXPECT_LT(culledStats.trianglesSubmitted, allStats.trianglesSubmitted);
  EXPECT_EQ(allStats.trianglesSubmitted, allStats.trianglesShown);
  EXPECT_EQ(culled->pixels(), all->pixels());
}

TEST_F(BlockDrawingTest, ChunkMeshesUseTheCompactVertexFormat) {
  ChunkMesh m;
  for (int x = 0; x < 16; ++x)
    for (int z = 0; z < 16; ++z) m.Top(float(x), 60, float(z), kGrassTop);
  size_t vertices = m.v.size(), indices = m.t.size();
  Start({{8, 70, 8}, 90, 0}, [&](engine::Scene& s) { AddMesh(s, m.Build()); });
  Draw();
  // 8 bytes a vertex and 16-bit indices, exactly, for a mesh not marked dynamic.
  EXPECT_EQ(app->runtime().graphics().stats().gpuBufferBytes, int64_t(vertices * 8 + indices * 2));
}

TEST_F(BlockDrawingTest, DrawOnlyDataIsFreedAfterUploadWhenAsked) {
  std::shared_ptr<engine::Mesh> mesh;
  Start({{0.5f, 3, 0.5f}, 90, 0}, [&](engine::Scene& s) {
    ChunkMesh m;
    m.Top(0, 0, 0, kGrassTop);
    mesh = m.Build();
    mesh->releaseDrawDataAfterUpload = true;
    AddMesh(s, mesh);
  });
  auto first = Draw();
  EXPECT_TRUE(mesh->uv().empty());
  EXPECT_TRUE(mesh->colors().empty());
  EXPECT_TRUE(mesh->normals().empty());
  EXPECT_EQ(mesh->vertices().size(), 4u) << "colliders still read the positions";
  EXPECT_EQ(mesh->triangles().size(), 6u);
  EXPECT_EQ(mesh->packedDraw(), nullptr);
  auto second = Draw();
  EXPECT_EQ(first->pixels(), second->pixels()) << "the GPU copy is still drawn";
}

TEST_F(BlockDrawingTest, DrawingFollowsTheWindowSize) {
  Start({{0, 0, 0}}, [](engine::Scene&) {});
  // Shrinking: SDL's offscreen surfaces keep their first size, so a larger
  // window could not be read back there (a desktop window can).
  SDL_SetWindowSize(app->window(), 120, 60);
  auto f = Draw();
  EXPECT_EQ(f->width(), 120);
  EXPECT_EQ(f->height(), 60);
  EXPECT_LE(Diff(At(*f, 119, 0), kTop), 3) << "the sky's top reaches the new top row";
  EXPECT_LE(Diff(At(*f, 0, 30), kHorizon), 6) << "eye level is the new middle row";
}

TEST_F(BlockDrawingTest, CoveredWorldIsNotDrawn) {
  Start({{0.5f, 0.5f, -2}}, [](engine::Scene& s) {
    ChunkMesh m;
    m.Block(0, 0, 0, kStone);
    AddMesh(s, m.Build());
  });
  app->runtime().graphics().worldCovered = true;
  auto covered = Draw();
  EXPECT_EQ(app->runtime().graphics().stats().trianglesSubmitted, 0);
  // Shaders are warmed up into the bottom-left pixel only: the stone ahead
  // does not show, the centre is the clear colour like the far corner.
  ASSERT_TRUE(covered);
  EXPECT_EQ(At(*covered, kWidth / 2, kHeight / 2), At(*covered, kWidth - 1, 0));
  app->runtime().graphics().worldCovered = false;
  Draw();
  EXPECT_GT(app->runtime().graphics().stats().trianglesSubmitted, 0);
}

TEST_F(BlockDrawingTest, OutlineAndCrosshairAreDrawnOverTheWorld) {
  // A stone face ahead with its outline box; the crosshair on top.
  Start({{0.5f, 0.5f, -1.5f}}, [](engine::Scene& s) {
    ChunkMesh m;
    m.Block(0, 0, 0, kStone);
    AddMesh(s, m.Build());
    AddMesh(s, engine::OutlineBoxMesh(1.0f, 0.03f, Rgba32{0, 0, 0, 255}), {0, 0, 0}, BlockMaterials::kOutline);
  });
  auto plain = Draw();
  app->runtime().graphics().showCrosshair = true;
  auto marked = Draw();
  // The front face spans about +-0.5 / (1.5 tan 30) of the half height.
  int edgeY = kHeight / 2 - int(0.5f / (1.5f * std::tan(0.5236f)) * kHeight / 2);
  int darkRows = 0;
  for (int y = edgeY - 2; y <= edgeY + 2; ++y)
    if (Luma(At(*plain, kWidth / 2 + 5, y)) < 30) ++darkRows;
  EXPECT_GT(darkRows, 0) << "no outline at the top edge of the face";
  Rgba32 centre = At(*marked, kWidth / 2, kHeight / 2);
  EXPECT_GT(Luma(centre), 200) << "no crosshair";
  EXPECT_LT(Luma(At(*plain, kWidth / 2, kHeight / 2)), 200) << "the stone itself is not that bright";
  EXPECT_LT(Luma(At(*marked, kWidth / 2 + 4, kHeight / 2 + 4)), 200) << "the crosshair is a thin cross";
}

TEST_F(BlockDrawingTest, OverlayQuadsLandWhereTheUiAsksFromTheTopLeft) {
  Start({{0, 0, 0}}, [](engine::Scene&) {});
  engine::Graphics& g = app->runtime().graphics();
  g.drawOverlay = [&](int w, int h) {
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    g.DrawScreenQuad({4, 6, 10, 8}, nullptr, {}, {1, 0, 0, 1});
    // The stone tile (column 1, row 0), drawn 32 x 32.
    g.DrawScreenQuad({100, 50, 32, 32}, atlas, {1 / 8.0f, 7 / 8.0f, 1 / 8.0f, 1 / 8.0f}, {1, 1, 1, 1});
  };
  auto f = Draw();
  EXPECT_EQ(At(*f, 5, 7), (Rgba32{255, 0, 0, 255}));
  EXPECT_EQ(At(*f, 13, 13), (Rgba32{255, 0, 0, 255}));
  EXPECT_NE(At(*f, 15, 7), (Rgba32{255, 0, 0, 255}));
  EXPECT_NE(At(*f, 5, 15), (Rgba32{255, 0, 0, 255}));
  // Pixel (x, y) of the drawn tile shows texel (x / 2, y / 2) of the tile, rows from its top.
  for (int y = 0; y < 32; y += 5)
    for (int x = 0; x < 32; x += 5) {
      Rgba32 texel = atlas->GetPixel(16 + x / 2, 127 - y / 2);
      EXPECT_LE(Diff(At(*f, 100 + x, 50 + y), texel), 1) << x << "," << y;
    }
}

TEST_F(BlockDrawingTest, PanoramaPutsEachDirectionInItsPlace) {
  // A red block due right (+x) and a stone block due forward (+z) of the camera.
  Start({{0.5f, 0.5f, 0.5f}}, [](engine::Scene& s) {
    ChunkMesh right;
    right.Block(0, 0, 0, kStone, 15, Rgba32{255, 40, 40, 255});
    AddMesh(s, right.Build(), {5, 0, 0});
    ChunkMesh ahead;
    ahead.Block(0, 0, 0, kStone);
    AddMesh(s, ahead.Build(), {0, 0, 5});
  });
  Draw();
  auto pano = Panorama(*app);
  ASSERT_TRUE(pano);
  EXPECT_EQ(pano->width(), 512);
  EXPECT_EQ(pano->height(), 256);
  EXPECT_EQ(app->runtime().graphics().stats().glErrors, 0);
  Rgba32 east = At(*pano, 384, 128);  // longitude +90 degrees
  EXPECT_GT(east.r, east.g + 40);
  Rgba32 north = At(*pano, 256, 128);  // straight ahead
  EXPECT_LE(std::abs(north.r - north.g), 12) << "the stone ahead is grey";
  EXPECT_GT(Diff(north, kHorizon), 30);
  EXPECT_LE(Diff(At(*pano, 128, 128), kHorizon), 8) << "nothing to the left";
  EXPECT_LE(Diff(At(*pano, 256, 0), kTop), 3) << "zenith";
  EXPECT_LE(Diff(At(*pano, 256, 255), kBottom), 3) << "nadir";
}

// Sub-meshes a mesh flags hidden (worked out for the main camera's view, such
// as caves no line of sight reaches) are skipped in that view, but the
// panorama looks everywhere from its own place and draws them.
TEST_F(BlockDrawingTest, APanoramaDrawsTheSubMeshesTheMainViewHides) {
  std::shared_ptr<engine::Mesh> ahead;
  Start({{0.5f, 0.5f, 0.5f}}, [&](engine::Scene& s) {
    ChunkMesh m;
    m.Block(0, 0, 0, kStone);
    ahead = m.Build();
    AddMesh(s, ahead, {0, 0, 5});
  });
  auto shown = Draw();
  ASSERT_TRUE(ahead->packedDraw());
  const std::vector<uint8_t> all(ahead->packedDraw()->subMeshes.size(), 1);
  ahead->hiddenSubMeshes() = all;
  auto hidden = Draw();
  ASSERT_TRUE(shown && hidden);
  EXPECT_GT(Diff(At(*shown, kWidth / 2, kHeight / 2), kHorizon), 30) << "the stone ahead";
  EXPECT_LE(Diff(At(*hidden, kWidth / 2, kHeight / 2), kHorizon), 8) << "skipped in the main view";
  auto pano = Panorama(*app);
  ASSERT_TRUE(pano);
  EXPECT_GT(Diff(At(*pano, 256, 128), kHorizon), 30) << "drawn in the panorama";
  EXPECT_EQ(ahead->hiddenSubMeshes(), all) << "the flags stay the main view's";
}

TEST_F(BlockDrawingTest, ScreenshotOfTheLastFrameIsWritten) {
  std::string path = dir.path() + "/shot.png";
  engine::AppOptions o;
  o.dataDir = dir.path();
  o.width = kWidth;
  o.height = kHeight;
  o.frames = 3;
  o.screenshot = path;
  o.cameraPose = engine::CameraPose{0, 0, 0, 0, -90};
  engine::App shotApp(o, {{"sky", [](engine::Scene& s) {
                            s.CreateObject("Main Camera").AddComponent<engine::Camera>().skyMaterial = BlockMaterials::kSky;
                          }}});
  BlockMaterials::Define(shotApp.runtime().materials());
  ASSERT_TRUE(shotApp.Start());
  EXPECT_EQ(shotApp.Run(), 0);
  auto shot = engine::Texture::LoadPng(path);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), kWidth);
  // Looking straight up (the pose pinned the camera), all of it is sky top.
  EXPECT_LE(Diff(At(*shot, kWidth / 2, kHeight - 1), kTop), 3);
}

}  // namespace
