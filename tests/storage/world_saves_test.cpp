// The chunk data manager over the real save files: what reaches the disk when.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/files/files.h"
#include "engine/jobs/job_pool.h"
#include "storage/chunk_data_manager.h"
#include "storage/save_data_manager.h"
#include "test_support.h"
#include "world/block_types.h"
#include "world/chunk_geometry.h"
#include "world/terrain_generator.h"

namespace {

namespace fs = std::filesystem;
using engine::Int2;
using C = ChunkSaveData::C;

class WorldSavesTest : public ::testing::Test {
 protected:
  WorldSavesTest() {
    if (!BlockTypes::Initialized()) BlockTypes::Initialize();
    engine::Files::SetPersistentDataPath(dir.path());
  }
  // One run of the game on the world: open it, load around `p`, call `play`.
  template <class Play>
  void Run(Int2 p, Play play) {
    SaveDataManager saves;
    saves.Initialize({"W", 99});
    TerrainGenerator generator{99};
    engine::JobPool jobs{2};
    ChunkDataManager manager{{&generator, &saves, &jobs}};
    for (int i = 0; i < 10 && !manager.Load(p); ++i) {
      jobs.WaitIdle();
      manager.Update();
      jobs.WaitIdle();
    }
    ASSERT_TRUE(manager.Load(p));
    play(manager, saves);
  }
  std::string File(Int2 p) { return dir.path() + "/Worlds/W/" + SaveDataManager::GetFileName(p); }

  testing_support::TempDir dir;
};

TEST_F(WorldSavesTest, AnUnchangedChunkLeavesItsOldFileAsItWas) {
  Int2 p{4, 4};
  Run(p, [&](ChunkDataManager& m, SaveDataManager& s) {
    m.Modify(p, 1, 1, 1, BlockTypes::STONE);
    m.UnloadChunk(p);
    ASSERT_TRUE(s.Flush());
  });
  auto stamp = fs::last_write_time(File(p));
  Run(p, [&](ChunkDataManager& m, SaveDataManager& s) {
    EXPECT_EQ(m.data.at(p)->saveData.changes, (std::vector<C>{{1, 1, 1, BlockTypes::STONE}}));
    m.UnloadChunk(p);
    s.Flush();
  });
  EXPECT_EQ(fs::last_write_time(File(p)), stamp);
  EXPECT_EQ(fs::file_size(File(p)), 4u);
  // The neighbours were never changed and have no file.
  EXPECT_FALSE(fs::exists(File(p + chunk::kFront)));
}

TEST_F(WorldSavesTest, TheFileHoldsTheWholeHistoryAcrossRuns) {
  Int2 p{-1, 0};
  Run(p, [&](ChunkDataManager& m, SaveDataManager&) {
    m.Modify(p, 0, 10, 0, BlockTypes::GLOWSTONE);
    m.UnloadChunk(p);
  });
  Run(p, [&](ChunkDataManager& m, SaveDataManager&) {
    m.Modify(p, 0, 10, 0, BlockTypes::AIR);
    m.UnloadChunk(p);
  });
  EXPECT_EQ(*engine::Files::ReadAll(dir.path() + "/Worlds/W/R.-1.0.bin"),
            std::string("\x00\x0a\x00\x0b\x00\x0a\x00\xff", 8));
}

// Scene end, quit, background: the chunk is still shown, its data still in
// memory, and the change is on disk all the same.
TEST_F(WorldSavesTest, ChangesOfChunksStillShownAreKeptBySavingInPlace) {
  Int2 p{0, 0};
  Run(p, [&](ChunkDataManager& m, SaveDataManager& s) {
    m.Modify(p, 2, 3, 4, BlockTypes::DIRT);
    m.Modify(p + chunk::kBack, 5, 6, 7, BlockTypes::GLOWSTONE);
    EXPECT_EQ(m.SaveAllDirty(), 2);
    EXPECT_TRUE(s.Flush());
  });
  Run(p, [&](ChunkDataManager& m, SaveDataManager&) {
    EXPECT_EQ(m.data.at(p)->saveData.changes, (std::vector<C>{{2, 3, 4, BlockTypes::DIRT}}));
    EXPECT_EQ(m.data.at(p + chunk::kBack)->saveData.changes,
              (std::vector<C>{{5, 6, 7, BlockTypes::GLOWSTONE}}));
  });
}

}  // namespace
