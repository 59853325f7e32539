// A world remembers its player: where they stood, where they looked and
// whether they flew come back when the world opens again; a missing or
// damaged player file gives the scene's start position.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/game_manager.h"
#include "core/world.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "game_scene_support.h"
#include "player/player.h"
#include "scenes/scene_list.h"
#include "storage/player_save_data.h"
#include "stream/chunk_manager.h"
#include "test_support.h"

namespace {

using testing_support::TempDir;
using game_scene_test::WaitForEndOfStartup;
using testing_support::TestApp;

// The tests here all use one world, seed 777 under the name "remember". Two apps given the same
// data directory therefore open the same Worlds/remember folder, which is how a second app finds
// what the first one stored.
engine::AppOptions Options(const std::string& dataDir) { return game_scene_test::SmallWorldOptions(dataDir, 777, "remember"); }

// Opens the game scene and runs its first frame (the world and player are then placed).
void Open(TestApp& app) {
  // Loading is asked for here and carried out by the frames that follow, so Player::init may be
  // read only after them.
  app.runtime().scenes().LoadScene(scenes::kGameIndex);
  app.Frames(2);
  ASSERT_NE(Player::init, nullptr);
}

const engine::Vec3 kStart{0.5f, 90.0f, 0.5f};  // the game scene's start position

// Each coordinate is limited on its own: x = 9.0e6 comes back as kMaxHorizontal, a height 500 over
// the limit comes back as kMaxHeight, and z = -150.5 is within range and returns unchanged. The
// file must not count as damaged, or the player would be at the start position instead.
TEST(PlayerRestore, AFlightAboveWhatThePlayerFileHoldsComesBackAtItsEdge) {
  TempDir data;
  {
    // The inner block destroys the first app before the second one opens the same directory, so
    // nothing but the files carries the player over.
    TestApp app(scenes::SceneList(), Options(data.path()));
    Open(app);
    WaitForEndOfStartup(app);
    Player& p = *Player::init;
    p.transform().setPosition({9.0e6f, PlayerSaveData::kMaxHeight + 500, -150.5f});
    p.state = Player::State::Creative_Flying;
    // Ending the scene is what stores the player; the frame after this call lets the reload happen
    // before the app goes away.
    GameManager::instance->ReloadScene();
    app.Frame();
  }
  TestApp again(scenes::SceneList(), Options(data.path()));
  // Capturing from here, after the app is built and before the world opens, limits the counts to
  // what the reopening logs.
  engine::LogCapture log;
  Open(again);
  EXPECT_EQ(log.CountContaining("damaged"), 0);
  const engine::Vec3 at = Player::init->transform().position();
  EXPECT_FLOAT_EQ(at.x, PlayerSaveData::kMaxHorizontal);
  EXPECT_FLOAT_EQ(at.y, PlayerSaveData::kMaxHeight);
  EXPECT_FLOAT_EQ(at.z, -150.5f);
  EXPECT_EQ(Player::init->state, Player::State::Creative_Flying);
}

// The first app moves, turns and flies the player and ends its scene. The second must bring all of
// that back and also build its chunks around the restored position, not around the start.
TEST(PlayerRestore, PositionLookAndFlyingComeBackAndTheChunksAroundThemAreBuilt) {
  TempDir data;
  const engine::Vec3 far{203.5f, 96.0f, -150.5f};
  {
    TestApp app(scenes::SceneList(), Options(data.path()));
    Open(app);
    EXPECT_EQ(Player::init->transform().position(), kStart) << "a new world starts at the start position";
    WaitForEndOfStartup(app);
    Player& p = *Player::init;
    p.transform().setPosition(far);
    p.euler = {15, 120, 0};
    p.state = Player::State::Creative_Flying;
    GameManager::instance->ReloadScene();
    app.Frame();  // the scene ends here: the player is stored with the chunks
  }
  std::string file = data.path() + "/Worlds/remember/" + PlayerSaveData::kFileName;
  ASSERT_TRUE(std::filesystem::exists(file));
  // The player has a file of its own, so the world's info file must still hold exactly the name
  // and the seed.
  EXPECT_EQ(engine::Files::ReadAll(data.path() + "/Worlds/remember/Info.json"), R"({"name":"remember","seed":777})");

  TestApp again(scenes::SceneList(), Options(data.path()));
  engine::LogCapture log;
  Open(again);
  Player& p = *Player::init;
  engine::Vec3 at = p.transform().position();
  // The horizontal position must match almost exactly, while the height may drift up to half a
  // block over the frames already run.
  EXPECT_NEAR(at.x, far.x, 1e-4f);
  EXPECT_NEAR(at.z, far.z, 1e-4f);
  EXPECT_NEAR(at.y, far.y, 0.5f) << "held in place during startup";
  EXPECT_FLOAT_EQ(p.euler.x, 15);
  EXPECT_FLOAT_EQ(p.euler.y, 120);
  EXPECT_EQ(p.state, Player::State::Creative_Flying);
  EXPECT_EQ(log.CountContaining("Player restored at (203.50, 96.00, -150.50), flying"), 1);
  WaitForEndOfStartup(again);
  // The floor has to come before the cast: -150.5 floors to -151, the block the player is in,
  // while a bare cast would cut it to -150.
  engine::Int2 home = World::ChunkPositionOf(int32_t(std::floor(far.x)), int32_t(std::floor(far.z)));
  // Every chunk startup built is around the restored player, none at the old start.
  for (engine::Int2 c : World::activeWorld->chunkManager->GetActiveChunkPositions())
    EXPECT_LE(std::max(std::abs(c.x - home.x), std::abs(c.y - home.y)), 3) << "a chunk far from the player " << c.ToString();
  // Asks the chunk manager afresh on each call, since the frames run in between add chunks.
  auto shown = [&] {
    for (engine::Int2 c : World::activeWorld->chunkManager->GetActiveChunkPositions())
      if (c == home) return true;
    return false;
  };
  // The frame limit turns a chunk that is never built into a failed expectation instead of an
  // endless loop.
  for (int i = 0; i < 20000 && !shown(); ++i) again.Frame();
  EXPECT_TRUE(shown()) << "the player's own chunk is built";
}

// Covers no file at all, JSON cut off in the middle, and well-formed JSON whose "flying" is a
// string rather than a boolean. The last is refused as a whole: its valid position 1, 2, 3 is not
// used either.
TEST(PlayerRestore, AMissingOrDamagedFileGivesTheStartPositionWithALogLine) {
  TempDir data;
  struct Case {
    const char* contents;  // null: no file
    const char* says;
  };
  for (Case c : {Case{nullptr, "No stored player"}, Case{"{\"position\":[1,2", "is damaged"},
                 Case{R"({"position":[1,2,3],"look":[0,0],"flying":"yes"})", "is damaged"}}) {
    // Clearing the folder keeps one case's files out of the next. Info.json is then written by
    // hand, so the world already exists and the player file is the one thing that differs.
    std::filesystem::remove_all(data.path() + "/Worlds");
    std::filesystem::create_directories(data.path() + "/Worlds/remember");
    std::ofstream(data.path() + "/Worlds/remember/Info.json") << R"({"name":"remember","seed":777})";
    if (c.contents) std::ofstream(data.path() + "/Worlds/remember/Player.json") << c.contents;
    TestApp app(scenes::SceneList(), Options(data.path()));
    engine::LogCapture log;
    Open(app);
    EXPECT_EQ(Player::init->transform().position(), kStart) << c.says;
    EXPECT_EQ(Player::init->state, Player::State::Creative_Walking);
    EXPECT_EQ(log.CountContaining(c.says), 1) << c.says;
  }
}

}  // namespace
