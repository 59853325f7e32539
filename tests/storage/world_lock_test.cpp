// One writer per world: a second store refuses a world that is open and
// touches nothing in it; the world list marks it and refuses to change it; a
// work folder another process holds is never taken for a leftover.
#include "storage/world_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <thread>

#include "engine/files/files.h"
#include "storage/save_data_manager.h"
#include "storage/world_list.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::TempDir;

std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> out;
  for (auto& e : fs::recursive_directory_iterator(root))
    out[e.path().string()] = e.is_regular_file() ? engine::Files::ReadAll(e.path().string()).value_or("?") : "<dir>";
  return out;
}

TEST(WorldLock, ASecondStoreRefusesAnOpenWorldAndTouchesNothingInIt) {
  TempDir dir;
  engine::Files::SetPersistentDataPath(dir.path());
  auto first = std::make_unique<SaveDataManager>();
  ASSERT_EQ(first->Initialize({"w", 5}), (WorldInfo{"w", 5}));
  const std::string world = first->worldDirectory();
  // A temporary file of the first store's write in flight: a second store's
  // tidying must not take it.
  std::ofstream(world + "/R.0.0.bin.tmp1-2") << "in flight";
  const auto before = Snapshot(world);
  {
    SaveDataManager second;
    try {
      second.Initialize({"w", 9});
      ADD_FAILURE() << "a second store opened an open world";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), WorldLock::kOpenElsewhere);
    }
    EXPECT_FALSE(second.Save({{0, 0}, {{1, 2, 3, 4}}})) << "nothing is open in it";
  }
  EXPECT_EQ(Snapshot(world), before);
  EXPECT_TRUE(WorldLock::WorldIsOpen(world));
  first.reset();  // the kernel lets go with the file
  EXPECT_FALSE(WorldLock::WorldIsOpen(world));
  SaveDataManager again;
  EXPECT_EQ(again.Initialize({"w", 9}), (WorldInfo{"w", 5}));
}

TEST(WorldLock, TheListMarksAnOpenWorldAndRefusesToChangeIt) {
  TempDir dir;
  engine::Files::SetPersistentDataPath(dir.path());
  WorldList list(WorldList::DefaultDirectory());
  ASSERT_TRUE(list.Create("w", "5"));
  auto game = std::make_unique<SaveDataManager>();
  game->Initialize({"w", 0});
  list.Refresh();
  ASSERT_TRUE(list.Find("w"));
  EXPECT_TRUE(list.Find("w")->open);
  const auto before = Snapshot(WorldList::DefaultDirectory());
  for (WorldList::Result r : {list.Rename("w", "v"), list.Copy("w", "c"), list.Delete("w")}) {
    EXPECT_FALSE(r);
    EXPECT_NE(r.message.find("is open in another window"), std::string::npos) << r.message;
  }
  EXPECT_EQ(Snapshot(WorldList::DefaultDirectory()), before);
  game.reset();
  list.Refresh();
  EXPECT_FALSE(list.Find("w")->open);
  EXPECT_TRUE(list.Rename("w", "v"));
  EXPECT_TRUE(list.Copy("v", "c"));
  EXPECT_TRUE(list.Delete("v"));
}

// Another process (flock(1), holding the folder the way a copying game does)
// works in a hidden copy folder: a list made meanwhile leaves it; once the
// holder is gone, it is a leftover and goes.
TEST(WorldLock, AWorkFolderHeldByAnotherProcessIsNotALeftover) {
  TempDir dir;
  const std::string saves = dir.path() + "/Worlds";
  const std::string work = saves + "/.copy-999999-1";
  fs::create_directories(work);
  std::ofstream(work + "/Info.json") << "{}";
  std::thread holder([&] {
    testing_support::ChildRun run = testing_support::RunChild(
        {"/usr/bin/flock", work, "/bin/sh", "-c", "echo held; sleep 1"}, 20s, [&](const std::string& line, pid_t) {
          if (line != "held") return;
          WorldList during(saves);
          EXPECT_TRUE(fs::exists(work + "/Info.json")) << "removed while another process works in it";
        });
    EXPECT_EQ(run.exitCode(), 0) << run.output;
  });
  holder.join();
  WorldList after(saves);
  EXPECT_FALSE(fs::exists(work));
}

// Links inside a world are copied as links, never followed: a link to a
// folder outside does not bring that folder into the saves. A world folder
// that is itself a link is not copied.
TEST(WorldListCopy, LinksAreCopiedAsLinksAndALinkedWorldIsRefused) {
  TempDir dir;
  engine::Files::SetPersistentDataPath(dir.path());
  const std::string saves = WorldList::DefaultDirectory();
  WorldList list(saves);
  ASSERT_TRUE(list.Create("w", "5"));
  fs::create_directories(dir.path() + "/outside");
  std::ofstream(dir.path() + "/outside/secret") << "not the world's";
  fs::create_directory_symlink(dir.path() + "/outside", saves + "/w/elsewhere");
  fs::create_symlink(dir.path() + "/outside/secret", saves + "/w/R.0.0.bin");
  ASSERT_TRUE(list.Copy("w", "c"));
  EXPECT_TRUE(fs::is_symlink(saves + "/c/elsewhere"));
  EXPECT_TRUE(fs::is_symlink(saves + "/c/R.0.0.bin"));
  EXPECT_EQ(fs::read_symlink(saves + "/c/elsewhere"), fs::path(dir.path() + "/outside"));
  fs::create_directory_symlink(saves + "/c", saves + "/linked");
  list.Refresh();
  WorldList::Result r = list.Copy("linked", "d");
  EXPECT_FALSE(r);
  EXPECT_NE(r.message.find("link"), std::string::npos) << r.message;
  EXPECT_FALSE(fs::exists(saves + "/d"));
}

}  // namespace
