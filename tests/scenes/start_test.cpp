// The start of a world as a player meets it: the loading map fills around
// wherever the startup loads (a far restored player too), and a new world's
// player stands on the ground when the loading screen goes, at any render
// distance.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/game_manager.h"
#include "core/world.h"
#include "engine/scene/scene.h"
#include "game_scene_support.h"
#include "player/player.h"
#include "scenes/scene_list.h"
#include "test_support.h"
#include "ui/loading_screen.h"
#include "world/block_types.h"

namespace {

using testing_support::TempDir;
using testing_support::TestApp;

TEST(Start, AFarRestoredPlayersLoadingMapFills) {
  TempDir data;
  std::filesystem::create_directories(data.path() + "/Worlds/far");
  std::ofstream(data.path() + "/Worlds/far/Info.json") << R"({"name":"far","seed":31})";
  std::ofstream(data.path() + "/Worlds/far/Player.json")
      << R"({"position":[2000.5,120,-1500.5],"look":[0,0],"flying":true})";
  engine::AppOptions options = game_scene_test::SmallWorldOptions(data.path(), 31, "far");
  options.renderDistance = 4;
  TestApp app(scenes::SceneList(), options);
  app.runtime().scenes().LoadScene(scenes::kGameIndex);
  game_scene_test::WaitForEndOfStartup(app);
  const LoadingScreen* screen = app.scene().FindComponent<LoadingScreen>();
  ASSERT_NE(screen, nullptr);
  int white = 0;
  for (const engine::Vec4& c : screen->colors()) white += c.x == 1;
  // Startup ends with rd * rd chunks shown, all around the player, so most of the map is lit.
  EXPECT_GE(white, 4 * 4 / 2) << "the map shows the chunks around the player";
}

TEST(Start, ANewWorldsPlayerStandsOnTheGroundWhenTheLoadingEnds) {
  for (int rd : {2, 16}) {
    SCOPED_TRACE(rd);
    TempDir data;
    engine::AppOptions options = game_scene_test::SmallWorldOptions(data.path(), 4242, "ground");
    options.renderDistance = rd;
    TestApp app(scenes::SceneList(), options);
    app.runtime().scenes().LoadScene(scenes::kGameIndex);
    game_scene_test::WaitForEndOfStartup(app);
    Player& player = *Player::init;
    World& world = *World::activeWorld;
    const engine::Vec3 at = player.transform().position();
    const int x = int(std::floor(at.x)), z = int(std::floor(at.z));
    int top = 255;
    ASSERT_NO_THROW(while (top > 0 && world.GetBlock(x, top, z) == BlockTypes::AIR) --top)
        << "the chunk under the player is shown";
    EXPECT_FLOAT_EQ(at.y - player.setup.feetBelow, float(top + 1)) << "feet on the top block";
    app.Frames(60, 1.0f / 60);
    EXPECT_NEAR(player.transform().position().y, at.y, 0.01f) << "no fall after the start";
  }
}

}  // namespace
