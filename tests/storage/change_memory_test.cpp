// The memory change lists may take: a file longer than a chunk has cells is
// read as the last change of each cell, piece by piece; lists past the budget
// are refused (never written over); no change the file holds is lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/files/files.h"
#include "engine/log/log.h"
#include "storage/change_list_compactor.h"
#include "storage/save_data_manager.h"
#include "storage/save_file_format.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using C = ChunkSaveData::C;

// The blocks a list leaves when replayed over an all-zero chunk.
std::vector<uint8_t> Replay(const std::vector<C>& changes) {
  std::vector<uint8_t> blocks(16 * 256 * 16, 0);
  for (const C& c : changes) blocks[(size_t(c.x) * 256 + c.y) * 16 + c.z] = uint8_t(c.b + 1);
  return blocks;
}

std::vector<C> RandomChanges(size_t n, unsigned seed, int cellsAcross = 16) {
  std::mt19937 random(seed);
  std::vector<C> out;
  for (size_t i = 0; i < n; ++i)
    out.push_back({uint8_t(random() % cellsAcross), uint8_t(random() % 256), uint8_t(random() % 16), uint8_t(random() % 14)});
  return out;
}

TEST(ChangeListCompactor, PiecesOfAnyLengthGiveTheBlocksOfTheWholeList) {
  std::vector<C> changes = RandomChanges(20000, 3, 4);
  std::string bytes = SaveFileFormat::EncodeChangeFile(changes);
  bytes += std::string("\x20\x01\x01\x01", 4);  // x 32: an invalid record
  bytes += "\x01\x02";                           // half a record
  for (size_t piece : {size_t(1), size_t(3), size_t(5), size_t(4096), bytes.size()}) {
    SCOPED_TRACE(piece);
    ChangeListCompactor compactor;
    for (size_t at = 0; at < bytes.size(); at += piece) compactor.Feed(std::string_view(bytes).substr(at, piece));
    std::vector<C> out;
    SaveFileFormat::ChangeFileReport report = compactor.Finish(out);
    EXPECT_EQ(report.records, changes.size());
    EXPECT_EQ(report.badRecords, 1u);
    EXPECT_EQ(report.trailingBytes, 2u);
    EXPECT_EQ(out.size(), SaveFileFormat::CompactChanges(changes).size());
    EXPECT_EQ(Replay(out), Replay(changes));
  }
}

class ChangeMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Files::SetPersistentDataPath(dir.path());
    store = std::make_unique<SaveDataManager>();
    store->Initialize({"W", 1});
  }
  std::string File(engine::Int2 p) { return saves().worldDirectory() + "/" + SaveDataManager::GetFileName(p); }
  SaveDataManager& saves() { return *store; }
  testing_support::TempDir dir;
  std::unique_ptr<SaveDataManager> store;
};

// 70,000 records (more than the 65,536 cells): the list loaded is the last
// change of each cell, the file stays as it is, and its cost is given back.
TEST_F(ChangeMemoryTest, AFileLongerThanTheChunksCellsIsReadAsItsLastChanges) {
  std::vector<C> changes = RandomChanges(70000, 5);
  const std::string bytes = SaveFileFormat::EncodeChangeFile(changes);
  ASSERT_TRUE(engine::Files::WriteAtomic(File({2, 3}), bytes));
  ChunkSaveData loaded = saves().Load({2, 3});
  EXPECT_FALSE(loaded.refused);
  EXPECT_LE(loaded.changes.size(), 65536u);
  EXPECT_LT(loaded.changes.size(), changes.size());
  EXPECT_EQ(Replay(loaded.changes), Replay(changes));
  EXPECT_EQ(engine::Files::ReadAll(File({2, 3})), bytes);
  EXPECT_EQ(saves().HeldChangeBytes(), loaded.changes.size() * sizeof(C));
  saves().Release({2, 3});
  EXPECT_EQ(saves().HeldChangeBytes(), 0u);
}

// Every cell changed, in 140 chunks: 128 lists fit the 32 MiB budget, the rest
// are refused with a warning; a refused list is never written over its file,
// and once memory is given back the chunk loads in full.
TEST_F(ChangeMemoryTest, ListsPastTheBudgetAreRefusedAndTheirFilesKept) {
  std::vector<C> everyCell;
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 256; ++y)
      for (int z = 0; z < 16; ++z) everyCell.push_back({uint8_t(x), uint8_t(y), uint8_t(z), 3});
  const std::string bytes = SaveFileFormat::EncodeChangeFile(everyCell);
  ASSERT_TRUE(engine::Files::WriteAtomic(File({0, 0}), bytes));
  for (int i = 1; i < 140; ++i) fs::create_hard_link(File({0, 0}), File({i, 0}));
  const size_t fits = SaveDataManager::kChangeBudgetBytes / (everyCell.size() * sizeof(C));
  ASSERT_EQ(fits, 128u);
  engine::LogCapture log;
  std::vector<ChunkSaveData> loaded;
  for (int i = 0; i < 140; ++i) loaded.push_back(saves().Load({i, 0}));
  for (int i = 0; i < 140; ++i) {
    EXPECT_EQ(loaded[i].refused, size_t(i) >= fits) << i;
    EXPECT_EQ(loaded[i].changes.size(), size_t(i) < fits ? everyCell.size() : 0u) << i;
  }
  EXPECT_EQ(log.CountContaining("more than the memory for change lists has room for now"), 140 - int(fits));
  EXPECT_LE(saves().HeldChangeBytes(), SaveDataManager::kChangeBudgetBytes);
  EXPECT_TRUE(saves().Save(loaded[135]));
  ASSERT_TRUE(saves().Flush());
  EXPECT_EQ(engine::Files::ReadAll(File({135, 0})), bytes);
  saves().Release({0, 0});
  ChunkSaveData again = saves().Load({135, 0});
  EXPECT_FALSE(again.refused);
  EXPECT_EQ(again.changes, everyCell);
}

}  // namespace
