/*
 * Runs SaveDataManager against real files in a temporary folder: opening and creating worlds, the
 * info record, and the change files of chunks. The usual path is construct, Initialize, Save,
 * Flush, then a look at the bytes on disk, the log lines and what Load answers. Save may return
 * before its write is done, so file checks come after Flush. Several tests plant damaged or
 * leftover files first and check that opening or loading recovers what it can and keeps the
 * damaged original under another name.
 */
#include "storage/save_data_manager.h"
#include "storage/world_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/files/files.h"
#include "engine/log/log.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using C = ChunkSaveData::C;
using testing_support::TempDir;

// A file that can't be read gives a marker text, so a comparison fails with a readable message
// instead of dereferencing an empty optional.
std::string ReadFile(const std::string& path) { return engine::Files::ReadAll(path).value_or("<missing>"); }

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The folder's files, leaving out the lock file of an open world.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename() != WorldLock::kFileName) names.push_back(e.path().filename().string());
  // Directory order is unspecified; sorting lets tests compare whole lists and pick entries by
  // index.
  std::sort(names.begin(), names.end());
  return names;
}

class SaveDataManagerTest : public ::testing::Test {
 protected:
  // The path must be set before a test constructs its manager, because the constructor already
  // creates the Worlds folder under it.
  void SetUp() override { engine::Files::SetPersistentDataPath(dir.path()); }
  std::string WorldDir(const std::string& name) { return dir.path() + "/Worlds/" + name; }
  ChunkSaveData Changes(engine::Int2 p, std::vector<C> changes) {
    ChunkSaveData d;
    d.position = p;
    d.changes = std::move(changes);
    return d;
  }
  // As a fixture member this outlives the managers declared inside the test bodies.
  TempDir dir;
};

TEST_F(SaveDataManagerTest, FileNamesCarryThePositionWithItsSign) {
  EXPECT_EQ(SaveDataManager::GetFileName({-1, 0}), "R.-1.0.bin");
  EXPECT_EQ(SaveDataManager::GetFileName({12, -7}), "R.12.-7.bin");
  EXPECT_TRUE(SaveDataManager::IsChangeFileName(SaveDataManager::GetFileName({-40, 3})));
  // Names of temporary files and of damaged files kept aside begin like a change file's name, so a
  // match on the beginning alone would wrongly accept them.
  for (const char* other : {"R.1.bin", "R.1.2.bin.tmp3-4", "R.1.2.bin.damaged-20270101T000000Z", "xR.1.2.bin",
                            "R.a.2.bin", "Info.json"})
    EXPECT_FALSE(SaveDataManager::IsChangeFileName(other)) << other;
}

TEST_F(SaveDataManagerTest, TheFirstStartCreatesWorldsAndANewWorldGetsItsInfoFile) {
  SaveDataManager saves;
  EXPECT_EQ(SaveDataManager::instance, &saves);
  EXPECT_TRUE(fs::is_directory(dir.path() + "/Worlds"));
  engine::LogCapture log;
  WorldInfo got = saves.Initialize({"Alpha", 1234});
  EXPECT_EQ(got, (WorldInfo{"Alpha", 1234}));
  EXPECT_EQ(log.Count("Creating world"), 1);
  EXPECT_EQ(ReadFile(WorldDir("Alpha") + "/Info.json"), R"({"name":"Alpha","seed":1234})");
}

TEST_F(SaveDataManagerTest, OpeningAnExistingWorldReturnsTheStoredRecord) {
  { SaveDataManager saves; saves.Initialize({"Alpha", 1234}); }
  // The first manager is destroyed at the end of its block, before this one opens the same world.
  // The stored seed 1234 then wins over the 99 passed in.
  SaveDataManager saves;
  engine::LogCapture log;
  EXPECT_EQ(saves.Initialize({"Alpha", 99}), (WorldInfo{"Alpha", 1234}));
  EXPECT_EQ(log.Count("World already exists, Loading world info"), 1);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
}

TEST_F(SaveDataManagerTest, ADrawnSeedWrittenBackIsTheSeedOfTheNextStart) {
  {
    SaveDataManager saves;
    EXPECT_EQ(saves.Initialize({"Zero", 0}).seed, 0);
    EXPECT_TRUE(saves.WriteWorldInfo({"Zero", 777}));
  }
  SaveDataManager saves;
  // The caller passes seed 0 again, so 777 can only come from the info file.
  EXPECT_EQ(saves.Initialize({"Zero", 0}), (WorldInfo{"Zero", 777}));
}

TEST_F(SaveDataManagerTest, UnsafeWorldNamesAreRefusedAndNothingIsCreated) {
  SaveDataManager saves;
  // The list covers an empty name, parent folders, a separator, a leading dot, a control character
  // and a name of 65 characters.
  for (const std::string& name : std::vector<std::string>{"", "..", "../escape", "a/b", ".hidden", "new\nline", std::string(65, 'n')}) {
    engine::LogCapture log;
    EXPECT_THROW(saves.Initialize({name, 1}), std::invalid_argument) << name;
    EXPECT_EQ(log.CountContaining("Refused to open the world"), 1) << name;
  }
  EXPECT_TRUE(FilesIn(dir.path() + "/Worlds").empty());
  // From Worlds, the name ../escape would lead to this path, outside the folder checked above.
  EXPECT_FALSE(fs::exists(dir.path() + "/escape"));
  EXPECT_FALSE(saves.WriteWorldInfo({"Any", 1}));  // no world is open
}

TEST_F(SaveDataManagerTest, ThreeChangesMakeATwelveByteFileReadBackInOrder) {
  SaveDataManager saves;
  saves.Initialize({"W", 1});
  // Two changes of one cell are two records; the later one wins on replay.
  std::vector<C> changes{{1, 70, 2, 11}, {15, 0, 15, 3}, {1, 70, 2, 255}};
  engine::LogCapture log;
  EXPECT_TRUE(saves.Save(Changes({12, -7}, changes)));
  // Must come before the checks on the second log line and the file, as the write may still be
  // pending when Save returns.
  EXPECT_TRUE(saves.Flush());
  EXPECT_EQ(log.Count("Saving changes to chunk (12, -7)"), 1);
  EXPECT_EQ(log.Count("SaveManager saved changes to chunk (12, -7)"), 1);
  std::string file = WorldDir("W") + "/R.12.-7.bin";
  // Each change takes four bytes, so 3 * 4 = 12; the repeated cell is not merged.
  EXPECT_EQ(fs::file_size(file), 12u);
  ChunkSaveData back = saves.Load({12, -7});
  EXPECT_EQ(back.position, (engine::Int2{12, -7}));
  EXPECT_EQ(back.changes, changes);
  EXPECT_TRUE(saves.Load({0, 0}).changes.empty());
}

TEST_F(SaveDataManagerTest, LoadSeesAListWhoseWriteIsStillPending) {
  SaveDataManager saves;
  saves.Initialize({"W", 1});
  // Every write fails for now, so the list stays pending and is retried later.
  engine::LogCapture log;
  engine::Files::FailNextWriteAfter(0);
  saves.Save(Changes({3, 3}, {{1, 1, 1, 1}}));
  while (log.CountContaining("Could not save changes to chunk (3, 3)") == 0) std::this_thread::yield();
  // The failure has been logged by now, so a count of 1 shows that a failed write keeps its list.
  EXPECT_EQ(saves.PendingWrites(), 1u);
  // No write has succeeded yet, so this answer comes from the pending list and not from a file.
  EXPECT_EQ(saves.Load({3, 3}).changes, (std::vector<C>{{1, 1, 1, 1}}));
  EXPECT_TRUE(saves.Flush());  // the retry goes through
  EXPECT_EQ(saves.PendingWrites(), 0u);
  EXPECT_EQ(fs::file_size(WorldDir("W") + "/R.3.3.bin"), 4u);
}

TEST_F(SaveDataManagerTest, ADamagedChangeFileGivesItsValidRecordsAndIsKeptAside) {
  SaveDataManager saves;
  saves.Initialize({"W", 1});
  std::string file = WorldDir("W") + "/R.0.0.bin";
  // Three whole records and two spare bytes: 3 * 4 + 2 = 14. The second record differs from the
  // first only in its first byte, 0x20, and is dropped for it; reading goes on with the third, and
  // the two spare bytes are ignored.
  std::string damaged{"\x01\x02\x03\x04\x20\x02\x03\x04\x05\x06\x07\x08\x09\x0a", 14};
  WriteFile(file, damaged);
  engine::LogCapture log;
  ChunkSaveData d = saves.Load({0, 0});
  EXPECT_EQ(d.changes, (std::vector<C>{{1, 2, 3, 4}, {5, 6, 7, 8}}));
  EXPECT_EQ(log.CountContaining("Change file " + file + " is damaged"), 1);
  // Nothing else is lost: saving the chunk again keeps the original beside it.
  d.changes.push_back({9, 9, 9, 9});
  saves.Save(d);
  ASSERT_TRUE(saves.Flush());
  // Two recovered records and the added one: 3 * 4 = 12 bytes.
  EXPECT_EQ(fs::file_size(file), 12u);
  int asides = 0;
  for (const std::string& name : FilesIn(WorldDir("W"))) {
    if (name.rfind("R.0.0.bin.damaged-", 0) == 0) {
      ++asides;
      EXPECT_EQ(ReadFile(WorldDir("W") + "/" + name), damaged);
    }
  }
  EXPECT_EQ(asides, 1);
}

TEST_F(SaveDataManagerTest, AMissingOrDamagedInfoFileIsReplacedByTheCallersRecord) {
  struct Case {
    const char* what;
    std::optional<std::string> content;  // nothing: the file is missing
  } cases[] = {{"missing", std::nullopt}, {"torn", R"({"name":"W","se)"}, {"wrong type", R"({"seed":"x"})"}};
  for (const Case& c : cases) {
    TempDir root;
    // Replaces the path from SetUp, so that each case starts in a root of its own without files
    // from the case before.
    engine::Files::SetPersistentDataPath(root.path());
    std::string world = root.path() + "/Worlds/W";
    fs::create_directories(world);
    WriteFile(world + "/R.1.1.bin", std::string("\x01\x02\x03\x04", 4));
    if (c.content) WriteFile(world + "/Info.json", *c.content);
    SaveDataManager saves;
    engine::LogCapture log;
    EXPECT_EQ(saves.Initialize({"W", 55}), (WorldInfo{"W", 55})) << c.what;
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1) << c.what;
    EXPECT_EQ(ReadFile(world + "/Info.json"), R"({"name":"W","seed":55})") << c.what;
    // Replacing the info file must leave the chunk's changes as they were.
    EXPECT_EQ(ReadFile(world + "/R.1.1.bin"), std::string("\x01\x02\x03\x04", 4)) << c.what;
    std::vector<std::string> names = FilesIn(world);
    // Info.json and R.1.1.bin make two; a damaged info file adds the copy kept aside.
    EXPECT_EQ(names.size(), c.content ? 3u : 2u) << c.what;
    if (c.content) {
      // In sorted order the kept copy follows Info.json, its own prefix, and comes before
      // R.1.1.bin.
      std::string aside = names[1];
      EXPECT_EQ(aside.rfind("Info.json.damaged-", 0), 0u) << aside;
      EXPECT_EQ(ReadFile(world + "/" + aside), *c.content) << c.what;
    }
  }
}

TEST_F(SaveDataManagerTest, TempFilesOfAnInterruptedWriteAreRemovedOnOpen) {
  { SaveDataManager saves; saves.Initialize({"W", 1}); }
  std::string world = WorldDir("W");
  WriteFile(world + "/R.2.-3.bin.tmp123-4", "torn");
  WriteFile(world + "/Player.json.tmp5-6", "torn");
  // A kept-aside name with a temporary ending counts as temporary too, while a file of the user's
  // own, like notes.txt, stays.
  WriteFile(world + "/R.0.0.bin.damaged-20270101T000000Z.tmp7-8", "torn");
  WriteFile(world + "/notes.txt", "mine");
  SaveDataManager saves;
  saves.Initialize({"W", 1});
  EXPECT_EQ(FilesIn(world), (std::vector<std::string>{"Info.json", "notes.txt"}));
}

TEST_F(SaveDataManagerTest, AnUnreadableInfoFileIsKeptAsideToo) {
  std::string world = WorldDir("W");
  // Reading a folder as a file fails, which gives an unreadable info file without changing
  // permissions.
  fs::create_directories(world + "/Info.json");  // a folder where the file should be
  WriteFile(world + "/Info.json/inside", "kept");
  SaveDataManager saves;
  engine::LogCapture log;
  EXPECT_EQ(saves.Initialize({"W", 3}), (WorldInfo{"W", 3}));
  EXPECT_EQ(log.CountContaining("; kept it as"), 1);
  EXPECT_EQ(ReadFile(world + "/Info.json"), R"({"name":"W","seed":3})");
  std::vector<std::string> names = FilesIn(world);
  ASSERT_EQ(names.size(), 2u);
  // The folder was moved aside whole, with its content, which freed the name for the new info
  // file.
  EXPECT_EQ(ReadFile(world + "/" + names[1] + "/inside"), "kept");
}

}  // namespace
