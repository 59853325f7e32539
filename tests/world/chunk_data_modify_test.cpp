/*
 * Drives Modify and Unload on a single chunk and checks what they leave behind: the block, the
 * column height, the list of changes, the log lines and the saved record. ReadyChunk takes a chunk
 * through both loading steps and gives it a known layout, because Modify throws on a chunk that is
 * not ready. FakeChangeStore lets the tests read what Unload saved, or make the save fail.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/log/log.h"
#include "storage/fake_change_store.h"
#include "world/block_types.h"
#include "world/chunk_data.h"
#include "world/chunk_geometry.h"
#include "world/terrain_generator.h"

namespace {

using C = ChunkSaveData::C;
using namespace BlockTypes;

// A ready chunk whose column (3, 4) holds stone at y 10 and 20 over air, the
// rest air: the heights are set to match, whatever the generator made.
struct ReadyChunk {
  ReadyChunk() {
    if (!Initialized()) Initialize();
    chunk.StartTerrainLoading();  // no job pool: both steps run here
    chunk.StartDetailsLoading();
    // The layout goes in after both loading steps, since they write to the same block array.
    std::fill(chunk.GetBlocks(), chunk.GetBlocks() + ChunkData::kBlockCount, AIR);
    chunk.highestNonAirBlock.fill(0);
    Set(3, 10, 4, STONE);
    Set(3, 20, 4, STONE);
    // Heights are indexed x * 16 + z, so column (3, 4) is entry 52.
    chunk.highestNonAirBlock[3 * 16 + 4] = 20;
    Set(9, 5, 9, DIRT);
    chunk.highestNonAirBlock[9 * 16 + 9] = 5;
    chunk.saveData.changes.clear();
  }
  // Writes the block array directly, so the heights and the change list do not follow; the
  // constructor sets the heights by hand.
  void Set(int x, int y, int z, uint8_t b) { chunk.GetBlocks()[chunk::CellIndex(x, y, z)] = b; }

  // The chunk gets pointers to the generator and the store, so both are declared before it: they
  // are built first and destroyed last.
  TerrainGenerator generator{42};
  FakeChangeStore store;
  ChunkData chunk{{7, -3}, {&generator, &store, nullptr}};
};

class ChunkDataModifyTest : public ::testing::Test {
 protected:
  ReadyChunk ready;
  ChunkData& chunk = ready.chunk;
  FakeChangeStore& store = ready.store;
};

TEST(ChunkDataModify, TheColumnHeightFollowsEachChange) {
  struct Case {
    const char* what;
    int x, y, z;
    uint8_t block;
    int heightAfter;
  } cases[] = {
      {"placed above the top", 3, 30, 4, COBBLESTONE, 30},
      {"placed below the top", 3, 15, 4, COBBLESTONE, 20},
      {"top removed", 3, 20, 4, AIR, 10},
      {"lower block removed", 3, 10, 4, AIR, 20},
      {"only block removed", 9, 5, 9, AIR, 0},
      {"the same type again", 3, 20, 4, STONE, 20},
      {"leaves count as a block", 3, 200, 4, LEAVES_OAK, 200},
  };
  for (const Case& c : cases) {
    ReadyChunk fresh;  // each case starts from the same column
    ChunkData& d = fresh.chunk;
    engine::LogCapture log;
    d.Modify(c.x, c.y, c.z, c.block);
    EXPECT_EQ(d.HighestNonAir(c.x, c.z), c.heightAfter) << c.what;
    EXPECT_EQ(d.GetBlock(c.x, c.y, c.z), c.block) << c.what;
    EXPECT_EQ(d.saveData.changes, (std::vector<C>{{uint8_t(c.x), uint8_t(c.y), uint8_t(c.z), c.block}}))
        << c.what;
    // Column (9, 9) starts at height 5 and column (3, 4) at 20. Both log lines are expected even
    // when the height stays the same.
    int before = c.x == 9 ? 5 : 20;
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                               fmt::format("Current highest block at {}x{} is {}", c.x, c.z, before),
                               fmt::format("New highest block at {}x{} is {}", c.x, c.z, c.heightAfter)}))
        << c.what;
  }
}

TEST_F(ChunkDataModifyTest, EveryCallAddsOneRecordInOrderEvenForTheSameCell) {
  chunk.Modify(3, 20, 4, AIR);
  // This second removal changes no block, yet it is recorded: the list keeps calls in order and
  // does not merge them by cell.
  chunk.Modify(3, 20, 4, AIR);
  chunk.Modify(0, 255, 15, GLOWSTONE);
  chunk.Modify(3, 20, 4, PLANKS_OAK);
  EXPECT_EQ(chunk.saveData.changes,
            (std::vector<C>{{3, 20, 4, AIR}, {3, 20, 4, AIR}, {0, 255, 15, GLOWSTONE}, {3, 20, 4, PLANKS_OAK}}));
  EXPECT_EQ(chunk.GetBlock(3, 20, 4), PLANKS_OAK);
  EXPECT_EQ(chunk.HighestNonAir(0, 15), 255);
}

TEST(ChunkDataModify, AChunkNotReadyRefusesTheChangeAndStaysAsItWas) {
  TerrainGenerator generator{1};
  ChunkData chunk{{0, 0}, {&generator, nullptr, nullptr}};
  engine::LogCapture log;
  try {
    chunk.Modify(1, 2, 3, STONE);
    // Reached only when Modify returns without throwing.
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Chunk has not finished loading");
  }
  EXPECT_TRUE(chunk.saveData.changes.empty());
  EXPECT_EQ(chunk.HighestNonAir(1, 3), 0);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ChunkDataModifyTest, UnloadWritesTheWholeListOnlyWhenDirty) {
  // Nothing has set isDirty yet. The chunk must also stay ready after this Unload, or the Modify
  // calls below would throw.
  EXPECT_TRUE(chunk.Unload());
  EXPECT_TRUE(store.saves().empty()) << "a chunk never changed writes no file";
  chunk.Modify(1, 1, 1, STONE);
  chunk.Modify(2, 2, 2, DIRT);
  // Set by hand, so the test does not depend on who marks a chunk dirty after a change.
  chunk.isDirty = true;
  EXPECT_TRUE(chunk.Unload());
  ASSERT_EQ(store.saves().size(), 1u);
  EXPECT_EQ(store.saves()[0].position, (engine::Int2{7, -3}));
  EXPECT_EQ(store.saves()[0].changes, (std::vector<C>{{1, 1, 1, STONE}, {2, 2, 2, DIRT}}));
}

TEST_F(ChunkDataModifyTest, AFailedSaveIsReportedByUnload) {
  chunk.Modify(1, 1, 1, STONE);
  chunk.isDirty = true;
  // From here the store refuses saves, and Unload has to pass that on as false.
  store.SetAccept(false);
  EXPECT_FALSE(chunk.Unload());
}

}  // namespace
