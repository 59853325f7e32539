#include "storage/chunk_data_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/jobs/job_pool.h"
#include "engine/log/log.h"
#include "storage/fake_change_store.h"
#include "world/block_types.h"
#include "world/chunk_geometry.h"
#include "world/terrain_generator.h"

namespace {

using engine::Int2;
using CDM = ChunkDataManager;
using C = ChunkSaveData::C;

const Int2 kNeighbourhood[9] = {{0, 0},  {0, 1},  {0, -1}, {-1, 0}, {1, 0},
                                {-1, 1}, {1, 1},  {-1, -1}, {1, -1}};
const Int2 kCross[5] = {{0, 0}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}};

// The 5 x 5 square without corners around p: what Load(p) keeps in memory.
std::set<std::pair<int, int>> Kept(Int2 p) {
  std::set<std::pair<int, int>> s;
  for (Int2 q : kNeighbourhood)
    for (Int2 r : kCross) s.insert({p.x + q.x + r.x, p.y + q.y + r.y});
  return s;
}

std::set<std::pair<int, int>> InMemory(const ChunkDataManager& m) {
  std::set<std::pair<int, int>> s;
  for (const auto& [p, d] : m.data) s.insert({p.x, p.y});
  return s;
}

class ChunkDataManagerTest : public ::testing::Test {
 protected:
  ChunkDataManagerTest() {
    if (!BlockTypes::Initialized()) BlockTypes::Initialize();
  }
  void TearDown() override { store.ReleaseAll(); }

  // Runs the frame-thread side until the chunk and its neighbours are ready.
  void LoadUntilReady(Int2 p) {
    for (int i = 0; i < 10 && !manager.Load(p); ++i) {
      jobs.WaitIdle();
      manager.Update();
      jobs.WaitIdle();
    }
    ASSERT_TRUE(manager.Load(p));
    manager.Update();
  }
  // Waits for the terrain of every chunk not held back.
  void WaitForTerrainExcept(Int2 held) {
    for (auto& [p, d] : manager.data) {
      if (p == held) continue;
      while (!d->terrainReady()) std::this_thread::yield();
    }
  }

  TerrainGenerator generator{1234};
  FakeChangeStore store;
  engine::JobPool jobs{3};
  ChunkDataManager manager{{&generator, &store, &jobs}};
};

TEST_F(ChunkDataManagerTest, AnIsolatedLoadKeeps21ChunksAndQueuesTheNineAroundIt) {
  Int2 p{5, -3};
  EXPECT_FALSE(manager.Load(p));
  EXPECT_EQ(manager.GetChunksInMemoryCount(), 21);
  EXPECT_EQ(InMemory(manager), Kept(p));
  jobs.WaitIdle();
  EXPECT_EQ(store.loads(), 21);  // one terrain step each
  ASSERT_EQ(manager.loadQueue.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(manager.loadQueue[i], p + kNeighbourhood[i]);
  for (auto& [q, d] : manager.data) EXPECT_EQ(d->references, std::unordered_set<Int2>{p});

  // Loading again changes nothing and starts nothing.
  EXPECT_FALSE(manager.Load(p));
  EXPECT_EQ(manager.GetChunksInMemoryCount(), 21);
  EXPECT_EQ(manager.loadQueue.size(), 9u);
  jobs.WaitIdle();
  EXPECT_EQ(store.loads(), 21);

  manager.Update();  // all terrain is there: the nine start their details
  for (Int2 q : kNeighbourhood) EXPECT_TRUE(manager.data.at(p + q)->startedLoadingDetails());
  EXPECT_EQ(manager.loadQueue.size(), 9u) << "never removed in the frame its step started";
  jobs.WaitIdle();
  EXPECT_TRUE(manager.Load(p));
  manager.Update();
  EXPECT_TRUE(manager.loadQueue.empty());
}

TEST_F(ChunkDataManagerTest, LoadStaysFalseUntilAllNineAreComplete) {
  Int2 p{0, 0};
  store.Hold(p + chunk::kFront + chunk::kLeft);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(manager.Load(p));
    WaitForTerrainExcept(p + chunk::kFront + chunk::kLeft);
    manager.Update();
    while (manager.data.at(p)->busy()) std::this_thread::yield();
  }
  EXPECT_TRUE(manager.data.at(p)->chunkReady());
  EXPECT_FALSE(manager.Load(p));
  store.ReleaseAll();
  LoadUntilReady(p);
}

// A held chunk's terrain is late; each of the nine starts its details iff the
// held chunk is not in its cross (itself and its four direct neighbours).
TEST_F(ChunkDataManagerTest, DetailsWaitForTheFourDirectNeighboursOnly) {
  const Int2 heldCases[] = {chunk::kFront, chunk::kFront + chunk::kLeft, chunk::kRight + chunk::kRight};
  for (Int2 heldOffset : heldCases) {
    ChunkDataManager m{{&generator, &store, &jobs}};
    Int2 p{100 * heldOffset.x, 7};
    Int2 held = p + heldOffset;
    store.Hold(held);
    m.Load(p);
    for (auto& [q, d] : m.data)
      if (q != held)
        while (!d->terrainReady()) std::this_thread::yield();
    m.Update();
    for (Int2 n : kNeighbourhood) {
      Int2 q = p + n;
      bool waits = false;
      for (Int2 c : kCross) waits |= q + c == held;
      EXPECT_EQ(m.data.at(q)->startedLoadingDetails(), !waits)
          << "held " << held.x << "," << held.y << " chunk " << q.x << "," << q.y;
    }
    store.ReleaseAll();
    jobs.WaitIdle();
    m.Update();  // the rest start now
    for (Int2 n : kNeighbourhood) EXPECT_TRUE(m.data.at(p + n)->startedLoadingDetails());
    jobs.WaitIdle();
  }
}

TEST_F(ChunkDataManagerTest, AdjacentLoadsShareDataAndUnloadingOneSavesAndDropsOnlyItsOwn) {
  Int2 a{0, 0}, b{1, 0};
  LoadUntilReady(a);
  LoadUntilReady(b);
  auto both = Kept(a);
  for (auto q : Kept(b)) both.insert(q);
  EXPECT_EQ(InMemory(manager), both);
  EXPECT_EQ(manager.data.at({0, 0})->references, (std::unordered_set<Int2>{a, b}));
  EXPECT_EQ(manager.data.at({-2, 0})->references, (std::unordered_set<Int2>{a}));

  // One chunk that only `a` holds was changed, one that both hold too.
  manager.Modify({0, 0}, 1, 2, 3, BlockTypes::STONE);
  ChunkData& onlyA = *manager.data.at({-2, 1});
  onlyA.saveData.changes.push_back({4, 5, 6, BlockTypes::DIRT});
  onlyA.isDirty = true;

  manager.UnloadChunk(a);
  EXPECT_EQ(InMemory(manager), Kept(b));
  for (auto& [q, d] : manager.data) EXPECT_EQ(d->references, std::unordered_set<Int2>{b});
  std::vector<ChunkSaveData> saves = store.saves();
  ASSERT_EQ(saves.size(), 1u) << "only the dropped changed chunk is written";
  EXPECT_EQ(saves[0].position, (Int2{-2, 1}));
  EXPECT_EQ(saves[0].changes, (std::vector<C>{{4, 5, 6, BlockTypes::DIRT}}));

  manager.UnloadChunk(b);
  EXPECT_EQ(manager.GetChunksInMemoryCount(), 0);
  ASSERT_EQ(store.saves().size(), 2u);
  EXPECT_EQ(store.saves()[1].position, (Int2{0, 0}));
}

// A list the store did not load (over its memory budget) leaves the chunk
// unchangeable, so no save can replace the file that holds its changes; every
// chunk that leaves memory gives its list back to the store.
TEST_F(ChunkDataManagerTest, AChunkWhoseChangesWereRefusedCannotBeChangedAndEveryListIsReleased) {
  ChunkSaveData refused;
  refused.position = {0, 0};
  refused.refused = true;
  store.Put(refused);
  LoadUntilReady({0, 0});
  EXPECT_THROW(manager.Modify({0, 0}, 1, 2, 3, BlockTypes::STONE), std::runtime_error);
  EXPECT_FALSE(manager.data.at({0, 0})->isDirty);
  manager.Modify({1, 0}, 1, 2, 3, BlockTypes::STONE);
  manager.UnloadChunk({0, 0});
  ASSERT_EQ(store.saves().size(), 1u);
  EXPECT_EQ(store.saves()[0].position, (Int2{1, 0}));
  for (auto [x, y] : Kept({0, 0})) EXPECT_EQ(store.releases({x, y}), 1) << x << ", " << y;
}

TEST_F(ChunkDataManagerTest, ANeighbourLoadQueuesReadyChunksAgainAndTheNextUpdateDropsThem) {
  Int2 a{0, 0}, b{0, 1};
  LoadUntilReady(a);
  ASSERT_TRUE(manager.loadQueue.empty());
  manager.Load(b);
  EXPECT_EQ(manager.loadQueue.size(), 9u);
  jobs.WaitIdle();
  manager.Update();
  // The six shared with a's square were complete: gone at once. The three new
  // ones (one row further in +z) have only started their details.
  std::set<std::pair<int, int>> left;
  for (Int2 q : manager.loadQueue) left.insert({q.x, q.y});
  EXPECT_EQ(left, (std::set<std::pair<int, int>>{{-1, 2}, {0, 2}, {1, 2}}));
}

// The chunk manager asks every queued position on every step: asking again
// must not queue complete chunks once more, and an unload in between must
// leave the next Load to place everything again.
TEST_F(ChunkDataManagerTest, AskingAgainQueuesNothingCompleteAndAfterAnUnloadLoadsAfresh) {
  Int2 p{3, -2};
  LoadUntilReady(p);
  ASSERT_TRUE(manager.loadQueue.empty());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(manager.Load(p));
  EXPECT_TRUE(manager.loadQueue.empty());

  manager.UnloadChunk(p);
  ASSERT_EQ(manager.GetChunksInMemoryCount(), 0);
  EXPECT_FALSE(manager.Load(p));
  EXPECT_EQ(InMemory(manager), Kept(p));
  EXPECT_EQ(manager.loadQueue.size(), 9u);
  for (auto& [q, d] : manager.data) EXPECT_EQ(d->references, std::unordered_set<Int2>{p});
  LoadUntilReady(p);
}

TEST_F(ChunkDataManagerTest, GetBlockReadsNeighboursOneCellOutsideAndAirOutsideTheHeight) {
  Int2 p{2, 2};
  LoadUntilReady(p);
  auto set = [&](Int2 chunk, int x, int y, int z, uint8_t b) {
    manager.data.at(chunk)->GetBlocks()[chunk::CellIndex(x, y, z)] = b;
  };
  set(p, 4, 0, 4, BlockTypes::BEDROCK);
  set(p, 4, 255, 4, BlockTypes::GOLD);
  set(p + chunk::kRight, 0, 10, 3, BlockTypes::COAL);
  set(p + chunk::kLeft, 15, 11, 3, BlockTypes::IRON);
  set(p + chunk::kFront, 3, 12, 0, BlockTypes::DIAMOND);
  set(p + chunk::kBack, 3, 13, 15, BlockTypes::GRANITE);
  struct Case {
    int x, y, z;
    uint8_t expected;
  } cases[] = {
      {4, 0, 4, BlockTypes::BEDROCK},   {4, 255, 4, BlockTypes::GOLD},     {4, -1, 4, BlockTypes::AIR},
      {4, 256, 4, BlockTypes::AIR},     {16, 10, 3, BlockTypes::COAL},     {-1, 11, 3, BlockTypes::IRON},
      {3, 12, 16, BlockTypes::DIAMOND}, {3, 13, -1, BlockTypes::GRANITE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(manager.GetBlock(p, c.x, c.y, c.z), c.expected) << c.x << " " << c.y << " " << c.z;
  }
}

// Chunks nothing reads are packed a few frames on; every read, and a change,
// finds their blocks as they were; a chunk read every frame stays unpacked.
TEST_F(ChunkDataManagerTest, ChunksNotReadForAWhileArePackedAndReadAsTheyWere) {
  const Int2 p{1, 1};
  LoadUntilReady(p);
  jobs.WaitIdle();  // the outer ring's terrain too: nothing is written under the checks below
  std::vector<std::pair<Int2, std::vector<uint8_t>>> before;
  for (auto& [q, d] : manager.data)
    if (d->chunkReady()) before.emplace_back(q, std::vector<uint8_t>(d->GetBlocks(), d->GetBlocks() + chunk::kBlockCount));
  ASSERT_EQ(before.size(), 9u);
  // What the chunks themselves hold (freed arrays wait in the manager's pool).
  auto chunkBytes = [&] {
    size_t bytes = 0;
    for (auto& [q, d] : manager.data) bytes += d->MemoryBytes();
    return bytes;
  };
  const size_t unpackedBytes = chunkBytes();

  auto frames = [&](int n, bool readP) {
    for (int i = 0; i < n; ++i) {
      if (readP) manager.GetBlock(p, 8, 60, 8);
      manager.Update();
    }
  };
  manager.packUnread = false;
  frames(100, false);
  for (auto& [q, d] : manager.data) EXPECT_FALSE(d->packed());

  manager.packUnread = true;
  frames(100, true);
  int packed = 0;
  for (auto& [q, d] : manager.data) packed += d->packed();
  EXPECT_EQ(packed, int(manager.data.size()) - 1)
      << "all but the one read every frame: the eight ready around it, and the outer ring, whose terrain waits "
         "for its neighbours' to start its details";
  EXPECT_FALSE(manager.data.at(p)->packed());
  EXPECT_LT(chunkBytes(), unpackedBytes - 8 * size_t(chunk::kBlockCount) * 3 / 4);

  // Read back: a cell through GetBlock, the rest through the array.
  const Int2 east = p + chunk::kRight;
  ASSERT_TRUE(manager.data.at(east)->packed());
  const auto& eastBefore = std::find_if(before.begin(), before.end(), [&](const auto& b) { return b.first == east; })->second;
  EXPECT_EQ(manager.GetBlock(east, 5, 40, 6), eastBefore[size_t(chunk::CellIndex(5, 40, 6))]);
  EXPECT_FALSE(manager.data.at(east)->packed());
  for (const auto& [q, blocks] : before) {
    const uint8_t* now = manager.data.at(q)->GetBlocks();
    EXPECT_TRUE(std::equal(blocks.begin(), blocks.end(), now)) << q.x << " " << q.y;
  }

  // A change to a packed chunk lands in its blocks and its list.
  frames(100, true);
  const Int2 west = p + chunk::kLeft;
  ASSERT_TRUE(manager.data.at(west)->packed());
  manager.Modify(west, 3, 100, 3, BlockTypes::PLANKS_OAK);
  EXPECT_EQ(manager.GetBlock(west, 3, 100, 3), BlockTypes::PLANKS_OAK);
  EXPECT_EQ(manager.data.at(west)->saveData.changes.size(), 1u);
  frames(100, true);
  ASSERT_TRUE(manager.data.at(west)->packed());
  EXPECT_EQ(manager.GetBlock(west, 3, 100, 3), BlockTypes::PLANKS_OAK);

  // A chunk of the outer ring, packed with its terrain only, gets its details
  // once a load brings its neighbours: it ends as a chunk that never packed does.
  const Int2 outer = p + Int2{2, 0};
  ASSERT_TRUE(manager.data.at(outer)->packed());
  ASSERT_FALSE(manager.data.at(outer)->startedLoadingDetails());
  LoadUntilReady(outer + chunk::kRight);
  ASSERT_TRUE(manager.data.at(outer)->chunkReady());
  ChunkDataManager fresh{{&generator, nullptr, &jobs}};
  fresh.packUnread = false;
  for (int i = 0; i < 10 && !fresh.Load(outer); ++i) {
    jobs.WaitIdle();
    fresh.Update();
    jobs.WaitIdle();
  }
  ASSERT_TRUE(fresh.Load(outer));
  EXPECT_TRUE(std::equal(fresh.data.at(outer)->GetBlocks(), fresh.data.at(outer)->GetBlocks() + chunk::kBlockCount,
                         manager.data.at(outer)->GetBlocks()));
}

TEST_F(ChunkDataManagerTest, GetBlockOnAChunkNotReadyFailsFirstAndAnUnknownChunkIsAnError) {
  Int2 p{3, -2};
  store.Hold(p);
  manager.Load(p);
  for (int y : {-1, 256, 5}) {
    try {
      manager.GetBlock(p, 0, y, 0);
      ADD_FAILURE() << "no error at y " << y;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Chunk (3, -2) is not ready");
    }
  }
  EXPECT_THROW(manager.GetBlock({50, 50}, 0, 0, 0), std::out_of_range);
}

// A ready chunk whose neighbours are not: the diagonal one has no blocks yet,
// the direct ones have terrain but their details may be written right now.
TEST_F(ChunkDataManagerTest, GetBlockOutsideAReadyChunkFailsWhileThatNeighbourIsNotReady) {
  const Int2 p{0, 0}, diagonal = p + chunk::kFront + chunk::kLeft;
  store.Hold(diagonal);
  manager.Load(p);
  WaitForTerrainExcept(diagonal);
  manager.Update();
  while (!manager.data.at(p)->chunkReady()) std::this_thread::yield();
  ASSERT_FALSE(manager.data.at(diagonal)->terrainReady());
  ASSERT_FALSE(manager.data.at(p + chunk::kFront)->chunkReady()) << "its details wait for the held terrain";
  struct Case {
    int x, z;
    const char* error;
  } cases[] = {{-1, 16, "Chunk (-1, 1) is not ready"}, {3, 16, "Chunk (0, 1) is not ready"}};
  for (const Case& c : cases) {
    try {
      manager.GetBlock(p, c.x, 10, c.z);
      ADD_FAILURE() << "no error at " << c.x << ", " << c.z;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
  EXPECT_NO_THROW(manager.GetBlock(p, 3, 10, 3));
  store.ReleaseAll();
}

TEST_F(ChunkDataManagerTest, GlowstoneAddsALightSourceAndReplacingItRemovesIt) {
  Int2 p{0, 0};
  LoadUntilReady(p);
  ChunkData& d = *manager.data.at(p);
  struct Step {
    uint8_t block;
    const char* line;  // the light line logged, or none
    int sourceLevel;   // the entry at the cell afterwards, 0: none
  } steps[] = {
      {BlockTypes::GLOWSTONE, "LightSource added (11)", 14},
      {BlockTypes::GLOWSTONE, "LightSource added (11)", 14},
      {BlockTypes::STONE, "LightSource removed", 0},
      {BlockTypes::AIR, nullptr, 0},
      {BlockTypes::DIRT, nullptr, 0},
  };
  size_t records = d.saveData.changes.size();
  for (const Step& s : steps) {
    engine::LogCapture log;
    manager.Modify(p, 7, 100, 8, s.block);
    EXPECT_TRUE(d.isDirty);
    EXPECT_EQ(d.saveData.changes.size(), ++records);
    EXPECT_EQ(d.saveData.changes.back(), (C{7, 100, 8, s.block}));
    EXPECT_EQ(log.CountContaining("highest block at 7x8"), 2);
    EXPECT_EQ(log.CountContaining("LightSource"), s.line ? 1 : 0) << int(s.block);
    if (s.line) {
      EXPECT_EQ(log.Count(s.line), 1);
    }
    auto it = d.lightSources.find({7, 100, 8});
    EXPECT_EQ(it == d.lightSources.end() ? 0 : int(it->second), s.sourceLevel) << int(s.block);
  }
  EXPECT_EQ(manager.GetBlock(p, 7, 100, 8), BlockTypes::DIRT);
}

TEST_F(ChunkDataManagerTest, AChangeOnAChunkNotReadyChangesNothing) {
  Int2 p{0, 0};
  store.Hold(p);
  manager.Load(p);
  ChunkData& d = *manager.data.at(p);
  try {
    manager.Modify(p, 1, 1, 1, BlockTypes::GLOWSTONE);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Chunk has not finished loading");
  }
  EXPECT_FALSE(d.isDirty);
  EXPECT_TRUE(d.lightSources.empty());
  EXPECT_EQ(manager.DirtyCount(), 0);
}

TEST_F(ChunkDataManagerTest, SavingInPlaceWritesEachDirtyChunkOnceOldestFirst) {
  Int2 p{0, 0};
  LoadUntilReady(p);
  manager.Modify(p + chunk::kLeft, 0, 1, 0, BlockTypes::STONE);
  manager.Modify(p, 0, 1, 0, BlockTypes::STONE);
  manager.Modify(p + chunk::kLeft, 0, 2, 0, BlockTypes::STONE);
  manager.Modify(p + chunk::kRight, 0, 1, 0, BlockTypes::STONE);
  EXPECT_EQ(manager.DirtyCount(), 3);

  EXPECT_EQ(manager.SaveDirtyStep(2), 2);
  ASSERT_EQ(store.saves().size(), 2u);
  EXPECT_EQ(store.saves()[0].position, p + chunk::kLeft);
  EXPECT_EQ(store.saves()[0].changes.size(), 2u);
  EXPECT_EQ(store.saves()[1].position, p);
  EXPECT_EQ(manager.DirtyCount(), 1);
  EXPECT_EQ(manager.SaveAllDirty(), 1);
  EXPECT_EQ(manager.SaveAllDirty(), 0);

  // A later change makes it dirty again; the periodic save picks it up in time.
  manager.Modify(p, 0, 3, 0, BlockTypes::DIRT);
  EXPECT_EQ(manager.PeriodicSave(1.0f), 0);
  EXPECT_EQ(manager.PeriodicSave(1.0f), 0);
  EXPECT_EQ(manager.PeriodicSave(CDM::kPeriodicSaveSeconds - 2.0f), 1);
  EXPECT_EQ(store.saves().back().changes.size(), 2u);

  // Saved already and unchanged since: leaving memory writes nothing more.
  size_t before = store.saves().size();
  manager.UnloadChunk(p);
  EXPECT_EQ(store.saves().size(), before);
}

TEST_F(ChunkDataManagerTest, ARefusedSaveKeepsTheChunkDirtyAndQueued) {
  Int2 p{0, 0};
  LoadUntilReady(p);
  manager.Modify(p, 0, 1, 0, BlockTypes::STONE);
  store.SetAccept(false);
  EXPECT_EQ(manager.SaveAllDirty(), 0);
  EXPECT_EQ(manager.DirtyCount(), 1);
  store.SetAccept(true);
  EXPECT_EQ(manager.SaveAllDirty(), 1);
  EXPECT_EQ(manager.DirtyCount(), 0);
}

TEST_F(ChunkDataManagerTest, SavingAllAndWaitingHandsOverThenWaitsForTheStoreAndSaysWhatItDid) {
  Int2 p{0, 0};
  LoadUntilReady(p);
  manager.Modify(p, 0, 1, 0, BlockTypes::STONE);
  manager.Modify(p + chunk::kRight, 0, 1, 0, BlockTypes::STONE);
  {
    engine::LogCapture log;
    EXPECT_EQ(manager.SaveAllAndWait(), 2);
    EXPECT_EQ(store.saves().size(), 2u);
    EXPECT_EQ(store.flushes(), 1);
    EXPECT_EQ(log.CountContaining("Saved 2 changed chunks"), 1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
  }
  // Nothing dirty, a disk that refuses what it holds: the store is still
  // waited for, and the refusal is said.
  store.SetFlushOk(false);
  engine::LogCapture log;
  EXPECT_EQ(manager.SaveAllAndWait(), 0);
  EXPECT_EQ(store.flushes(), 2);
  EXPECT_EQ(log.CountContaining("Some chunk changes could not be written yet"), 1);
  EXPECT_EQ(log.CountContaining("changed chunks"), 0);
}

// Unloading a chunk whose data is still being generated: the terrain and
// detail jobs keep running on freed-to-be data, so the data must outlive them,
// and the per-frame step must not trip over positions that left memory.
// (Shows its fault under ThreadSanitizer or AddressSanitizer: scripts/tsan.)
TEST_F(ChunkDataManagerTest, UnloadingWhileTheWorkersRunFreesNothingUnderThemAndUpdateGoesOn) {
  const Int2 p{3, 3};
  // Terrain held: the unload meets 21 busy chunks.
  store.Hold(p);
  EXPECT_FALSE(manager.Load(p));
  manager.UnloadChunk(p);
  EXPECT_EQ(manager.GetChunksInMemoryCount(), 0);
  store.ReleaseAll();
  EXPECT_NO_THROW(manager.Update());
  jobs.WaitIdle();
  EXPECT_NO_THROW(manager.Update());

  // Details running: walk back and forth, unloading each position as soon as
  // its details have started, while the workers write the chunks.
  for (int round = 0; round < 20; ++round) {
    const Int2 q{round % 4, round / 4};
    EXPECT_FALSE(manager.Load(q));
    for (Int2 offset : kCross)
      while (!manager.data.at(q + offset)->terrainReady()) std::this_thread::yield();
    manager.Update();
    ASSERT_TRUE(manager.data.at(q)->startedLoadingDetails()) << round;
    manager.UnloadChunk(q);
    EXPECT_NO_THROW(manager.Update()) << round;
  }
  EXPECT_EQ(manager.GetChunksInMemoryCount(), 0);
  jobs.WaitIdle();
  EXPECT_NO_THROW(manager.Update());
  // Loading again after all that works as ever.
  LoadUntilReady(p);
}

}  // namespace
