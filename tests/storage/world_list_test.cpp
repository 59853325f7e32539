/*
 * Runs WorldList on a real saves folder inside a temporary directory: listing, creating, copying,
 * renaming and deleting worlds, and turning typed seed text into a number. Worlds are written as
 * raw files, so damaged ones can be made byte by byte. Several tests take a Snapshot of the tree,
 * act, and compare it with a second one, which exposes a stray write or removal in a world that
 * should be left alone. Tests that read the entries after a change call Refresh first. Two tests
 * then open the result with SaveDataManager, to show that the save code accepts what the list
 * wrote.
 */
#include "storage/world_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/files/files.h"
#include "storage/save_data_manager.h"
#include "test_support.h"
#include "world/seed_text.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Every file under the saves folder with its bytes: "what is on disk".
std::map<std::string, std::string> Snapshot(const std::string& root) {
  // Keys are relative to the root, so a single world's folder can be compared as well as the whole
  // tree. Folders get an entry too, which makes an added or removed empty folder visible.
  // Timestamps are left out: rewriting a file with the same bytes does not show.
  std::map<std::string, std::string> out;
  for (auto& e : fs::recursive_directory_iterator(root)) {
    std::string rel = fs::relative(e.path(), root).string();
    out[rel] = e.is_regular_file() ? engine::Files::ReadAll(e.path().string()).value_or("?") : "<dir>";
  }
  return out;
}

// The temporary stream closes at the end of the statement, so the bytes can be read back right
// after the call. The folder must already exist; otherwise nothing is written and no error is
// raised.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::vector<std::string> Names(const std::vector<WorldList::Entry>& entries) {
  std::vector<std::string> names;
  for (auto& e : entries) names.push_back(e.name);
  return names;
}

class WorldListTest : public ::testing::Test {
 protected:
  // SaveDataManager finds its worlds through the persistent data path, while WorldList is handed
  // the folder directly. Both must lead to the same place for a test to use them together.
  void SetUp() override {
    engine::Files::SetPersistentDataPath(dir.path());
    fs::create_directories(saves);
  }
  std::string Info(const std::string& world) { return engine::Files::ReadAll(saves + "/" + world + "/Info.json").value_or("<missing>"); }
  // A world as the game leaves it: its info file and one change file.
  void MakeWorld(const std::string& name, int32_t seed, const std::string& changes = std::string("\x01\x02\x03\x04", 4)) {
    fs::create_directories(saves + "/" + name);
    // The name goes into the JSON unescaped, so it must not contain a quote or a backslash.
    WriteFile(saves + "/" + name + "/Info.json", "{\"name\":\"" + name + "\",\"seed\":" + std::to_string(seed) + "}");
    WriteFile(saves + "/" + name + "/R.0.0.bin", changes);
  }
  // Gives the files and the folder itself the same time, so the order does not depend on which of
  // them the list looks at. Call it after the last write to the world, since a later write brings
  // the time back to now.
  void SetAge(const std::string& name, int secondsAgo) {
    auto t = fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo);
    for (auto& e : fs::recursive_directory_iterator(saves + "/" + name)) fs::last_write_time(e.path(), t);
    fs::last_write_time(saves + "/" + name, t);
  }

  TempDir dir;
  // Built from dir, so it has to stay declared below it: members are initialized in declaration
  // order.
  std::string saves = dir.path() + "/Worlds";
};

TEST_F(WorldListTest, ListsNewestFirstWithSeedAndSize) {
  // The worlds are made in an order that matches the expected one neither forwards nor backwards,
  // and the alphabet does not match it either. Only sorting by time gives new, middle, old.
  MakeWorld("old", 11, std::string(8, '\0'));
  MakeWorld("new", 22, std::string(12, '\0'));
  MakeWorld("middle", -33);
  SetAge("old", 3000);
  SetAge("middle", 2000);
  SetAge("new", 1000);
  WorldList list(saves);
  const auto& entries = list.Refresh();
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"new", "middle", "old"}));
  const WorldList::Entry* e = list.Find("new");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->seed, 22);
  EXPECT_FALSE(e->damaged);
  // The size is the sum of the file contents: 24 bytes of info text plus 12 of changes make 36,
  // with nothing added for the folder.
  EXPECT_EQ(e->sizeBytes, Info("new").size() + 12);
  EXPECT_GT(entries[0].lastPlayedMs, entries[1].lastPlayedMs);
  EXPECT_EQ(list.Find("middle")->seed, -33);
}

TEST_F(WorldListTest, DamagedWorldsAreListedAndNeverTouchedByARefresh) {
  MakeWorld("fine", 5);
  fs::create_directories(saves + "/no info");
  WriteFile(saves + "/no info/R.1.1.bin", std::string(4, '\x01'));
  fs::create_directories(saves + "/torn");
  WriteFile(saves + "/torn/Info.json", "{\"name\":\"torn\",\"se");
  fs::create_directories(saves + "/bad name");
  WriteFile(saves + "/bad name/Info.json", "{\"name\":\"../x\",\"seed\":3}");
  fs::create_directories(saves + "/half");
  // The comma after 77 shows that the number is complete, so the seed can still be read although
  // the text breaks off later. In "torn" the cut comes before any number.
  WriteFile(saves + "/half/Info.json", "{\"name\":\"half\",\"seed\":77,\"x");
  WriteFile(saves + "/stray file", "not a world");
  auto before = Snapshot(saves);

  WorldList list(saves);
  list.Refresh();
  // The second call must replace the entries, not add to them: the count below stays 5 instead of
  // becoming 10.
  list.Refresh();
  EXPECT_EQ(list.entries().size(), 5u) << "a plain file is not a world";
  // A seed that can still be read is shown (and kept when the world opens).
  const std::pair<const char*, std::optional<int32_t>> damaged[] = {
      {"no info", std::nullopt}, {"torn", std::nullopt}, {"bad name", 3}, {"half", 77}};
  for (const auto& [name, seed] : damaged) {
    const WorldList::Entry* e = list.Find(name);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_TRUE(e->damaged) << name;
    EXPECT_EQ(e->seed, seed) << name;
    EXPECT_FALSE(e->problem.empty()) << name;
  }
  EXPECT_FALSE(list.Find("fine")->damaged);
  EXPECT_EQ(Snapshot(saves), before) << "listing changes nothing on disk";
}

TEST_F(WorldListTest, CreateMakesOnlyThatWorldWithTheTypedSeed) {
  MakeWorld("other", 1);
  auto before = Snapshot(saves);
  WorldList list(saves);
  WorldInfo made;
  WorldList::Result r = list.Create("  Mountain Lake  ", "12345", &made);
  ASSERT_TRUE(r) << r.message;
  EXPECT_EQ(made, (WorldInfo{"Mountain Lake", 12345})) << "surrounding spaces are dropped";
  EXPECT_EQ(Info("Mountain Lake"), R"({"name":"Mountain Lake","seed":12345})");
  auto after = Snapshot(saves);
  // Indexing adds an empty entry for a path that has gone. That fails this comparison, and would
  // also raise the count checked next.
  for (auto& [path, bytes] : before) EXPECT_EQ(after[path], bytes) << path;
  EXPECT_EQ(after.size(), before.size() + 2) << "one folder and its info file";

  // No seed: one is drawn now and stored, never 0.
  ASSERT_TRUE(list.Create("Random", "", &made));
  EXPECT_NE(made.seed, 0);
  list.Refresh();
  EXPECT_EQ(list.Find("Random")->seed, made.seed);
  EXPECT_EQ(list.entries().size(), 3u);
}

TEST_F(WorldListTest, NamesWithSpacesAndNonAsciiLettersWorkEverywhere) {
  WorldList list(saves);
  const std::string name = "Über Höhle 洞窟";
  ASSERT_TRUE(list.Create(name, "7"));
  // Compared byte for byte, so the letters must be stored as plain UTF-8 and not as JSON escapes.
  EXPECT_EQ(Info(name), "{\"name\":\"" + name + "\",\"seed\":7}");
  ASSERT_TRUE(list.Copy(name, "Ça va 2"));
  ASSERT_TRUE(list.Rename("Ça va 2", "Été"));
  list.Refresh();
  EXPECT_FALSE(list.Find("Été")->damaged);
  EXPECT_EQ(list.Find("Été")->seed, 7);
  ASSERT_TRUE(list.Delete(name));
  list.Refresh();
  EXPECT_EQ(Names(list.entries()), (std::vector<std::string>{"Été"}));

  // The save files open such a world as it is.
  SaveDataManager saves;
  // The caller passes seed 0 and gets 7 back: the stored seed wins.
  EXPECT_EQ(saves.Initialize({"Été", 0}), (WorldInfo{"Été", 7}));
}

TEST_F(WorldListTest, RefusedNamesChangeNothingAndSayWhy) {
  MakeWorld("taken", 9);
  auto before = Snapshot(saves);
  WorldList list(saves);
  struct Case {
    const char* name;
    const char* says;
  };
  const Case cases[] = {
      {"", "empty"},
      {"   ", "empty"},
      {"a/b", "path separator"},
      {"up..down", "\"..\""},
      {".hidden", "starts with '.'"},
      {"tab\there", "control character"},
      {"taken", "already exists"},
      {"this name is far too long for any folder the game would ever want to make", "longer than"},
  };
  for (const Case& c : cases) {
    WorldList::Result r = list.Create(c.name, "");
    EXPECT_FALSE(r) << c.name;
    EXPECT_NE(r.message.find(c.says), std::string::npos) << c.name << ": " << r.message;
    // Renaming a world to its own name succeeds, as checked below, so that case is left out here.
    // Copying a world onto itself is still refused.
    if (std::string(c.name) != "taken") {
      EXPECT_FALSE(list.Rename("taken", c.name)) << c.name;
    }
    EXPECT_FALSE(list.Copy("taken", c.name)) << c.name;
  }
  // The byte 0xff never occurs in UTF-8. Position 0 means that the message starts with this
  // phrase, not merely that it contains it.
  EXPECT_EQ(list.Create("bad\xff", "").message.find("That name can't be used"), 0u);
  EXPECT_TRUE(list.Rename("taken", "taken")) << "the same name: nothing to do";
  // Sources that are not a world of the list.
  for (const char* source : {"", "missing", "..", "../Worlds", ".", "taken/../taken"}) {
    // "taken/../taken" leads to an existing world when followed as a path, so a source has to be
    // checked as a name and not just looked up on disk.
    EXPECT_FALSE(list.Delete(source)) << source;
    EXPECT_FALSE(list.Rename(source, "fresh")) << source;
    EXPECT_FALSE(list.Copy(source, "fresh")) << source;
  }
  // One comparison covers all the calls above, including the rename to the same name.
  EXPECT_EQ(Snapshot(saves), before);
}

TEST_F(WorldListTest, RenameMovesTheFolderAndRenamesTheRecordKeepingTheSeed) {
  MakeWorld("first", 4242);
  MakeWorld("bystander", 1);
  auto bystander = Snapshot(saves + "/bystander");
  WorldList list(saves);
  ASSERT_TRUE(list.Rename("first", "second"));
  EXPECT_FALSE(fs::exists(saves + "/first"));
  EXPECT_EQ(Info("second"), R"({"name":"second","seed":4242})");
  EXPECT_EQ(engine::Files::ReadAll(saves + "/second/R.0.0.bin"), std::string("\x01\x02\x03\x04", 4));
  EXPECT_EQ(Snapshot(saves + "/bystander"), bystander);
}

TEST_F(WorldListTest, ADamagedWorldCanBeRenamedAndDeletedButKeepsItsFiles) {
  fs::create_directories(saves + "/broken");
  WriteFile(saves + "/broken/Info.json", "{\"seed\":");
  WriteFile(saves + "/broken/R.2.2.bin", std::string(4, '\x02'));
  MakeWorld("keep", 3);
  WorldList list(saves);
  // The broken info text cannot be updated with the new name, so only the folder name changes and
  // the file keeps its exact bytes.
  ASSERT_TRUE(list.Rename("broken", "mended later"));
  EXPECT_EQ(engine::Files::ReadAll(saves + "/mended later/Info.json"), "{\"seed\":") << "left for recovery";
  auto keep = Snapshot(saves + "/keep");
  ASSERT_TRUE(list.Delete("mended later"));
  EXPECT_FALSE(fs::exists(saves + "/mended later"));
  EXPECT_EQ(Snapshot(saves + "/keep"), keep);
  list.Refresh();
  EXPECT_EQ(Names(list.entries()), (std::vector<std::string>{"keep"}));
}

TEST_F(WorldListTest, ACopyReopensWithTheSameSeedAndChanges) {
  // Two records of four bytes, x, y, z and block: (5, 0x40, 6) becomes 7 and (5, 0x41, 6) becomes
  // 8.
  MakeWorld("source", 777, std::string("\x05\x40\x06\x07\x05\x41\x06\x08", 8));
  WorldList list(saves);
  ASSERT_TRUE(list.Copy("source", "copy"));
  EXPECT_EQ(Info("copy"), R"({"name":"copy","seed":777})");
  EXPECT_EQ(Info("source"), R"({"name":"source","seed":777})") << "the original is untouched";

  SaveDataManager store;
  EXPECT_EQ(store.Initialize({"copy", 1}), (WorldInfo{"copy", 777}));
  ChunkSaveData changes = store.Load({0, 0});
  ASSERT_EQ(changes.changes.size(), 2u);
  EXPECT_EQ(changes.changes[1], (ChunkSaveData::C{5, 0x41, 6, 8}));
  // Changing the copy leaves the original alone.
  changes.changes.push_back({1, 1, 1, 1});
  ASSERT_TRUE(store.Save(changes));
  // Save can leave the write waiting, so the flush has to succeed before the file sizes are read.
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(engine::Files::ReadAll(saves + "/source/R.0.0.bin")->size(), 8u);
  // Three records of 4 bytes: the whole list is in the file. With the source still at 8 bytes, the
  // two worlds cannot be sharing one file.
  EXPECT_EQ(engine::Files::ReadAll(saves + "/copy/R.0.0.bin")->size(), 12u);
}

TEST_F(WorldListTest, AnInterruptedCopyOrDeleteIsTidiedAndNeverListed) {
  MakeWorld("real", 1);
  fs::create_directories(saves + "/.copy-123-1");
  WriteFile(saves + "/.copy-123-1/Info.json", "{}");
  fs::create_directories(saves + "/.delete-123-2");
  WorldList list(saves);
  // Checked before any Refresh: constructing the list is what removes the leftovers.
  EXPECT_FALSE(fs::exists(saves + "/.copy-123-1"));
  EXPECT_FALSE(fs::exists(saves + "/.delete-123-2"));
  list.Refresh();
  EXPECT_EQ(Names(list.entries()), (std::vector<std::string>{"real"}));
}

TEST(WorldListSeed, TextBecomesTheSameNumberEveryTime) {
  struct Case {
    const char* text;
    int32_t seed;
  };
  // Blank text gives 0, which Create takes as a request to draw a seed. A typed "0" is therefore
  // missing here and is hashed with the other texts below.
  const Case numbers[] = {
      {"", 0},          {"   ", 0},     {"42", 42},   {" -7 ", -7}, {"+9", 9},
      {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"007", 7},
  };
  for (const Case& c : numbers) EXPECT_EQ(WorldList::SeedFromText(c.text), c.seed) << c.text;
  // Everything else is the hash of the text's UTF-16 units.
  for (const char* text : {"0", "hello world", "2147483648", "4.5", "12abc", "Höhle", "-", "99999999999"}) {
    int32_t h = SeedText::Hash(SeedText::ToUtf16(text));
    // A hash of 0 is replaced by 1, which keeps 0 free to mean that no seed was typed.
    // "2147483648" is one past the int32 range and is hashed rather than wrapped.
    EXPECT_EQ(WorldList::SeedFromText(text), h == 0 ? 1 : h) << text;
    EXPECT_NE(WorldList::SeedFromText(text), 0) << text;
  }
  EXPECT_EQ(WorldList::SeedFromText("  hello world "), WorldList::SeedFromText("hello world"));
  EXPECT_NE(WorldList::SeedFromText("hello"), WorldList::SeedFromText("Hello"));
  // Pinned: a world typed in today has the same terrain on every later version.
  EXPECT_EQ(WorldList::SeedFromText("hello world"), 1118511802);
}

}  // namespace
