/*
 * Checks the chunk manager in two groups. The first calls its static functions with literal
 * cameras and needs no scene: finding the camera's chunk, collecting the positions in range and
 * the candidates, and ordering the rebuilds after a block change. The second builds a small scene
 * through ManagerFixture, calls Initialize and looks at the pool, the startup state and the
 * answers for chunks that are not shown. No test here runs a frame.
 */
#include "stream/chunk_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <stdexcept>
#include <string>

#include "core/game_manager.h"
#include "engine/log/log.h"
#include "engine/physics/mesh_collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/mesh_filter.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "render/chunk.h"
#include "test_support.h"
#include "world/chunk_geometry.h"

namespace {

using engine::Int2;
using engine::Vec3;

// Dividing by 16 and dropping the fraction takes -5 to 0, where rounding down would give -1. Chunk
// 0 is therefore twice as wide as the others, and -16 already belongs to chunk -1.
TEST(ChunkManagerPassTest, CameraChunkTruncatesTowardZero) {
  const struct {
    float x;
    int chunk;
  } cases[] = {{-5, 0}, {-17, -1}, {-16, -1}, {17, 1}, {15.9f, 0}, {-31.5f, -1}, {32, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(ChunkManager::CameraChunk({c.x, 70, 0}).x, c.chunk) << c.x;
    EXPECT_EQ(ChunkManager::CameraChunk({0, 70, c.x}).y, c.chunk) << c.x;
  }
}

// The square has rd chunks a side and reaches from rd / 2 + 1 - rd to rd / 2 around the camera's
// chunk. For rd 5 that is -2 to 2; for rd 16 it is -7 to 8, one more on the high side because an
// even side has no middle.
TEST(ChunkManagerPassTest, StartupSquareSpansItsOffsets) {
  const struct {
    int rd, low, high;
  } cases[] = {{5, -2, 2}, {16, -7, 8}, {1, 0, 0}};
  std::atomic<bool> startup{true};
  for (const auto& c : cases) {
    std::vector<Int2> candidates, inRange;
    // Camera chunk (2, -3), looking away from most of the square.
    ChunkManager::CollectPositions({40, 80, -50}, {1, 0, 0}, c.rd, startup, candidates, inRange);
    const int side = c.high - c.low + 1;
    EXPECT_EQ(int(inRange.size()), side * side) << c.rd;
    for (Int2 p : inRange) {
      EXPECT_GE(p.x - 2, c.low);
      EXPECT_LE(p.x - 2, c.high);
      EXPECT_GE(p.y + 3, c.low);
      EXPECT_LE(p.y + 3, c.high);
    }
    // Everything in range counts as in view during startup.
    std::set<std::pair<int, int>> candidateSet;
    for (Int2 p : candidates) candidateSet.insert({p.x, p.y});
    for (Int2 p : inRange) EXPECT_TRUE(candidateSet.count({p.x, p.y})) << c.rd;
  }
}

TEST(ChunkManagerPassTest, CandidatesAreSortedByDistanceAndKeepScanOrderOnTies) {
  std::atomic<bool> startup{true};
  std::vector<Int2> candidates, inRange;
  ChunkManager::CollectPositions({8, 80, 8}, {0, 0, 1}, 5, startup, candidates, inRange);
  ASSERT_FALSE(candidates.empty());
  EXPECT_EQ(candidates.front(), Int2(0, 0));
  auto key = [](Int2 p) { return std::sqrt(float(p.x * p.x + p.y * p.y)); };
  for (size_t i = 1; i < candidates.size(); ++i) {
    ASSERT_LE(key(candidates[i - 1]), key(candidates[i]));
    if (key(candidates[i - 1]) == key(candidates[i])) {
      // Scan order: z first, then x, both ascending.
      Int2 a = candidates[i - 1], b = candidates[i];
      EXPECT_TRUE(a.y < b.y || (a.y == b.y && a.x < b.x));
    }
  }
  // The four at distance 1 in scan order: (0, -1), (-1, 0), (1, 0), (0, 1).
  EXPECT_EQ(candidates[1], Int2(0, -1));
  EXPECT_EQ(candidates[2], Int2(-1, 0));
  EXPECT_EQ(candidates[3], Int2(1, 0));
  EXPECT_EQ(candidates[4], Int2(0, 1));
}

TEST(ChunkManagerPassTest, LookingStraightUpOrDownMakesAllInRangeCandidates) {
  std::atomic<bool> startup{false};
  // All three lose their direction once flattened to the ground plane. The last keeps a horizontal
  // length of 0.000001, below the 0.00001 that CandidatesOfTheOldRule takes as the limit, so it
  // must count as vertical too.
  for (Vec3 forward : {Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(0.000001f, -1, 0)}) {
    std::vector<Int2> candidates, inRange;
    ChunkManager::CollectPositions({100, 80, -30}, forward, 8, startup, candidates, inRange);
    ASSERT_FALSE(inRange.empty());
    EXPECT_EQ(candidates.size(), inRange.size());
  }
}

TEST(ChunkManagerPassTest, NearbyCornersAreCandidatesEvenBehindTheCamera) {
  std::atomic<bool> startup{false};
  std::vector<Int2> candidates, inRange;
  // Camera at (8, 8) of chunk (0, 0) looking along +z.
  ChunkManager::CollectPositions({8, 80, 8}, {0, 0, 1}, 8, startup, candidates, inRange);
  auto has = [&](Int2 p) { return std::find(candidates.begin(), candidates.end(), p) != candidates.end(); };
  EXPECT_TRUE(has({0, -2}));    // corner (0, -32): 33 units behind
  EXPECT_FALSE(has({0, -4}));   // corner (0, -64): 72 units behind
  EXPECT_TRUE(has({0, 6}));     // straight ahead, far
  // The offset from the camera is (-120, -8), about 120 units, so this one is in range and the
  // angle alone drops it.
  EXPECT_FALSE(has({-7, 0}));   // far to the side: 90 degrees off
  // In range is the circle of 16 rd units around the camera.
  for (Int2 p : inRange) {
    float dx = 16.0f * p.x - 8, dz = 16.0f * p.y - 8;
    EXPECT_LT(std::sqrt(dx * dx + dz * dz), 128.0f);
  }
}

// The pass's rule before nearby positions were limited to the range: every
// position whose corner is within 48 units was a candidate, in range or not.
std::vector<Int2> CandidatesOfTheOldRule(Vec3 camera, Vec3 forward, int rd, bool startup) {
  const Int2 c = ChunkManager::CameraChunk(camera);
  // Only the heading counts, so the height part of the view direction goes first. A nearly
  // vertical view leaves the zero vector, which makes den and the angle 0 below, and everything in
  // range is then in view.
  Vec3 f(forward.x, 0, forward.z);
  const float fl = std::sqrt(f.x * f.x + f.z * f.z);
  f = fl > 0.00001f ? f / fl : Vec3(0);
  const int half = rd / 2;
  std::vector<Int2> out;
  // The outer loop runs along z and the inner one along x, which gives the scan order that the
  // stable sort keeps on ties.
  for (int i = 0; i < 2 * rd; ++i)
    for (int j = 0; j < 2 * rd; ++j) {
      const Int2 p{c.x - rd + j, c.y - rd + i};
      const float dx = 16.0f * float(p.x) - camera.x, dz = 16.0f * float(p.y) - camera.z;
      const float dd = dx * dx + dz * dz, dist = std::sqrt(dd), den = std::sqrt((f.x * f.x + f.z * f.z) * dd);
      // den is also 0 for a camera exactly on the corner, which counts as straight ahead instead
      // of dividing by zero. The clamp keeps a cosine rounded to just above 1 from turning acos
      // into NaN.
      const float angle = den < 1e-15f ? 0.0f : std::acos(std::clamp((f.x * dx + f.z * dz) / den, -1.0f, 1.0f)) * 57.29578f;
      // With p at offset i - rd, the startup test keeps offsets half + 1 - rd to half: for rd 4, i
      // runs from 3 to 6 and the offsets from -1 to 2.
      const bool range = startup ? half < i && i <= rd + half && half < j && j <= rd + half : dist < 16.0f * float(rd);
      const bool view = startup || angle < 70.0f;
      if (dist < 48.0f || (range && view)) out.push_back(p);
    }
  auto key = [c](Int2 p) { return std::sqrt(float((c.x - p.x) * (c.x - p.x) + (c.y - p.y) * (c.y - p.y))); };
  std::stable_sort(out.begin(), out.end(), [&](Int2 a, Int2 b) { return key(a) < key(b); });
  return out;
}

TEST(ChunkManagerPassTest, NearbyPositionsOutsideTheRangeAreNoLongerCandidates) {
  // Cameras inside a chunk, on both sides of zero (chunk 0 spans -16 to 16),
  // looking along each axis, diagonally and straight down.
  const Vec3 cameras[] = {{8, 80, 8}, {-15, 80, 3}, {0.5f, 80, -15.5f}, {-40, 80, 100}, {255.9f, 80, -31}};
  const Vec3 forwards[] = {{0, 0, 1}, {-1, 0, 0}, {0.6f, -0.5f, -0.6f}, {0, -1, 0}};
  // While running, the range radius is 16 rd units, so from rd 3 on it is at least 48 and no
  // nearby corner lies outside it. In startup a corner within 48 units can be three chunks off on
  // either side: rd 7 spans -3 to 3 and holds them, rd 6 spans -2 to 3 and misses -3.
  for (int rd = 1; rd <= 8; ++rd)
    for (bool startupOn : {false, true}) {
      // Beyond the range only at render distance 2 and less while running, and
      // beside a startup square narrower than seven chunks.
      const bool mustAgree = startupOn ? rd >= 7 : rd >= 3;
      bool anyDropped = false;
      std::atomic<bool> startup{startupOn};
      for (Vec3 camera : cameras)
        for (Vec3 forward : forwards) {
          std::vector<Int2> candidates, inRange;
          ChunkManager::CollectPositions(camera, forward, rd, startup, candidates, inRange);
          const std::vector<Int2> old = CandidatesOfTheOldRule(camera, forward, rd, startupOn);
          std::vector<Int2> oldInRange;
          for (Int2 p : old)
            if (std::find(inRange.begin(), inRange.end(), p) != inRange.end()) oldInRange.push_back(p);
          const std::string where = "rd " + std::to_string(rd) + (startupOn ? " startup" : " running") + " camera " +
                                    std::to_string(camera.x) + "," + std::to_string(camera.z);
          // The old list without what the pass would unload again, in the same order.
          EXPECT_EQ(candidates, oldInRange) << where;
          if (mustAgree) {
            EXPECT_EQ(candidates, old) << where;
          }
          anyDropped = anyDropped || old.size() > candidates.size();
        }
      // At small distances at least one camera and view must lose a position, so the comparison
      // above cannot pass merely because the inputs never tell the two rules apart.
      EXPECT_EQ(anyDropped, !mustAgree) << "rd " << rd << (startupOn ? " startup" : " running");
    }
}

TEST(ChunkManagerPassTest, RebuildOrderPutsOpenedNeighboursFirst) {
  const Int2 c{3, -2};
  const Int2 F = chunk::kFront, B = chunk::kBack, L = chunk::kLeft, R = chunk::kRight;
  const std::vector<Int2> diagonals = {c + F + L, c + F + R, c + B + L, c + B + R};
  // Type 255 is the removal in these cases. A removed block on an edge puts the neighbours it
  // touches before c: x 0 touches the left one, z 0 the back, x 15 the right and z 15 the front. A
  // placement, or a removal inside, starts with c. The diagonals come last in the same order each
  // time.
  const struct {
    const char* name;
    int x, z;
    uint8_t type;
    std::vector<Int2> first;
  } cases[] = {
      {"removal at the corner", 0, 0, 255, {c + L, c + B, c, c + F, c + R}},
      {"placement at the corner", 0, 0, 3, {c, c + F, c + B, c + L, c + R}},
      {"removal at the front", 7, 15, 255, {c + F, c, c + B, c + L, c + R}},
      {"removal inside", 7, 7, 255, {c, c + F, c + B, c + L, c + R}},
      {"removal at the right back corner", 15, 0, 255, {c + R, c + B, c, c + F, c + L}},
  };
  for (const auto& k : cases) {
    std::vector<Int2> order;
    ChunkManager::RebuildOrder(c, k.x, k.z, k.type, order);
    std::vector<Int2> expected = k.first;
    expected.insert(expected.end(), diagonals.begin(), diagonals.end());
    EXPECT_EQ(order, expected) << k.name;
  }
}

// A scene with a chunk template and a chunk manager; the game manager only
// provides its settings.
struct ManagerFixture {
  explicit ManagerFixture(int renderDistance)
      : app({{"chunks", [this](engine::Scene& s) {
                auto& parent = s.CreateObject("Chunks");
                auto& templateObject = s.CreateObject("Chunk", &parent);
                templateObject.AddComponent<engine::MeshFilter>();
                templateObject.AddComponent<engine::MeshRenderer>();
                templateObject.AddComponent<engine::MeshCollider>();
                auto& chunk = templateObject.AddComponent<Chunk>();
                templateObject.SetActive(false);
                manager = &s.CreateObject("World").AddComponent<ChunkManager>();
                manager->chunkTemplate = &chunk;
              }}}) {
    settingsOwner.gameSettings.RenderDistance = renderDistance;
    manager->settings = &settingsOwner.gameSettings;
  }

  // The order of these members matters. app comes last, so the nullptr initializer of manager runs
  // before the scene lambda sets it, and app is destroyed while the settings that the manager
  // points to still exist.
  GameManager settingsOwner;
  ChunkManager* manager = nullptr;
  testing_support::TestApp app;
};

// Initializes the manager; the pool must have `size` chunks, as counted and as logged.
void InitializeExpectingPool(ManagerFixture& f, size_t size) {
  engine::LogCapture log;
  f.manager->Initialize();
  EXPECT_EQ(f.manager->poolSize(), size);
  EXPECT_EQ(log.CountContaining("Chunk pool size: " + std::to_string(size)), 1);
}

TEST(ChunkManagerTest, PoolHoldsFourRdSquaredInactiveCopies) {
  ManagerFixture f(16);
  InitializeExpectingPool(f, 1024);
  // The pool has 4 * 16 * 16 = 1024 chunks and their names count from 0, so this is the last one.
  engine::GameObject* last = f.app.scene().Find("Chunk 1023");
  ASSERT_NE(last, nullptr);
  EXPECT_FALSE(last->activeSelf());
  EXPECT_EQ(last->transform().parent(), &f.app.scene().Find("Chunks")->transform());
  Chunk* chunk = last->GetComponent<Chunk>();
  ASSERT_NE(chunk, nullptr);
  EXPECT_NE(chunk->mesh, f.manager->chunkTemplate->mesh) << "each copy owns its mesh";
  EXPECT_FALSE(f.manager->StartupFinished());
  EXPECT_TRUE(f.manager->GetActiveChunkPositions().empty());
}

TEST(ChunkManagerTest, RenderDistanceZeroHasNoPoolAndFinishesStartupAtOnce) {
  ManagerFixture f(0);
  InitializeExpectingPool(f, 0);
  // Startup ends at rd squared shown chunks, and for rd 0 that is none.
  EXPECT_TRUE(f.manager->StartupFinished());
}

TEST(ChunkManagerTest, ChunksNotShownAreNotAvailable) {
  ManagerFixture f(2);
  f.manager->Initialize();
  // The two calls refuse differently: GetBlock throws, while Modify returns an outcome that the
  // caller must look at, and queues no rebuild.
  try {
    f.manager->GetBlock({0, 0}, 1, 2, 3);
    ADD_FAILURE() << "expected a failure";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Chunk is not available");
  }
  const BlockChange change = f.manager->Modify({0, 0}, 1, 2, 3, 3);
  EXPECT_EQ(change.outcome, BlockChange::Outcome::ChunkNotAvailable);
  EXPECT_FALSE(change);
  EXPECT_STREQ(BlockChange::Describe(change.outcome), "Chunk is not available");
  EXPECT_TRUE(f.manager->modifiedRebuildQueue().empty());
}

TEST(ChunkManagerTest, DestroyingStopsTheThreadWhileItWaitsForAFrame) {
  // No frame ever clears the hand-over flag, so the thread sits in its wait;
  // tearing the scene down must still end it.
  auto f = std::make_unique<ManagerFixture>(4);
  f->manager->Initialize();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  f->manager->StopShouldRenderThread();
  EXPECT_TRUE(f->manager->StartupFinished() == false);
  // The thread has already been told to stop when the scene is destroyed, so teardown must cope
  // with that. Coming back from both calls is the real check.
  f.reset();
}

}  // namespace
