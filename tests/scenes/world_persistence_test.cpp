// A player's change survives the ways a game ends: quitting (the --frames
// path) and reloading the scene, and is there when the world opens again.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/game_manager.h"
#include "core/world.h"
#include "game_scene_support.h"
#include "scenes/scene_list.h"
#include "stream/chunk_manager.h"
#include "test_support.h"
#include "world/block_types.h"

namespace {

using testing_support::TempDir;
using game_scene_test::WaitForEndOfStartup;
using testing_support::TestApp;

// A cell high in the air of a chunk that is shown after startup.
struct Spot {
  int32_t x, y, z;
  std::string file;
};

Spot ShownSpot() {
  engine::Int2 c = World::activeWorld->chunkManager->GetActiveChunkPositions().at(0);
  return {c.x * 16 + 3, 120, c.y * 16 + 5, fmt::format("/Worlds/keep/R.{}.{}.bin", c.x, c.y)};
}

// Which chunks make up the end of startup depends on the workers' timing, so
// a later run waits until the spot's chunk is shown too.
void WaitUntilShown(TestApp& app, const Spot& spot) {
  engine::Int2 c = World::ChunkPositionOf(spot.x, spot.z);
  auto shown = [&] {
    for (engine::Int2 p : World::activeWorld->chunkManager->GetActiveChunkPositions())
      if (p == c) return true;
    return false;
  };
  for (int i = 0; i < 20000 && !shown(); ++i) app.Frame();
  ASSERT_TRUE(shown()) << "chunk " << c.ToString() << " was never shown";
}

engine::AppOptions Options(const std::string& dataDir) { return game_scene_test::SmallWorldOptions(dataDir, 4242, "keep"); }

void RunToEndOfStartup(TestApp& app) {
  app.runtime().scenes().LoadScene(scenes::kGameIndex);
  app.Frame();
  WaitForEndOfStartup(app);
}

TEST(WorldPersistence, AChangeMadeJustBeforeQuittingIsThereAtTheNextStart) {
  TempDir data;
  Spot spot;
  {
    TestApp app(scenes::SceneList(), Options(data.path()));
    RunToEndOfStartup(app);
    spot = ShownSpot();
    ASSERT_TRUE(World::activeWorld->Modify(spot.x, spot.y, spot.z, BlockTypes::GLOWSTONE));
    app.app->Quit();  // what --frames N does after its last frame
  }
  EXPECT_TRUE(std::filesystem::exists(data.path() + spot.file));
  TestApp again(scenes::SceneList(), Options(data.path()));
  RunToEndOfStartup(again);
  WaitUntilShown(again, spot);
  EXPECT_EQ(World::activeWorld->GetBlock(spot.x, spot.y, spot.z), BlockTypes::GLOWSTONE);
}

TEST(WorldPersistence, AChangeSurvivesASceneReload) {
  TempDir data;
  TestApp app(scenes::SceneList(), Options(data.path()));
  RunToEndOfStartup(app);
  Spot spot = ShownSpot();
  ASSERT_TRUE(World::activeWorld->Modify(spot.x, spot.y, spot.z, BlockTypes::PLANKS_OAK));
  GameManager::instance->ReloadScene();
  app.Frame();  // the old scene ends here and the new one is assembled
  EXPECT_TRUE(std::filesystem::exists(data.path() + spot.file))
      << "the change is on disk as soon as the scene has ended";
  WaitForEndOfStartup(app);
  WaitUntilShown(app, spot);
  EXPECT_EQ(World::activeWorld->GetBlock(spot.x, spot.y, spot.z), BlockTypes::PLANKS_OAK);
}

}  // namespace
