// Which scene the game opens on: the menu, over a backdrop world that never
// touches the saves folder; or, with a world named on the command line,
// straight into that world.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/game_manager.h"
#include "core/world.h"
#include "engine/scene/scene.h"
#include "player/player.h"
#include "player/player_settings.h"
#include "scenes/scene_list.h"
#include "stream/chunk_manager.h"
#include "test_support.h"
#include "ui/main_menu.h"

namespace {

using testing_support::TempDir;
using testing_support::TestApp;

// Every file and folder under `root`.
std::vector<std::string> Tree(const std::string& root) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::recursive_directory_iterator(root)) out.push_back(e.path().string());
  // Directory iteration has no guaranteed order, so sorting makes the list the same from run to
  // run.
  std::sort(out.begin(), out.end());
  return out;
}

TEST(SceneFlow, TheGameOpensOnTheMenuWhoseWorldNeverTouchesTheSaves) {
  TempDir data;
  engine::AppOptions o;
  o.dataDir = data.path();
  std::vector<std::string> before;
  {
    // The app lives in its own block, so it is destroyed before the folder is listed and anything
    // written during shutdown is in the listing too.
    TestApp app(scenes::SceneList(), o);
    EXPECT_EQ(app.runtime().scenes().activeSceneIndex(), scenes::kMainMenuIndex);
    ASSERT_NE(app.scene().FindComponent<MainMenu>(), nullptr);
    GameManager* backdrop = app.scene().FindComponent<GameManager>();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(backdrop->backdrop);
    app.Frame();  // the backdrop's start
    // Checked before the wait: if startup were already over, the loop below would end at once
    // without having watched a build.
    ASSERT_TRUE(backdrop->isInStartup);
    ASSERT_NE(World::activeWorld, nullptr);
    // Until the backdrop is built (the workers run in real time).
    for (int i = 0; i < 20000 && backdrop->isInStartup; ++i) app.Frame();
    // The wait also ends after 20000 frames, so this tells a finished build from a timeout.
    EXPECT_FALSE(backdrop->isInStartup) << "the world behind the menu was built";
    EXPECT_EQ(World::activeWorld->chunkManager->renderDistance(), 5);
    app.Frames(30);
    EXPECT_EQ(app.runtime().scenes().activeSceneIndex(), scenes::kMainMenuIndex) << "nothing starts by itself";
    app.app->Quit();
  }
  for (const std::string& path : Tree(data.path()))
    EXPECT_EQ(path.find("/Worlds/"), std::string::npos) << "the menu made " << path;
}

TEST(SceneFlow, AWorldOrSeedOnTheCommandLineGoesStraightIntoIt) {
  // Pass 0 sets only a world name and pass 1 only a seed, each with a fresh data folder and app,
  // so each option must open the game scene by itself.
  for (int which = 0; which < 2; ++which) {
    TempDir data;
    engine::AppOptions o;
    o.dataDir = data.path();
    o.renderDistance = 2;
    if (which == 0) o.world = "named world";
    else o.seed = 99;
    TestApp app(scenes::SceneList(), o);
    app.Frames(2);
    EXPECT_EQ(app.runtime().scenes().activeSceneIndex(), scenes::kGameIndex);
    ASSERT_NE(GameManager::instance, nullptr);
    EXPECT_FALSE(GameManager::instance->backdrop);
    // A seed alone names no world, so pass 1 expects the name "world".
    EXPECT_EQ(World::activeWorld->info.name, which == 0 ? "named world" : "world");
    if (which == 1) {
      EXPECT_EQ(World::activeWorld->info.seed, 99);
    }
    // Looked up while the app still runs, so the info file must be written on opening the world,
    // not on leaving it.
    EXPECT_TRUE(std::filesystem::exists(data.path() + "/Worlds/" + World::activeWorld->info.name + "/Info.json"));
  }
}

TEST(SceneFlow, TheGameTakesThePlayersSettingsWhenTheWorldOpens) {
  for (bool commandLine : {false, true}) {
    engine::AppOptions o;
    o.world = "settings";
    if (commandLine) o.renderDistance = 2;
    TestApp app(scenes::SceneList(), o);
    PlayerSettings s;
    s.renderDistance = 3;
    s.fieldOfView = 75;
    s.invertLook = true;
    // The prefs belong to the running app, so they can only be filled once it exists; storing
    // before the first frame puts them in place before the world opens.
    s.Store(app.runtime().prefs());
    app.Frames(3);
    ASSERT_EQ(app.runtime().scenes().activeSceneIndex(), scenes::kGameIndex);
    EXPECT_EQ(World::activeWorld->chunkManager->renderDistance(), commandLine ? 2 : 3)
        << "--render-distance wins over the stored one";
    Player* player = app.scene().FindComponent<Player>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->setup.fieldOfView, 75);
    EXPECT_TRUE(player->invertLook);
  }
}

}  // namespace
