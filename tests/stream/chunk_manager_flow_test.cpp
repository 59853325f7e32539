// The chunk manager with real chunk data: startup, the steps of a frame, block
// changes and their rebuilds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <cmath>
#include <set>
#include <thread>

#include "core/game_manager.h"
#include "core/world.h"
#include "engine/log/log.h"
#include "engine/physics/mesh_collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/mesh_filter.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "render/chunk.h"
#include "render/texture_mapper.h"
#include "storage/fake_change_store.h"
#include "stream/chunk_manager.h"
#include "test_support.h"
#include "world/block_types.h"
#include "world/chunk_geometry.h"
#include "world/structure.h"

namespace {

using engine::Int2;

std::set<std::pair<int, int>> AsSet(const std::vector<Int2>& v) {
  std::set<std::pair<int, int>> s;
  for (Int2 p : v) s.insert({p.x, p.y});
  return s;
}

struct FlowFixture {
  explicit FlowFixture(int renderDistance, float buildBudgetMs = GameSettings().chunkBuildBudgetMs)
      : app({{"flow", [this](engine::Scene& s) {
                auto& cameraObject = s.CreateObject("Main Camera");
                camera = &cameraObject.AddComponent<engine::Camera>();
                cameraObject.transform().localPosition = {8, 90, 8};
                auto& templateObject = s.CreateObject("Chunk");
                templateObject.AddComponent<engine::MeshFilter>();
                templateObject.AddComponent<engine::MeshRenderer>();
                templateObject.AddComponent<engine::MeshCollider>();
                auto& chunk = templateObject.AddComponent<Chunk>();
                templateObject.SetActive(false);
                auto& worldObject = s.CreateObject("World");
                manager = &worldObject.AddComponent<ChunkManager>();
                manager->chunkTemplate = &chunk;
                world = &worldObject.AddComponent<World>();
                world->chunkManager = manager;
                world->mainCamera = camera;
              }}}) {
    BlockTypes::Initialize();
    Structure::Initialize();
    owner.gameSettings.RenderDistance = renderDistance;
    owner.gameSettings.chunkBuildBudgetMs = buildBudgetMs;
    owner.textureMapper = std::make_unique<TextureMapper>();
    manager->settings = &owner.gameSettings;
    manager->textureMapper = owner.textureMapper.get();
    manager->changeStore = &store;
    world->Initialize({"flow", 4242});
    manager->isInStartup = true;
  }

  // Runs frames (each after a short pause, so terrain workers get time) until
  // startup may end; gives up after a generous bound.
  bool RunStartup() {
    for (int frame = 0; frame < 5000; ++frame) {
      app.Frame();
      if (manager->StartupFinished()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  GameManager owner;
  FakeChangeStore store;  // the chunk data's saved changes (none at first)
  engine::Camera* camera = nullptr;
  ChunkManager* manager = nullptr;
  World* world = nullptr;
  testing_support::TestApp app;
};

TEST(ChunkManagerFlowTest, StartupShowsTheSquareAroundTheCamera) {
  FlowFixture f(4);
  ASSERT_TRUE(f.RunStartup());
  // rd 4, half 2: the square spans offsets -1 to 2 around camera chunk (0, 0),
  // and nothing beside it is shown (it would be unloaded by the next pass).
  std::vector<Int2> shown = f.manager->GetActiveChunkPositions();
  EXPECT_EQ(shown.size(), 16u);
  for (Int2 p : shown) EXPECT_TRUE(p.x >= -1 && p.x <= 2 && p.y >= -1 && p.y <= 2) << p.ToString();
  for (auto p : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}, {-1, 0}, {0, -1}}) EXPECT_TRUE(AsSet(shown).count(p)) << p.first << ", " << p.second;
  for (Int2 p : shown) {
    Chunk* chunk = f.manager->ChunkAt(p);
    ASSERT_NE(chunk, nullptr);
    EXPECT_TRUE(chunk->gameObject().activeSelf());
    EXPECT_EQ(chunk->position, p);
    EXPECT_GT(chunk->quadCount(), 0) << p.ToString();
    EXPECT_EQ(chunk->mesh->vertexCount(), 0u) << "a headless run keeps no drawing arrays";
  }
  EXPECT_EQ(f.manager->poolSize(), 64u - shown.size());
  EXPECT_NE(f.world->debugLine().find(" / Chunks (Q:"), std::string::npos);
}

// After startup, with the camera's chunk shown: the height of the top block
// of its column (0, 0), so a change there shows in the mesh.
int ShowCameraChunk(FlowFixture& f) {
  f.manager->isInStartup = false;
  // Startup shows whichever chunks are ready first; the camera's own chunk may
  // still be on its way when a loaded machine ends startup.
  for (int frame = 0; frame < 5000 && !f.manager->ChunkAt({0, 0}); ++frame) {
    f.app.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!f.manager->ChunkAt({0, 0})) return -1;
  int y = 255;
  while (y > 0 && f.manager->GetBlock({0, 0}, 0, y, 0) == BlockTypes::AIR) --y;
  return y;
}

TEST(ChunkManagerFlowTest, ChangeQueuesNineRebuildsThatTakeNineStepsWithoutABudget) {
  FlowFixture f(2, 0.0f);
  ASSERT_TRUE(f.RunStartup());
  const Int2 c{0, 0};
  const int y = ShowCameraChunk(f);
  ASSERT_GE(y, 0);
  const uint8_t top = f.manager->GetBlock(c, 0, y, 0);
  const BlockChange removal = f.manager->Modify(c, 0, y, 0, BlockTypes::AIR);
  ASSERT_EQ(removal.outcome, BlockChange::Outcome::Applied);
  EXPECT_EQ(removal.previous, top) << "the answer names the block it replaced";
  EXPECT_EQ(f.manager->GetBlock(c, 0, y, 0), BlockTypes::AIR);
  const std::vector<Int2> expected = {c + chunk::kLeft, c + chunk::kBack, c, c + chunk::kFront,
                                      c + chunk::kRight, Int2(-1, 1), Int2(1, 1), Int2(-1, -1), Int2(1, -1)};
  EXPECT_EQ(std::vector<Int2>(f.manager->modifiedRebuildQueue().begin(), f.manager->modifiedRebuildQueue().end()), expected);

  const auto shownBefore = AsSet(f.manager->GetActiveChunkPositions());
  for (int frame = 0; frame < 8; ++frame) {
    f.app.Frame();
    EXPECT_EQ(f.manager->Modify(c, 1, y, 1, BlockTypes::STONE).outcome, BlockChange::Outcome::Busy) << frame;
    EXPECT_EQ(AsSet(f.manager->GetActiveChunkPositions()), shownBefore) << "rebuild steps show and hide nothing";
  }
  EXPECT_EQ(f.manager->modifiedRebuildQueue().size(), 1u);
  f.app.Frame();
  EXPECT_TRUE(f.manager->modifiedRebuildQueue().empty());
  EXPECT_TRUE(f.manager->Modify(c, 1, y, 1, BlockTypes::STONE));
  // A placement inside the chunk rebuilds the chunk first.
  EXPECT_EQ(f.manager->modifiedRebuildQueue().front(), c);

  // Saving the world hands the changed chunk to the store the manager was
  // given and waits for it.
  engine::LogCapture log;
  f.manager->SaveWorld();
  ASSERT_FALSE(f.store.saves().empty());
  EXPECT_EQ(f.store.saves().back().position, c);
  EXPECT_EQ(f.store.saves().back().changes.size(), 2u);
  EXPECT_EQ(f.store.flushes(), 1);
  EXPECT_EQ(log.CountContaining("Saved 1 changed chunks"), 1);
}

// The budget is read on the app's clock, which in a test moves only as the
// test says: how long a build takes on this machine does not count.
TEST(ChunkManagerFlowTest, ABudgetBoundsTheRebuildStepsOfAFrame) {
  struct Case {
    double secondsPerReading;  // how far the clock moves at each reading
    size_t stepsInTheFirstFrame;
  };
  // A 50 ms budget: no time passing fits all nine rebuilds in one frame; 20 ms
  // a reading (one at the frame's start, one after each step) spends it
  // after the third step, the one that overruns it.
  for (Case c : {Case{0.0, 9}, Case{0.020, 3}}) {
    SCOPED_TRACE(c.secondsPerReading);
    FlowFixture f(2, 50.0f);
    ASSERT_TRUE(f.RunStartup());
    const int y = ShowCameraChunk(f);
    ASSERT_GE(y, 0);
    // Settled, so no newly shown chunk adds to the count of builds.
    for (int frame = 0; frame < 5000 && !f.manager->Settled(); ++frame) {
      f.app.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(f.manager->Settled());
    const int64_t builds = f.manager->buildCount();
    ASSERT_EQ(f.manager->Modify({0, 0}, 0, y, 0, BlockTypes::AIR).outcome, BlockChange::Outcome::Applied);
    // A render distance 2 view need not show all nine: those not shown take a
    // step and build nothing.
    const auto shown = AsSet(f.manager->GetActiveChunkPositions());
    const std::vector<Int2> nine(f.manager->modifiedRebuildQueue().begin(), f.manager->modifiedRebuildQueue().end());
    ASSERT_EQ(nine.size(), 9u);
    int64_t shownInTheFirstFrame = 0;
    for (size_t i = 0; i < c.stepsInTheFirstFrame; ++i) shownInTheFirstFrame += int64_t(shown.count({nine[i].x, nine[i].y}));
    ASSERT_GT(shownInTheFirstFrame, 1);

    f.app.clock->AdvanceOnEachReading(c.secondsPerReading);
    f.app.Frame();
    EXPECT_EQ(f.manager->modifiedRebuildQueue().size(), 9 - c.stepsInTheFirstFrame);
    EXPECT_EQ(f.manager->buildCount() - builds, shownInTheFirstFrame);
    if (c.stepsInTheFirstFrame == 9)
      EXPECT_EQ(f.manager->Modify({0, 0}, 1, y, 1, BlockTypes::STONE).outcome, BlockChange::Outcome::Applied);
    else
      EXPECT_EQ(f.manager->Modify({0, 0}, 1, y, 1, BlockTypes::STONE).outcome, BlockChange::Outcome::Busy);
    // The frames after it go on where it stopped.
    for (int frame = 0; frame < 3 && !f.manager->modifiedRebuildQueue().empty(); ++frame) f.app.Frame();
    EXPECT_TRUE(f.manager->modifiedRebuildQueue().empty());
    f.app.clock->AdvanceOnEachReading(0);
  }
}

TEST(ChunkManagerFlowTest, MovingAwayHidesChunksAndReturnsThemToThePool) {
  FlowFixture f(2);
  ASSERT_TRUE(f.RunStartup());
  f.manager->isInStartup = false;
  f.camera->transform().setPosition({16 * 40 + 8, 90, 8});
  bool gone = false;
  for (int frame = 0; frame < 3000 && !gone; ++frame) {
    f.app.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    gone = !AsSet(f.manager->GetActiveChunkPositions()).count({0, 0});
  }
  EXPECT_TRUE(gone);
  auto shown = f.manager->GetActiveChunkPositions();
  EXPECT_EQ(f.manager->poolSize() + shown.size(), 16u) << "chunk objects are never created or lost";
  EXPECT_THROW(f.manager->GetBlock({0, 0}, 0, 10, 0), std::runtime_error);
}

TEST(ChunkManagerFlowTest, AtRenderDistanceTwoTheViewSettlesAndBuildsStop) {
  // The range is the circle of 32 units; the pass once also loaded positions
  // within 48 units, which it then unloaded as out of range, again and again.
  FlowFixture f(2);
  ASSERT_TRUE(f.RunStartup());
  f.manager->isInStartup = false;
  bool settled = false;
  for (int frame = 0; frame < 5000 && !settled; ++frame) {
    f.app.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    settled = f.manager->Settled();
  }
  ASSERT_TRUE(settled) << f.manager->buildCount() << " builds and still loading";
  const int64_t builds = f.manager->buildCount();
  const auto shown = AsSet(f.manager->GetActiveChunkPositions());
  for (int frame = 0; frame < 300; ++frame) {
    f.app.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(f.manager->buildCount(), builds) << "nothing is built again for a camera that stays put";
  EXPECT_EQ(AsSet(f.manager->GetActiveChunkPositions()), shown);
  EXPECT_TRUE(f.manager->Settled());
  EXPECT_EQ(f.manager->poolSize() + shown.size(), 16u);
  for (auto [x, z] : shown) EXPECT_LT(std::hypot(16.0f * x - 8, 16.0f * z - 8), 32.0f) << x << ", " << z;
}

TEST(ChunkManagerFlowTest, BenchStartupRunsToTheEndOfStartupAndReports) {
  testing_support::TempDir dir;
  const std::string out = dir.path() + "/out.txt", err = dir.path() + "/err.txt";
  const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '") + GAME_BINARY +
                          "' --headless --bench-startup --render-distance 5 --seed 99 --data-dir '" + dir.path() + "' > '" + out +
                          "' 2> '" + err + "'";
  int status = std::system(cmd.c_str());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << text.str();
  // Five lines, in order, each a label and a number.
  const char* labels[] = {"Startup frames: ", "Startup wall ms: ", "Chunk data in memory: ", "Shown chunks: ",
                          "Peak resident memory KiB: "};
  std::string line;
  double values[5] = {};
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(std::getline(text, line)) << i;
    ASSERT_EQ(line.rfind(labels[i], 0), 0u) << line;
    values[i] = std::stod(line.substr(std::strlen(labels[i])));
  }
  EXPECT_GE(values[0], 1);
  EXPECT_GE(values[3], 25) << "startup ends at rd squared shown chunks";
  EXPECT_GT(values[2], values[3]) << "shown chunks keep their neighbours' data";
  EXPECT_GT(values[4], 0);
}

}  // namespace
