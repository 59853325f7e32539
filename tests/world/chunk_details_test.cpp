#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>

#include "engine/jobs/job_pool.h"
#include "engine/log/log.h"
#include "world/block_types.h"
#include "world/chunk_data.h"
#include "world/chunk_geometry.h"
#include "world/seeded_random.h"
#include "world/structure.h"
#include "world/terrain_generator.h"

namespace {

using engine::Int2;
using engine::Int3;
namespace B = BlockTypes;
using Info = ChunkData::StructureInfo;
using Type = StructureType;

// A change store that hands out prepared lists and records what it is asked.
class FakeStore : public ChangeStore {
 public:
  ChunkSaveData Load(Int2 position) override {
    std::lock_guard lock(mutex);
    loads.insert({position.x, position.y});
    ChunkSaveData d;
    d.position = position;
    auto it = lists.find({position.x, position.y});
    if (it != lists.end()) d.changes = it->second;
    return d;
  }
  bool Save(const ChunkSaveData&) override { return true; }

  std::mutex mutex;
  std::map<std::pair<int, int>, std::vector<ChunkSaveData::C>> lists;
  std::set<std::pair<int, int>> loads;
};

class ChunkDetailsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    B::Initialize();
    Structure::Initialize();
  }

  // A chunk whose terrain step has run, then replaced by flat grass at y 70
  // with no structures, so each test lays out exactly what it checks.
  std::unique_ptr<ChunkData> FlatChunk(std::vector<ChunkSaveData::C> changes = {}) {
    store.lists[{0, 0}] = std::move(changes);
    auto chunk = std::make_unique<ChunkData>(Int2{0, 0}, ChunkData::Context{&generator, &store});
    chunk->StartTerrainLoading();
    uint8_t* blocks = chunk->GetBlocks();
    for (int x = 0; x < 16; ++x)
      for (int y = 0; y < 256; ++y)
        for (int z = 0; z < 16; ++z)
          blocks[chunk::CellIndex(x, y, z)] = y == 0 ? B::BEDROCK
                                              : y < 70 ? B::STONE
                                              : y == 70 ? B::GRASS
                                                        : B::AIR;
    chunk->structures.clear();
    return chunk;
  }

  // Tree heights by seed, from the tree's own draws.
  static int TreeHeight(int32_t seed) {
    SeededRandom r(seed);
    if (r.Next(100) == 0) return 0;
    int h = r.Next(4, 7);
    if (r.Next(100) == 0) h = 10;
    return h;
  }
  static int32_t SeedWithHeight(int h) {
    for (int32_t s = 0;; ++s)
      if (TreeHeight(s) == h) return s;
  }

  TerrainGenerator generator{12345};
  FakeStore store;
};

TEST_F(ChunkDetailsTest, TreeLogsGoOnlyIntoAirLeavesIntoAirOrLeaves) {
  auto chunk = FlatChunk();
  int32_t seedA = SeedWithHeight(5), seedB = SeedWithHeight(6);
  chunk->structures = {{{5, 71, 5}, Type::OAK_TREE, seedA}, {{6, 71, 5}, Type::OAK_TREE, seedB}};
  chunk->LoadDetails();
  ASSERT_TRUE(chunk->chunkReady());
  // The dirt under each trunk stays grass.
  EXPECT_EQ(chunk->GetBlock(5, 70, 5), B::GRASS);
  EXPECT_EQ(chunk->GetBlock(6, 70, 5), B::GRASS);
  // A (h 5) has logs at y 71-75 and leaves at (6, 73-76, 5). B's leaves at
  // (5, 74-77, 5) leave A's logs alone and fill the air above them.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(chunk->GetBlock(5, 71 + k, 5), B::LOG_OAK) << k;
  EXPECT_EQ(chunk->GetBlock(5, 76, 5), B::LEAVES_OAK);
  EXPECT_EQ(chunk->GetBlock(5, 77, 5), B::LEAVES_OAK);
  // B (h 6) gets logs only where there was air: y 71-72; A's leaves keep 73-76.
  EXPECT_EQ(chunk->GetBlock(6, 71, 5), B::LOG_OAK);
  EXPECT_EQ(chunk->GetBlock(6, 72, 5), B::LOG_OAK);
  for (int y = 73; y <= 76; ++y) EXPECT_EQ(chunk->GetBlock(6, y, 5), B::LEAVES_OAK) << y;
  EXPECT_EQ(chunk->GetBlock(6, 77, 5), B::LEAVES_OAK);
  EXPECT_EQ(chunk->HighestNonAir(6, 5), 77);
  EXPECT_EQ(chunk->HighestNonAir(5, 5), 77);
  EXPECT_EQ(chunk->HighestNonAir(0, 0), 70);
}

TEST_F(ChunkDetailsTest, TreeDirtFillsOnlyAir) {
  auto chunk = FlatChunk();
  chunk->GetBlocks()[chunk::CellIndex(5, 70, 5)] = B::AIR;
  chunk->structures = {{{5, 71, 5}, Type::OAK_TREE, 1}};
  chunk->LoadDetails();
  EXPECT_EQ(chunk->GetBlock(5, 70, 5), B::DIRT);
}

TEST_F(ChunkDetailsTest, WellOverwritesEarlierTreesAndCaveReplacesTerrain) {
  auto chunk = FlatChunk();
  chunk->structures = {{{0, 76, 0}, Type::CAVE_ENTRANCE, 9},
                       {{7, 71, 7}, Type::OAK_TREE, SeedWithHeight(6)},
                       {{7, 71, 7}, Type::WELL, 0}};
  chunk->LoadDetails();
  // Every well cell holds the last change the well lists for it.
  std::map<std::tuple<int, int, int>, uint8_t> last;
  auto well = Structure::Generate(Type::WELL, 0);
  for (const Structure::Change& c : *well)
    last[{7 + c.x, 71 + c.y, 7 + c.z}] = c.b;
  for (auto& [cell, b] : last)
    EXPECT_EQ(chunk->GetBlock(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell)), b);
  EXPECT_EQ(chunk->GetBlock(7, 71, 7), B::AIR) << "the trunk's foot gave way to the shaft";
  EXPECT_EQ(chunk->GetBlock(7, 72, 7), B::LOG_OAK) << "between rim and roof the well has no cell";
  // Cave cells outside the well are air (it replaced stone and dirt).
  auto cave = Structure::Generate(Type::CAVE_ENTRANCE, 9);
  for (const Structure::Change& c : *cave) {
    int x = c.x, y = 76 + c.y, z = c.z;
    if (last.count({x, y, z})) continue;
    if (x >= 5 && x <= 9 && z >= 5 && z <= 9 && y > 71) continue;  // the tree's crown
    EXPECT_EQ(chunk->GetBlock(x, y, z), B::AIR) << x << "," << y << "," << z;
  }
}

TEST_F(ChunkDetailsTest, SavedChangesKeepLightSourcesInStep) {
  struct Case {
    const char* what;
    std::vector<ChunkSaveData::C> changes;
    size_t sources;
  };
  const Case cases[] = {
      {"place, remove, place", {{3, 80, 4, B::GLOWSTONE}, {3, 80, 4, B::AIR}, {3, 80, 4, B::GLOWSTONE}}, 1},
      {"place, remove", {{3, 80, 4, B::GLOWSTONE}, {3, 80, 4, B::AIR}}, 0},
      {"place, replace by stone", {{3, 80, 4, B::GLOWSTONE}, {3, 80, 4, B::STONE}}, 0},
      {"two cells", {{3, 80, 4, B::GLOWSTONE}, {0, 1, 15, B::GLOWSTONE}}, 2},
  };
  for (const Case& k : cases) {
    auto chunk = FlatChunk(k.changes);
    chunk->LoadDetails();
    EXPECT_EQ(chunk->lightSources.size(), k.sources) << k.what;
    for (const auto& [cell, level] : chunk->lightSources) {
      EXPECT_EQ(level, 14) << k.what;
      EXPECT_EQ(chunk->GetBlock(cell.x, cell.y, cell.z), B::GLOWSTONE) << k.what;
    }
  }
}

TEST_F(ChunkDetailsTest, SavedChangesSetColumnHeights) {
  std::vector<ChunkSaveData::C> changes = {{2, 70, 2, B::AIR}, {9, 100, 9, B::STONE}};
  for (int y = 0; y <= 70; ++y) changes.push_back({15, uint8_t(y), 15, B::AIR});
  auto chunk = FlatChunk(changes);
  chunk->LoadDetails();
  EXPECT_EQ(chunk->HighestNonAir(2, 2), 69) << "removed top lowers the height";
  EXPECT_EQ(chunk->HighestNonAir(9, 9), 100);
  EXPECT_EQ(chunk->HighestNonAir(15, 15), 0) << "an emptied column has height 0";
  EXPECT_EQ(chunk->GetBlock(15, 0, 15), B::AIR);
}

TEST_F(ChunkDetailsTest, SavedChangesWinOverStructures) {
  auto chunk = FlatChunk({{7, 72, 7, B::DIORITE}});
  chunk->structures = {{{7, 71, 7}, Type::WELL, 0}};
  chunk->LoadDetails();
  EXPECT_EQ(chunk->GetBlock(7, 72, 7), B::DIORITE);
}

// The whole life on the job pool: terrain, then details; flags and data.
TEST_F(ChunkDetailsTest, StepsOnTheJobPoolPublishTheirWork) {
  engine::JobPool pool(2);
  store.lists[{-3, 4}] = {{1, 200, 1, B::GLOWSTONE}};
  std::vector<std::unique_ptr<ChunkData>> chunks;
  for (int i = 0; i < 8; ++i) {
    chunks.push_back(std::make_unique<ChunkData>(Int2{i - 3, 4},
                                                 ChunkData::Context{&generator, &store, &pool}));
    chunks.back()->StartTerrainLoading();
  }
  pool.WaitIdle();
  std::vector<uint8_t> expected(ChunkData::kBlockCount);
  for (auto& c : chunks) {
    ASSERT_TRUE(c->terrainReady());
    EXPECT_FALSE(c->chunkReady());
    generator.GenerateBlocksReference(c->position, expected.data());
    EXPECT_EQ(std::vector<uint8_t>(c->GetBlocks(), c->GetBlocks() + ChunkData::kBlockCount),
              expected);
    EXPECT_EQ(c->structures, ChunkData::PlaceStructures(12345, c->position, expected.data()));
    EXPECT_EQ(c->saveData.position, c->position);
    c->StartDetailsLoading();
    EXPECT_TRUE(c->startedLoadingDetails());
  }
  pool.WaitIdle();
  for (auto& c : chunks) ASSERT_TRUE(c->chunkReady());
  EXPECT_EQ(store.loads.size(), 8u);
  EXPECT_EQ(chunks[0]->lightSources.size(), 1u);
  EXPECT_EQ(chunks[0]->GetBlock(1, 200, 1), B::GLOWSTONE);
  EXPECT_EQ(chunks[0]->HighestNonAir(1, 1), 200);
}

// A store that fails in a way the terrain step does not catch: the pool logs
// it, and the chunk is no longer busy, so its owner can free it and stop
// waiting (it would otherwise wait for ever at a scene end).
TEST_F(ChunkDetailsTest, AStepThatThrowsOnAWorkerEndsAndIsLogged) {
  struct ThrowingStore : ChangeStore {
    ChunkSaveData Load(Int2) override { throw 42; }
    bool Save(const ChunkSaveData&) override { return false; }
  } throwing;
  engine::JobPool pool(1);
  engine::LogCapture log;
  ChunkData chunk({0, 0}, {&generator, &throwing, &pool});
  chunk.StartTerrainLoading();
  pool.WaitIdle();
  EXPECT_FALSE(chunk.busy());
  EXPECT_FALSE(chunk.terrainReady());
  EXPECT_EQ(log.Count("Background job failed: unknown exception"), 1);

  // The pool goes on with the next job.
  ChunkData next({1, 0}, {&generator, &store, &pool});
  next.StartTerrainLoading();
  pool.WaitIdle();
  EXPECT_TRUE(next.terrainReady());
  EXPECT_FALSE(next.busy());
}

}  // namespace
