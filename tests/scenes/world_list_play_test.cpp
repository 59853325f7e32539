// Play on every kind of row the world list shows, by taps: a row that cannot
// be opened says why and offers what helps, a world whose seed is lost asks
// first, and nothing a row offers ends the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/game_manager.h"
#include "core/world.h"
#include "engine/gui/button.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/text.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene.h"
#include "menu_fixture.h"
#include "scenes/scene_list.h"
#include "storage/world_list.h"
#include "storage/world_lock.h"
#include "test_support.h"
#include "ui/lost_seed_dialog.h"
#include "ui/world_list_screen.h"

namespace {

namespace fs = std::filesystem;
using engine::Input;
using testing_support::TestApp;

class WorldListPlayTest : public menu_test::MenuFixture {
 public:
  void Open() {
    engine::AppOptions o;
    o.dataDir = root;
    app = std::make_unique<TestApp>(scenes::SceneList(), o);
    app->runtime().prefs().SetInt("RenderDistance", 2);
    app->Frames(2);
    ASSERT_EQ(app->runtime().scenes().activeSceneIndex(), scenes::kMainMenuIndex);
  }
  WorldListScreen& List() { return *app->scene().FindComponent<WorldListScreen>(); }
  int Scene() { return app->runtime().scenes().activeSceneIndex(); }
  // Frames until the game scene runs (or a few hundred have passed).
  bool GameOpens() {
    for (int i = 0; i < 300 && Scene() != scenes::kGameIndex; ++i) app->Frame(kFrame);
    app->Frames(3, kFrame);
    return Scene() == scenes::kGameIndex && World::activeWorld;
  }
  void ShowWorlds() {
    Tap("WorldsButton");
    ASSERT_TRUE(Showing("WorldsPlay"));
  }
  std::string Saves() { return root + "/Worlds/"; }
  // A data folder of its own for each case of a table.
  void NewRoot(int i) {
    root = data.path() + "/" + std::to_string(i);
    fs::create_directories(root);
  }
  void MakeFolder(const std::string& name, const std::string& info, bool withChanges = false) {
    fs::create_directories(Saves() + name);
    if (!info.empty()) std::ofstream(Saves() + name + "/Info.json") << info;
    if (withChanges) std::ofstream(Saves() + name + "/R.0.0.bin", std::ios::binary) << std::string("\x01\x50\x01\x03", 4);
  }

  std::string root = data.path();
};

// Rows whose info file is missing, damaged or no file at all (and whose seed
// is not lost) open like any other: the saves mend what they can.
TEST_F(WorldListPlayTest, EveryDamagedRowThatCanBeOpenedOpens) {
  struct Case {
    const char* what;
    void (*make)(WorldListPlayTest&);
    int32_t seed;  // what the world opens on (0: any drawn one)
  } cases[] = {
      {"info file missing", [](WorldListPlayTest& t) { t.MakeFolder("W", ""); }, 0},
      {"damaged, seed readable", [](WorldListPlayTest& t) { t.MakeFolder("W", R"({"name":"W","seed":41,)", true); }, 41},
      {"info file is a folder", [](WorldListPlayTest& t) {
         t.MakeFolder("W", "");
         fs::create_directories(t.Saves() + "W/Info.json");
       }, 0},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewRoot(i++);
    c.make(*this);
    Open();
    ShowWorlds();
    ASSERT_TRUE(List().worlds().Find("W"));
    EXPECT_TRUE(List().worlds().Find("W")->damaged);
    Tap("WorldsPlay");  // arms
    Tap("WorldsPlay");
    ASSERT_TRUE(GameOpens());
    EXPECT_EQ(World::activeWorld->info.name, "W");
    if (c.seed != 0) {
      EXPECT_EQ(World::activeWorld->info.seed, c.seed);
    }
    app.reset();
  }
}

// A folder name the saves refuse: Play says so and points at Rename, nothing
// opens; once renamed, it plays.
TEST_F(WorldListPlayTest, ARefusedFolderNameOffersRenameAndNeverEndsTheGame) {
  MakeFolder("bad\x01name", R"({"name":"x","seed":7})");
  Open();
  ShowWorlds();
  Tap("WorldsPlay");
  Tap("WorldsPlay");
  app->Frames(5, kFrame);
  EXPECT_EQ(Scene(), scenes::kMainMenuIndex);
  EXPECT_NE(List().message().find("Rename it to play it"), std::string::npos) << List().message();
  Tap("WorldsRename");
  for (int i = 0; i < 20; ++i) app->Frame(kFrame, [](Input& in) { in.PressKey(engine::Key::Backspace); });
  Type("Mended");
  Tap("DialogOK");
  ASSERT_TRUE(List().worlds().Find("Mended"));
  Tap("WorldsPlay");  // the refusals armed nothing: this press arms
  Tap("WorldsPlay");
  ASSERT_TRUE(GameOpens());
  EXPECT_EQ(World::activeWorld->info, (WorldInfo{"Mended", 7}));
}

// A world another window has open: marked, Play says so, and rename, copy and
// delete are not offered.
TEST_F(WorldListPlayTest, AWorldOpenInAnotherWindowIsMarkedAndNotOpened) {
  ASSERT_TRUE(WorldList(Saves().substr(0, Saves().size() - 1)).Create("Busy", "3"));
  WorldLock other = WorldLock::TakeWorld(Saves() + "Busy");
  ASSERT_TRUE(other.held());
  Open();
  ShowWorlds();
  EXPECT_TRUE(List().worlds().Find("Busy")->open);
  EXPECT_TRUE(Showing("World Damaged"));
  for (const char* b : {"WorldsRename", "WorldsCopy", "WorldsDelete"})
    EXPECT_FALSE(app->scene().Find(b)->GetComponent<engine::Button>()->interactable) << b;
  Tap("WorldsPlay");
  Tap("WorldsPlay");
  app->Frames(5, kFrame);
  EXPECT_EQ(Scene(), scenes::kMainMenuIndex);
  EXPECT_NE(List().message().find(WorldLock::kOpenElsewhere), std::string::npos) << List().message();
  other.Release();
  Tap("WorldsPlay");
  Tap("WorldsPlay");
  EXPECT_TRUE(GameOpens());
}

// A lost seed (no info file, changed chunks): Play asks. Cancel opens nothing
// and changes nothing; the old seed typed opens the world on it; New seed
// opens it on another.
TEST_F(WorldListPlayTest, ALostSeedIsThePlayersChoice) {
  struct Case {
    const char* choice;
    const char* typed;
    int32_t seed;  // 0: a new one
  } cases[] = {{"LostSeedCancel", "", 0}, {"LostSeedUse", "777", 777}, {"LostSeedNew", "", 0}};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    NewRoot(i++);
    MakeFolder("Lost", "", true);
    Open();
    ShowWorlds();
    ASSERT_TRUE(List().worlds().Find("Lost")->seedLost);
    Tap("WorldsPlay");
    ASSERT_TRUE(List().lostSeedDialog().asking());
    EXPECT_NE(List().lostSeedDialog().explanation().find("1 changed chunk"), std::string::npos);
    if (std::string(c.choice) == "LostSeedUse") {
      Tap("LostSeedUse");  // nothing typed yet: refused, the question stays
      EXPECT_TRUE(List().lostSeedDialog().asking());
      EXPECT_FALSE(List().lostSeedDialog().error().empty());
      Type(c.typed);
    }
    Tap(c.choice);
    EXPECT_FALSE(List().lostSeedDialog().asking());
    if (std::string(c.choice) == "LostSeedCancel") {
      app->Frames(5, kFrame);
      EXPECT_EQ(Scene(), scenes::kMainMenuIndex);
      EXPECT_FALSE(fs::exists(Saves() + "Lost/Info.json")) << "cancel changes nothing";
      app.reset();
      continue;
    }
    Tap("WorldsPlay");  // the first choice armed Play; the player's choice stands
    ASSERT_TRUE(GameOpens());
    EXPECT_EQ(World::activeWorld->info.name, "Lost");
    if (c.seed != 0) {
      EXPECT_EQ(World::activeWorld->info.seed, c.seed);
    }
    EXPECT_NE(World::activeWorld->info.seed, 0);
    const int32_t seed = World::activeWorld->info.seed;
    app.reset();
    EXPECT_EQ(engine::Files::ReadAll(Saves() + "Lost/Info.json"),
              "{\"name\":\"Lost\",\"seed\":" + std::to_string(seed) + "}");
  }
}

}  // namespace
