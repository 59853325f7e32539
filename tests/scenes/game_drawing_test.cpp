// The game scene drawn offscreen over a known seed: sky, a sunlit grass top,
// a closed cave, leaves against the sky, culling and GL errors. The player's
// own steps are switched off and the camera is placed by hand for each view.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <tuple>

#include "core/world.h"
#include "drawing_support.h"
#include "engine/app/app.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/shader_globals.h"
#include "engine/gfx/texture.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh_filter.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "player/player.h"
#include "render/block_materials.h"
#include "render/chunk_batches.h"
#include "scenes/scene_list.h"
#include "storage/chunk_data_manager.h"
#include "stream/chunk_manager.h"
#include "test_support.h"
#include "world/block_types.h"
#include "world/chunk_data.h"
#include "world/chunk_geometry.h"

namespace {

using engine::Rgba32;

constexpr int kWidth = 160, kHeight = 120;
constexpr int kSeed = 12345;
constexpr int kMaxStartupFrames = 4000;

float Luma(Rgba32 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
int Diff(Rgba32 a, engine::Vec4 b) {
  return std::max({std::abs(a.r - int(std::lround(b.x * 255))), std::abs(a.g - int(std::lround(b.y * 255))),
                   std::abs(a.b - int(std::lround(b.z * 255)))});
}
int Diff(Rgba32 a, Rgba32 b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

class GameDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override { StartGame(3); }

  void StartGame(int renderDistance, bool unmerged = false, const char* worldName = "drawing") {
    engine::AppOptions o;
    o.dataDir = dir.path();
    o.width = kWidth;
    o.height = kHeight;
    o.seed = kSeed;
    o.world = worldName;
    o.renderDistance = renderDistance;
    o.unmerged = unmerged;
    ASSERT_NO_FATAL_FAILURE(testing_support::StartDrawingApp(app, clock, o, scenes::SceneList()));
    app->runtime().scenes().LoadScene(scenes::kGameIndex);
    Frame();
    // Until the loading screen lifts, the world is covered.
    int frames = 0;
    while ((frames < 2 || graphics().worldCovered) && frames < kMaxStartupFrames) {
      Frame();
      ++frames;
    }
    ASSERT_FALSE(graphics().worldCovered) << "startup did not end";
    scene().FindComponent<Player>()->setEnabled(false);
    // These pictures are of the world alone: the interface over it is hidden.
    ASSERT_NE(scene().Find("UI"), nullptr);
    scene().Find("UI")->SetActive(false);
    camera = &scene().Find("Main Camera")->transform();
    camera->SetParent(nullptr);
    world = World::activeWorld;
    ASSERT_NE(world, nullptr);
  }

  void TearDown() override { app.reset(); }

  void Frame() {
    clock->Advance(1.0 / 60);
    app->Frame();
  }
  engine::Graphics& graphics() { return app->runtime().graphics(); }
  engine::Scene& scene() { return *app->runtime().scenes().activeScene(); }

  std::shared_ptr<engine::Texture> Look(engine::Vec3 at, float pitch, float yaw) {
    camera->setPosition(at);
    camera->setRotation(engine::Euler(pitch, yaw, 0));
    auto frame = testing_support::CaptureFrame(*app, *clock);
    EXPECT_EQ(graphics().stats().glErrors, 0);
    return frame;
  }

  int TopOf(int x, int z) {
    for (int y = 255; y > 0; --y)
      if (world->GetBlock(x, y, z) != BlockTypes::AIR) return y;
    return 0;
  }
  // A grass column in the spawn chunk with no neighbour higher than itself,
  // so its top face is in full sunlight at every corner.
  bool FindOpenGrass(int& gx, int& gz, int& top) {
    for (int z = 2; z < 14; ++z)
      for (int x = 2; x < 14; ++x) {
        int h = TopOf(x, z);
        if (world->GetBlock(x, h, z) != BlockTypes::GRASS) continue;
        bool open = true;
        for (int dz = -1; dz <= 1; ++dz)
          for (int dx = -1; dx <= 1; ++dx) open = open && TopOf(x + dx, z + dz) <= h;
        if (open) {
          gx = x, gz = z, top = h;
          return true;
        }
      }
    return false;
  }
  // Changes one block and waits for the chunk and its neighbours to be rebuilt.
  void Change(int x, int y, int z, uint8_t type) {
    int tries = 0;
    while (!world->Modify(x, y, z, type) && tries++ < 60) Frame();
    for (int i = 0; i < 15; ++i) Frame();
    ASSERT_EQ(world->GetBlock(x, y, z), type);
  }
  Rgba32 At(const engine::Texture& t, int x, int yFromTop) { return testing_support::PixelFromTop(t, x, yFromTop); }

  testing_support::TempDir dir;
  engine::ManualClock* clock = nullptr;
  std::unique_ptr<engine::App> app;
  engine::Transform* camera = nullptr;
  World* world = nullptr;
};

// A phone may lose the GL context in the background; the app then makes a new
// one, the region batches upload their kept vertices again and the chunks
// drawn one by one (whose CPU copies went after upload) are built again.
TEST_F(GameDrawingTest, AfterTheGlContextIsMadeAnewTheWorldLooksTheSame) {
  for (bool unmerged : {false, true}) {
    SCOPED_TRACE(unmerged ? "unmerged" : "merged");
    if (unmerged) {
      app.reset();
      StartGame(3, true, "drawing unmerged");
      ASSERT_FALSE(HasFatalFailure());
    }
    const engine::Vec3 at{8, 90, -20};
    // Frames enough for the chunks around the new viewpoint to settle.
    for (int i = 0; i < 120; ++i) Look(at, 30, 20);
    auto before = Look(at, 30, 20);
    ASSERT_TRUE(before);
    const int64_t triangles = graphics().stats().trianglesSubmitted;
    ASSERT_GT(triangles, 0);
    ASSERT_TRUE(app->ResetGraphics());
    auto after = Look(at, 30, 20);
    ASSERT_TRUE(after);
    // Not the same count: the rebuilt regions no longer hold the quads of
    // chunks that left earlier, so a draw may run on over more chunks.
    EXPECT_GT(graphics().stats().trianglesSubmitted, triangles / 2);
    EXPECT_EQ(after->pixels(), before->pixels());
  }
}

// When the old context is lost, SDL's Android glue makes a new one itself on
// the way back to the foreground: the game draws on that one instead of making
// a second (SDL's would be left over).
TEST_F(GameDrawingTest, BackInTheForegroundTheGameDrawsOnTheContextSdlMade) {
  const engine::Vec3 at{8, 90, -20};
  for (int i = 0; i < 120; ++i) Look(at, 30, 20);
  auto before = Look(at, 30, 20);
  ASSERT_TRUE(before);
  void* ours = app->glContext();
  SDL_GLContext sdls = SDL_GL_CreateContext(app->window());  // and current, as SDL leaves it
  ASSERT_NE(sdls, nullptr) << SDL_GetError();
  SDL_Event back{};
  back.type = SDL_APP_DIDENTERFOREGROUND;
  ASSERT_EQ(SDL_PushEvent(&back), 1);
  Frame();  // the frame that comes back
  auto after = Look(at, 30, 20);
  ASSERT_TRUE(after);
  EXPECT_EQ(app->glContext(), sdls);
  EXPECT_NE(app->glContext(), ours);
  EXPECT_EQ(after->pixels(), before->pixels());
}

TEST_F(GameDrawingTest, KnownSeedReadsAsSkyGrassCaveAndLeaves) {
  int gx = 0, gz = 0, top = 0;
  ASSERT_TRUE(FindOpenGrass(gx, gz, top)) << "no open grass top in the spawn chunk of seed " << kSeed;
  engine::Vec3 above{gx + 0.5f, top + 2.5f, gz + 0.5f};

  // Looking at the horizon: the top rows are the sky's top colour, and the
  // chunks behind the camera are not drawn.
  auto sky = Look(above + engine::Vec3(0, 10, 0), 0, 0);
  ASSERT_TRUE(sky);
  for (int x = 0; x < kWidth; x += 8) EXPECT_LE(Diff(At(*sky, x, 0), BlockMaterials::kSkyTop), 3) << x;
  engine::RenderStats st = graphics().stats();
  EXPECT_GE(st.meshesCulled, 1);
  EXPECT_LT(st.trianglesSubmitted, st.trianglesShown);

  // Straight down on the grass top: every pixel near the middle is a texel
  // of the grass tile at full light.
  auto grass = Look(above, 90, 0);
  auto atlas = app->runtime().shaderGlobals().GetTexture("_BlockTextures");
  ASSERT_TRUE(atlas);
  float grassLuma = 0;
  int n = 0;
  for (int y = kHeight / 2 - 15; y <= kHeight / 2 + 15; y += 3)
    for (int x = kWidth / 2 - 15; x <= kWidth / 2 + 15; x += 3) {
      Rgba32 p = At(*grass, x, y);
      int best = 255;
      for (int ty = 0; ty < 16; ++ty)
        for (int tx = 0; tx < 16; ++tx) best = std::min(best, Diff(p, atlas->GetPixel(tx, 127 - ty)));
      EXPECT_LE(best, 2) << x << "," << y;
      grassLuma += Luma(p);
      ++n;
    }
  grassLuma /= float(n);

  // A one-block pocket dug deep in the rock: no light reaches it, so its
  // walls are dark, but never black: the minimum light level holds.
  int caveY = 12;
  for (int d = -1; d <= 1; d += 2) {
    ASSERT_LT(world->GetBlock(gx + d, caveY, gz), 128);
    ASSERT_LT(world->GetBlock(gx, caveY + d, gz), 128);
    ASSERT_LT(world->GetBlock(gx, caveY, gz + d), 128);
  }
  Change(gx, caveY, gz, BlockTypes::AIR);
  auto cave = Look({gx + 0.5f, caveY + 0.5f, gz + 0.5f}, 0, 0);
  float minLight = app->runtime().shaderGlobals().GetFloat("_MinLightLevel");
  float caveLuma = 0, darkest = 255;
  n = 0;
  for (int y = 10; y < kHeight - 10; y += 4)
    for (int x = 10; x < kWidth - 10; x += 4) {
      float l = Luma(At(*cave, x, y));
      caveLuma += l;
      darkest = std::min(darkest, l);
      ++n;
    }
  caveLuma /= float(n);
  EXPECT_LT(caveLuma, grassLuma * 0.3f);
  // No pixel is darker than the darkest atlas texel at the light floor and
  // the deepest face shade (0.55, bottoms).
  float darkestTexel = 255;
  for (Rgba32 t : atlas->pixels())
    if (t.a == 255) darkestTexel = std::min(darkestTexel, Luma(t));
  EXPECT_GT(darkest, 0) << "walls must not be black";
  EXPECT_GE(darkest, darkestTexel * minLight * 0.55f - 1);

  // A leaf block hung in the open air: the sky shows through its holes.
  int leafY = top + 6;
  Change(gx, leafY, gz, BlockTypes::LEAVES_OAK);
  // Seen from below, so only open sky (nothing stands over an open column) is behind it.
  auto leaves = Look({gx + 0.5f, leafY - 0.7f, gz + 0.5f}, -90, 0);
  int skyPixels = 0, leafPixels = 0;
  for (int y = kHeight / 2 - 20; y <= kHeight / 2 + 20; ++y)
    for (int x = kWidth / 2 - 20; x <= kWidth / 2 + 20; ++x) {
      Rgba32 p = At(*leaves, x, y);
      if (Diff(p, BlockMaterials::kSkyTop) <= 10) ++skyPixels;
      else if (p.g > p.r + 20 && p.g > p.b + 20) ++leafPixels;
    }
  EXPECT_GT(skyPixels, 150);
  EXPECT_GT(leafPixels, 800);
  EXPECT_EQ(graphics().stats().glErrors, 0);
}

// At the spawn, looking at the horizon, with the default render distance:
// culling hands the GPU at most a third of the shown chunks' triangles and the
// picture stays exactly the one of drawing everything.
class GameDrawingFarTest : public GameDrawingTest {
 protected:
  void SetUp() override { StartGame(16); }
};

TEST_F(GameDrawingFarTest, CullingSubmitsAThirdAtMostAndChangesNoPixel) {
  engine::Vec3 eye{0.5f, TopOf(0, 0) + 2.6f, 0.5f};
  auto culled = Look(eye, 0, 0);
  engine::RenderStats st = graphics().stats();
  // The 256 chunks of startup are drawn in regions of 4 x 4 chunks.
  EXPECT_GE(st.meshesDrawn + st.meshesCulled, 256 / (ChunkBatches::kRegionChunks * ChunkBatches::kRegionChunks));
  EXPECT_LE(st.trianglesSubmitted * 3, st.trianglesShown);
  graphics().cullingEnabled = false;
  auto all = Look(eye, 0, 0);
  EXPECT_EQ(graphics().stats().trianglesSubmitted, graphics().stats().trianglesShown);
  ASSERT_TRUE(culled && all);
  EXPECT_EQ(culled->pixels(), all->pixels());
}


// The merged drawing form (ChunkBatches) against one quad per face on real
// terrain: open land at several angles, chunk borders, a dark cave, leaves
// against the sky, a glowstone lighting a tunnel. Both runs make the same
// changes, and each view waits until every chunk it wants is shown. The two
// forms cannot be bit-identical on this GPU: they rasterize different
// triangles, so the light, interpolated by the GPU across a face's two
// triangles in one form and rebuilt from the face's corner levels in the
// other, rounds differently (a level or two of 255, over whole texels); and
// on the edges of faces the unmerged form samples the atlas exactly on the
// tile border, where it picks up a texel of the neighbouring tile (or of its
// mip level), which the tile array cannot. So: no pixel may differ by more
// than 4 of 255 except those on face edges (at most 1 % of the picture; a
// tunnel seen along its length has the most), and on average the pictures
// agree within 0.25 of 255.
TEST_F(GameDrawingTest, MergedFacesDrawTheUnmergedPicture) {
  struct View {
    engine::Vec3 at;
    float pitch, yaw;
  };
  auto shoot = [&](bool unmerged, std::vector<View>& views) {
    std::vector<std::shared_ptr<engine::Texture>> shots;
    if (unmerged) {
      app.reset();
      StartGame(3, true, "drawing unmerged");
    }
    int gx = 0, gz = 0, top = 0;
    EXPECT_TRUE(FindOpenGrass(gx, gz, top));
    const engine::Vec3 above{gx + 0.5f, top + 2.5f, gz + 0.5f};
    // A pocket deep in the rock with a glowstone at its end; a leaf in the air.
    const int caveY = 12;
    for (int d = 0; d < 4; ++d) Change(gx, caveY, gz + d, BlockTypes::AIR);
    Change(gx, caveY, gz + 4, BlockTypes::GLOWSTONE);
    Change(gx, top + 6, gz, BlockTypes::LEAVES_OAK);
    if (views.empty())
      views = {{above + engine::Vec3(0, 6, 0), 20, 30},   {above + engine::Vec3(0, 3, 0), 45, 200},
               {above, 90, 0},                             {{16.0f, top + 8.0f, 2.0f}, 35, 0},
               {{0.0f, top + 12.0f, -4.0f}, 30, 45},      {{gx + 0.5f, caveY + 0.5f, gz + 0.5f}, 0, 0},
               {{gx + 0.5f, caveY + 0.5f, gz + 0.5f}, 10, 20}, {{gx + 0.5f, top + 5.3f, gz + 0.5f}, -90, 0},
               {above + engine::Vec3(2, 1, 2), -20, 225}};
    for (const View& v : views) {
      // Both runs must show the same chunks: each view waits until all it wants is shown.
      camera->setPosition(v.at);
      camera->setRotation(engine::Euler(v.pitch, v.yaw, 0));
      for (int i = 0; i < 4000 && (i < 3 || app->runtime().contentLoading); ++i) Frame();
      shots.push_back(Look(v.at, v.pitch, v.yaw));
    }
    return shots;
  };
  std::vector<View> views;
  auto merged = shoot(false, views);
  auto single = shoot(true, views);
  ASSERT_EQ(merged.size(), single.size());
  constexpr int kRoundingLevels = 4, kEdgePixels = kWidth * kHeight / 100;
  for (size_t i = 0; i < merged.size(); ++i) {
    ASSERT_TRUE(merged[i] && single[i]) << i;
    int differing = 0, beyondRounding = 0, largest = 0;
    int64_t total = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        int d = Diff(At(*merged[i], x, y), At(*single[i], x, y));
        differing += d > 0;
        beyondRounding += d > kRoundingLevels;
        largest = std::max(largest, d);
        total += d;
      }
    std::printf("view %zu: %d pixels differ, %d by more than %d, largest %d\n", i, differing, beyondRounding, kRoundingLevels,
                largest);
    EXPECT_LE(beyondRounding, kEdgePixels) << "view " << i;
    EXPECT_LT(double(total) / (kWidth * kHeight), 0.25) << "view " << i;
    if (beyondRounding > kEdgePixels) {
      // For a look at what differs: both pictures and their difference (x40).
      engine::Texture diff(kWidth, kHeight);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          int d = std::min(255, 40 * Diff(merged[i]->GetPixel(x, y), single[i]->GetPixel(x, y)));
          diff.SetPixel(x, y, {uint8_t(d), uint8_t(d), uint8_t(d), 255});
        }
      diff.SavePng(::testing::TempDir() + "diff_view_" + std::to_string(i) + ".png");
      merged[i]->SavePng(::testing::TempDir() + "merged_view_" + std::to_string(i) + ".png");
      single[i]->SavePng(::testing::TempDir() + "unmerged_view_" + std::to_string(i) + ".png");
    }
  }
}


// A chunk rebuilt after a dig draws exactly as the same chunk built fresh from
// its saved change at the next start (regions put together in another order).
TEST_F(GameDrawingTest, ARebuiltChunkDrawsAsAFreshOne) {
  int gx = 0, gz = 0, top = 0;
  ASSERT_TRUE(FindOpenGrass(gx, gz, top));
  Change(gx, top, gz, BlockTypes::AIR);
  Change(gx, top - 1, gz, BlockTypes::AIR);
  Change(gx + 1, top, gz, BlockTypes::GLOWSTONE);
  const engine::Vec3 at{gx - 1.5f, top + 3.0f, gz - 2.5f};
  auto rebuilt = Look(at, 40, 30);
  app.reset();
  StartGame(3);
  ASSERT_EQ(world->GetBlock(gx, top, gz), BlockTypes::AIR) << "the change came back from the save";
  auto fresh = Look(at, 40, 30);
  ASSERT_TRUE(rebuilt && fresh);
  EXPECT_EQ(rebuilt->pixels(), fresh->pixels());
}

// The CPU copies of the drawing form and the chunk data follow the chunks
// shown: flying far away and back leaves them where they were, not summed up.
TEST_F(GameDrawingTest, MemoryCountersFallBackWhenChunksLeave) {
  ChunkManager* chunks = world->chunkManager;
  ASSERT_TRUE(chunks && chunks->batches());
  auto settle = [&](engine::Vec3 at) {
    camera->setPosition(at);
    for (int i = 0; i < 4000 && (i < 3 || app->runtime().contentLoading); ++i) Frame();
    return std::tuple{chunks->CpuMeshBytes(), chunks->chunkDataManager()->MemoryBytes(), chunks->batches()->activeRegions()};
  };
  auto [meshes, data, regions] = settle({8, 100, 8});
  ASSERT_GT(meshes, 0u);
  ASSERT_GT(data, 0u);
  auto [farMeshes, farData, farRegions] = settle({4008, 100, 8});
  EXPECT_NE(chunks->ChunkAt({250, 0}), nullptr) << "the far place is shown";
  EXPECT_EQ(chunks->ChunkAt({0, 0}), nullptr) << "the start is not";
  auto [backMeshes, backData, backRegions] = settle({8, 100, 8});
  for (size_t m : {farMeshes, backMeshes}) EXPECT_LT(m, meshes * 3 / 2);
  for (size_t d : {farData, backData}) EXPECT_LT(d, data * 3 / 2);
  for (int r : {farRegions, backRegions}) EXPECT_LE(r, regions + 2);
}

// A pocket sealed in the rock under open grass: seen from above, its section
// is out of every line of sight and its parts are not drawn; from inside, it
// is. (MergedFacesDrawTheUnmergedPicture shows that what is skipped never
// shows: the unmerged form draws every section.)
TEST_F(GameDrawingTest, RockSealedBelowIsSkippedFromAboveAndDrawnFromInside) {
  int gx = 0, gz = 0, top = 0;
  ASSERT_TRUE(FindOpenGrass(gx, gz, top));
  const int caveY = 8;
  for (int d = 0; d < 4; ++d) Change(gx, caveY, gz + d, BlockTypes::AIR);
  const ChunkBatches* batches = world->chunkManager->batches();
  ASSERT_NE(batches, nullptr);
  auto hiddenParts = [&] {
    int hidden = 0;
    for (engine::MeshRenderer* r : scene().FindComponents<engine::MeshRenderer>())
      if (auto* f = r->gameObject().GetComponent<engine::MeshFilter>(); f && f->mesh && r->isActiveAndEnabled())
        for (uint8_t h : f->mesh->hiddenSubMeshes()) hidden += h != 0;
    return hidden;
  };

  const engine::Vec3 above{gx + 0.5f, top + 6.0f, gz + 0.5f};
  Look(above, 60, 0);
  Look(above, 60, 0);
  const uint16_t fromAbove = batches->visibility().VisibleSections({0, 0});
  EXPECT_TRUE((fromAbove >> (top / 16)) & 1) << "the grass's own section";
  EXPECT_FALSE(fromAbove & 1) << "the sealed bottom section";
  EXPECT_GT(hiddenParts(), 0);

  const engine::Vec3 inside{gx + 0.5f, caveY + 0.5f, gz + 0.5f};
  Look(inside, 0, 0);
  auto shot = Look(inside, 0, 0);
  ASSERT_TRUE(shot);
  EXPECT_TRUE(batches->visibility().VisibleSections({0, 0}) & 1) << "the pocket's section, from inside";
  EXPECT_GT(graphics().stats().trianglesSubmitted, 0);
}

// A shaft in the rock of the spawn chunk over a pocket with a glowstone, the
// two parted by one stone: the pocket's section (y 0-15) is out of every line
// of sight from the shaft. Written into the chunk's blocks directly (the first
// real change rebuilds the chunk with all of it); everything else of the chunk
// below y 48 is rock, so no natural cave joins them.
class GameDrawingShaftTest : public GameDrawingTest {
 protected:
  static constexpr int kSealY = 31;

  void SetUp() override {
    GameDrawingTest::SetUp();
    ASSERT_TRUE(FindOpenGrass(gx, gz, top));
    uint8_t* blocks = world->chunkManager->chunkDataManager()->data.at({0, 0})->GetBlocks();
    for (int x = 0; x < 16; ++x)
      for (int z = 0; z < 16; ++z)
        for (int y = 1; y < 48; ++y) {
          const bool column = std::abs(x - gx) <= 1 && std::abs(z - gz) <= 1;
          const bool open = column && y != kSealY && ((y >= 8 && y < kSealY) || (y > kSealY && y <= 44));
          blocks[chunk::CellIndex(x, y, z)] = open ? BlockTypes::AIR : BlockTypes::STONE;
        }
    Change(gx, 8, gz, BlockTypes::GLOWSTONE);
  }

  uint16_t Visible() const { return world->chunkManager->batches()->visibility().VisibleSections({0, 0}); }
  static int DifferentPixels(const engine::Texture& a, const engine::Texture& b) {
    if (a.pixels().size() != b.pixels().size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.pixels().size(); ++i) n += a.pixels()[i] != b.pixels()[i];
    return n;
  }

  int gx = 0, gz = 0, top = 0;
};

// Digging the one stone that seals a cave shows the cave in the very next
// frame, and that frame draws exactly what drawing every section draws.
TEST_F(GameDrawingShaftTest, ADigThatOpensASealedCaveShowsItInTheNextFrame) {
  const engine::Vec3 eye{gx + 0.5f, 38.5f, gz + 0.5f};
  Look(eye, 90, 0);
  auto sealed = Look(eye, 90, 0);
  ASSERT_TRUE(sealed);
  ASSERT_FALSE(Visible() & 1) << "the pocket's section, sealed";
  ASSERT_TRUE(Visible() >> 1 & 1) << "the section of the stone that seals it";

  ASSERT_TRUE(world->Modify(gx, kSealY, gz, BlockTypes::AIR));
  auto opened = testing_support::CaptureFrame(*app, *clock);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(Visible() & 1) << "the pocket's section, in the frame after the dig";
  const Rgba32 glow = At(*opened, kWidth / 2, kHeight / 2), seal = At(*sealed, kWidth / 2, kHeight / 2);
  EXPECT_GT(Luma(glow), Luma(seal) + 40) << "the glowstone down the hole, not the stone that was there";

  graphics().cullingEnabled = false;
  auto everything = testing_support::CaptureFrame(*app, *clock);
  graphics().cullingEnabled = true;
  ASSERT_TRUE(everything);
  EXPECT_EQ(DifferentPixels(*opened, *everything), 0);
}

// Dropping down the opened shaft into the pocket, crossing two section
// borders: each pose's first frame draws what drawing every section draws.
TEST_F(GameDrawingShaftTest, FallingIntoACaveNeverLeavesAHoleForAFrame) {
  Change(gx, kSealY, gz, BlockTypes::AIR);
  int checked = 0, hiding = 0;
  for (float y = 42.5f; y > 9.5f; y -= 1.5f)
    for (float pitch : {90.0f, 35.0f}) {
      const engine::Vec3 eye{gx + 0.5f, y, gz + 0.25f};
      auto culled = Look(eye, pitch, 30);
      hiding += Visible() != 0xFFFF;
      graphics().cullingEnabled = false;
      auto all = Look(eye, pitch, 30);
      graphics().cullingEnabled = true;
      ASSERT_TRUE(culled && all);
      EXPECT_EQ(DifferentPixels(*culled, *all), 0) << "at y " << y << ", pitch " << pitch;
      ++checked;
    }
  EXPECT_EQ(hiding, checked) << "the spawn chunk's upper sections are out of sight from the shaft";
}

}  // namespace
