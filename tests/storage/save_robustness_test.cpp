// The save files as outside input and the disk as something that fails: what
// is not a regular file, what is too large, an info file whose seed is damaged,
// writes that fail for a while and writes that never succeed.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/files/files.h"
#include "engine/log/log.h"
#include "storage/save_data_manager.h"
#include "storage/save_file_format.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using C = ChunkSaveData::C;
using testing_support::TempDir;

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::vector<std::string> NamesStartingWith(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

// Stops the injected failures whatever the test did.
struct WritesFailing {
  explicit WritesFailing(int count = -1) { engine::Files::FailWrites(count); }
  ~WritesFailing() { engine::Files::FailWrites(0); }
};

class SaveRobustnessTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Files::SetPersistentDataPath(dir.path()); }
  std::string World(const std::string& name = "W") { return dir.path() + "/Worlds/" + name; }
  static ChunkSaveData Changes(engine::Int2 p, std::vector<C> changes) {
    ChunkSaveData d;
    d.position = p;
    d.changes = std::move(changes);
    return d;
  }
  TempDir dir;
};

// Each way a change file's place can hold something that is not a change
// file: loading gives no changes at once (never blocks, never reads without
// bound), and the next save moves it aside and writes a regular file.
TEST_F(SaveRobustnessTest, WhatIsNotARegularChangeFileIsReadAsNothingAndMovedAside) {
  struct Case {
    const char* what;
    void (*make)(const std::string& file);
    const char* logged;  // part of the warning at load
  } cases[] = {
      {"FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "it is a FIFO"},
      {"folder", [](const std::string& f) { fs::create_directory(f); WriteFile(f + "/x", "x"); }, "it is a folder"},
      {"link to /dev/zero", [](const std::string& f) { fs::create_symlink("/dev/zero", f); }, "it is a device"},
      {"oversized", [](const std::string& f) { fs::resize_file((WriteFile(f, ""), f), SaveFileFormat::kMaxChangeFileBytes + 4); },
       "it holds more than 16777216 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir root;
    engine::Files::SetPersistentDataPath(root.path());
    SaveDataManager saves;
    saves.Initialize({"W", 1});
    std::string world = root.path() + "/Worlds/W";
    std::string file = world + "/R.0.0.bin";
    c.make(file);
    engine::LogCapture log;
    ChunkSaveData d = saves.Load({0, 0});
    EXPECT_TRUE(d.changes.empty());
    EXPECT_EQ(log.CountContaining(c.logged), 1);
    d.changes.push_back({1, 2, 3, 4});
    saves.Save(d);
    ASSERT_TRUE(saves.Flush());
    EXPECT_EQ(engine::Files::KindOf(file), engine::Files::Kind::RegularFile);
    EXPECT_EQ(fs::file_size(file), 4u);
    std::vector<std::string> aside = NamesStartingWith(world, "R.0.0.bin.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    if (std::string(c.what) == "oversized") {
      EXPECT_EQ(fs::file_size(world + "/" + aside[0]), SaveFileFormat::kMaxChangeFileBytes + 4);
    } else {
      EXPECT_NE(engine::Files::KindOf(world + "/" + aside[0]), engine::Files::Kind::RegularFile);
    }
  }
}

TEST_F(SaveRobustnessTest, AFolderInAChangeFilesPlaceIsMovedAsideEvenWhenNeverRead) {
  SaveDataManager saves;
  saves.Initialize({"W", 1});
  fs::create_directory(World() + "/R.5.5.bin");
  engine::LogCapture log;
  saves.Save(Changes({5, 5}, {{1, 1, 1, 1}}));
  ASSERT_TRUE(saves.Flush());
  EXPECT_EQ(fs::file_size(World() + "/R.5.5.bin"), 4u);
  EXPECT_EQ(log.CountContaining("it is not a regular file"), 1);
  EXPECT_EQ(NamesStartingWith(World(), "R.5.5.bin.damaged-").size(), 1u);
}

TEST_F(SaveRobustnessTest, AListPastTheCapIsWrittenCompactedToTheSameBlocks) {
  std::vector<C> many;
  many.reserve(SaveFileFormat::kMaxChangeRecords + 10);
  for (size_t i = 0; i < SaveFileFormat::kMaxChangeRecords + 10; ++i)
    many.push_back({uint8_t(i % 16), uint8_t(i / 16 % 4), uint8_t(i / 64 % 16), uint8_t(i % 7)});
  std::vector<C> compact = SaveFileFormat::CompactChanges(many);
  EXPECT_EQ(compact.size(), 16u * 4u * 16u);
  // Same final block in every cell.
  std::map<std::tuple<int, int, int>, int> last, lastCompact;
  for (const C& c : many) last[{c.x, c.y, c.z}] = c.b;
  for (const C& c : compact) lastCompact[{c.x, c.y, c.z}] = c.b;
  EXPECT_EQ(last, lastCompact);

  SaveDataManager saves;
  saves.Initialize({"W", 1});
  saves.Save(Changes({0, 0}, many));
  ASSERT_TRUE(saves.Flush());
  EXPECT_EQ(fs::file_size(World() + "/R.0.0.bin"), compact.size() * 4);
  EXPECT_EQ(saves.Load({0, 0}).changes, compact);
}

// The seed of a damaged info file: kept when it can be read without guessing;
// otherwise the world is reopened on the caller's seed with a warning that
// says the seed is lost (it has change files), and the damaged file is kept.
TEST_F(SaveRobustnessTest, AReadableSeedOfADamagedInfoFileIsKeptAndALostOneIsReportedPlainly) {
  struct Case {
    const char* content;
    int32_t seed;      // the record's seed afterwards
    const char* said;  // in the one warning
  } cases[] = {
      {R"({"name":"W","seed":"12345"})", 12345, "the world keeps its seed 12345"},
      {R"({"name":"bad/name","seed":777})", 777, "the world keeps its seed 777"},
      {R"({"name":"W","seed":-5,)", -5, "the world keeps its seed -5"},
      {R"(garbage {"seed": 99} more)", 99, "the world keeps its seed 99"},
      {R"({"name":"W","seed":4294967296})", 55, "has lost its seed"},
      {R"({"name":"W","seed":1.5})", 55, "has lost its seed"},
      {R"({"name":"W","seed":"12x"})", 55, "has lost its seed"},
      {R"({"name":"W","seed":12)", 55, "has lost its seed"},  // cut short: 12 may have been 1234
      {R"({"seed":1,"seed":2)", 55, "has lost its seed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    TempDir root;
    engine::Files::SetPersistentDataPath(root.path());
    std::string world = root.path() + "/Worlds/W";
    fs::create_directories(world);
    WriteFile(world + "/R.1.1.bin", std::string("\x01\x02\x03\x04", 4));
    WriteFile(world + "/Info.json", c.content);
    SaveDataManager saves;
    engine::LogCapture log;
    EXPECT_EQ(saves.Initialize({"W", 55}), (WorldInfo{"W", c.seed}));
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.CountContaining(c.said), 1);
    EXPECT_EQ(engine::Files::ReadAll(world + "/Info.json"), fmt::format(R"({{"name":"W","seed":{}}})", c.seed));
    std::vector<std::string> aside = NamesStartingWith(world, "Info.json.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(engine::Files::ReadAll(world + "/" + aside[0]), c.content);
  }
}

// Found by fuzzing the world-open path: an info file without a seed member
// took whatever seed the caller passed, a different terrain for each caller.
TEST_F(SaveRobustnessTest, AnInfoFileWithoutASeedKeepsTheFirstSeedItIsOpenedWith) {
  fs::create_directories(World());
  WriteFile(World() + "/Info.json", R"({"name":"W"})");
  {
    SaveDataManager saves;
    EXPECT_EQ(saves.Initialize({"W", 7}), (WorldInfo{"W", 7}));
  }
  EXPECT_EQ(engine::Files::ReadAll(World() + "/Info.json"), R"({"name":"W","seed":7})");
  SaveDataManager saves;
  EXPECT_EQ(saves.Initialize({"W", 9}), (WorldInfo{"W", 7}));
}

TEST_F(SaveRobustnessTest, AStoredSeedZeroInAWorldWithChangesIsReported) {
  fs::create_directories(World());
  WriteFile(World() + "/Info.json", R"({"name":"W","seed":0})");
  WriteFile(World() + "/R.0.0.bin", std::string("\x01\x02\x03\x04", 4));
  SaveDataManager saves;
  engine::LogCapture log;
  EXPECT_EQ(saves.Initialize({"W", 0}).seed, 0);
  EXPECT_EQ(log.CountContaining("has no seed stored but 1 changed chunks"), 1);
}

// A full disk when the world is made: the info file waits like a change file
// and reaches the disk, with the seed written later, once space returns.
TEST_F(SaveRobustnessTest, TheInfoFileIsRetriedUntilItIsOnDisk) {
  SaveDataManager saves;
  {
    WritesFailing full;
    engine::LogCapture log;
    EXPECT_EQ(saves.Initialize({"New", 0}), (WorldInfo{"New", 0}));
    EXPECT_FALSE(saves.WriteWorldInfo({"New", 4242}));  // the drawn seed
    EXPECT_FALSE(fs::exists(World("New") + "/Info.json"));
    EXPECT_EQ(saves.PendingWrites(), 1u);
    EXPECT_FALSE(saves.Flush());
    // One warning for the episode, however many attempts.
    EXPECT_EQ(log.CountContaining("Could not write the world info file"), 1);
  }
  // Space is back: the writer's own retry puts it on disk, no Flush needed.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (saves.PendingWrites() > 0 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(engine::Files::ReadAll(World("New") + "/Info.json"), R"({"name":"New","seed":4242})");
  EXPECT_EQ(saves.PendingWrites(), 0u);
}

// After a long failing episode the retry delay is at its longest; the first
// write that succeeds sends every waiting one at once.
TEST_F(SaveRobustnessTest, AWriteThatSucceedsSendsEveryWaitingWriteAtOnce) {
  SaveDataManager saves;
  saves.Initialize({"W", 1});
  {
    WritesFailing full;
    saves.Save(Changes({1, 0}, {{1, 1, 1, 1}}));
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(saves.Flush());  // six failures: the delay is 3 s now
  }
  auto start = std::chrono::steady_clock::now();
  saves.Save(Changes({2, 0}, {{2, 2, 2, 2}}));
  while (saves.PendingWrites() > 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_LT(std::chrono::steady_clock::now() - start, engine::RetrySchedule::kLongestDelay);
  EXPECT_EQ(fs::file_size(World() + "/R.1.0.bin"), 4u);
}

TEST_F(SaveRobustnessTest, CloseRetriesForItsBudgetThenSaysWhatIsLost) {
  SaveDataManager saves;
  saves.Initialize({"W", 1});
  WritesFailing full;
  saves.Save(Changes({3, -4}, {{1, 1, 1, 1}, {2, 2, 2, 2}}));
  engine::LogCapture log;
  std::vector<std::string> lost = saves.Close(std::chrono::milliseconds(300));
  EXPECT_EQ(lost, (std::vector<std::string>{"the changes to chunk (3, -4) (2 changes)"}));
  EXPECT_EQ(log.CountContaining("Waiting up to 0.3 s for 1 unsaved files"), 1);
  EXPECT_EQ(log.Count("2 changes to chunk (3, -4) could not be saved and are lost (0 earlier ones are on disk)"), 1);
}

// The loss names only what the disk does not hold: a chunk read with 17
// changes and given 11 more loses 11, and one whose list is all on disk
// loses nothing.
TEST_F(SaveRobustnessTest, ALossCountsOnlyTheChangesThatAreNotOnDisk) {
  {
    SaveDataManager saves;
    saves.Initialize({"W", 1});
    ChunkSaveData first = Changes({0, 0}, {});
    for (uint8_t i = 0; i < 17; ++i) first.changes.push_back({uint8_t(i % 16), 70, uint8_t(i / 16), 1});
    saves.Save(first);
    saves.Save(Changes({1, 0}, {{1, 1, 1, 1}}));
    ASSERT_TRUE(saves.Flush());
  }
  SaveDataManager saves;
  saves.Initialize({"W", 1});
  ChunkSaveData grown = saves.Load({0, 0});
  ASSERT_EQ(grown.changes.size(), 17u);
  for (uint8_t i = 0; i < 11; ++i) grown.changes.push_back({i, 71, 0, 2});
  ChunkSaveData same = saves.Load({1, 0});
  WritesFailing full;
  saves.Save(grown);
  saves.Save(same);
  engine::LogCapture log;
  EXPECT_EQ(saves.Close(std::chrono::milliseconds(100)),
            (std::vector<std::string>{"the changes to chunk (0, 0) (11 changes)"}));
  EXPECT_EQ(log.CountContaining("17 earlier ones are on disk"), 1);
}

TEST_F(SaveRobustnessTest, CloseReportsNothingWhenTheDiskTakesTheWritesInTime) {
  SaveDataManager saves;
  saves.Initialize({"W", 1});
  engine::Files::FailWrites(3);  // three attempts fail, then the disk takes them
  saves.Save(Changes({0, 0}, {{1, 1, 1, 1}}));
  EXPECT_TRUE(saves.Close(std::chrono::seconds(10)).empty());
  engine::Files::FailWrites(0);
  EXPECT_EQ(fs::file_size(World() + "/R.0.0.bin"), 4u);
}

// A full disk when the player leaves: their place waits like a change file,
// a world opened again meanwhile puts them there, and the writer's own retry
// puts it on disk once space returns.
TEST_F(SaveRobustnessTest, ThePlayerFileIsRetriedUntilItIsOnDisk) {
  SaveDataManager saves;
  saves.Initialize({"W", 1});
  PlayerSaveData player;
  player.position = {12.5f, 70, -3};
  player.yaw = 90;
  {
    WritesFailing full;
    engine::LogCapture log;
    EXPECT_FALSE(saves.SavePlayer(player));
    EXPECT_FALSE(fs::exists(World() + "/Player.json"));
    EXPECT_EQ(saves.PendingWrites(), 1u);
    EXPECT_FALSE(saves.Flush());
    EXPECT_EQ(saves.LoadPlayer(), player) << "the waiting record, not the start position";
    EXPECT_EQ(log.CountContaining("Could not write the player file"), 1);
  }
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (saves.PendingWrites() > 0 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(saves.PendingWrites(), 0u);
  std::optional<std::string> stored = engine::Files::ReadAll(World() + "/Player.json");
  ASSERT_TRUE(stored);
  EXPECT_EQ(PlayerSaveData::Parse(*stored), player);
  EXPECT_TRUE(saves.Close(std::chrono::milliseconds(300)).empty());
}

// The player's place is part of what a quit on a full disk reports as lost;
// a later write that lands takes it off the list.
TEST_F(SaveRobustnessTest, CloseSaysThePlayersPositionIsLostUntilALaterWriteLands) {
  SaveDataManager saves;
  saves.Initialize({"W", 1});
  PlayerSaveData player;
  player.position = {1, 80, 2};
  {
    WritesFailing full;
    saves.SavePlayer(player);
    engine::LogCapture log;
    EXPECT_EQ(saves.Close(std::chrono::milliseconds(300)), (std::vector<std::string>{"the player's position"}));
    EXPECT_EQ(log.Count("The player file " + saves.worldDirectory() + "/Player.json could not be written: the player's position is lost"),
              1);
  }
  player.flying = true;
  EXPECT_TRUE(saves.SavePlayer(player));
  EXPECT_TRUE(saves.Close(std::chrono::milliseconds(300)).empty());
  EXPECT_EQ(PlayerSaveData::Parse(*engine::Files::ReadAll(World() + "/Player.json")), player);
}

}  // namespace
