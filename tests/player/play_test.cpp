// Play tests in a hand-made world: the player with the game scene's values,
// fed by the desktop controls from an input script, as a person would play.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/runtime.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "player/desktop_controls.h"
#include "player/joystick_input.h"
#include "player/player.h"
#include "player_fixture.h"
#include "test_support.h"

namespace {

using engine::Vec3;

constexpr int kGround = 20;  // top of the ground

// 64 x 48 x 64 cells from (-32, 0, -32); `solid` says which world cells are solid.
struct Terrain {
  std::function<bool(int, int, int)> solid = [](int, int y, int) { return y < kGround; };
};

class PlayTest : public ::testing::Test {
 protected:
  void Play(const std::string& script, Terrain terrain, int frames, Vec3 start = {0.5f, 22, 0.5f}) {
    std::string path = scriptDir.path() + "/play.txt";
    std::ofstream(path) << script;
    engine::AppOptions options;
    options.script = path;
    app = std::make_unique<testing_support::TestApp>(
        std::vector<engine::SceneEntry>{{"play", [&](engine::Scene& s) { Build(s, terrain, start); }}}, options);
    for (int i = 0; i < frames && !app->runtime().quitRequested; ++i) {
      app->Frame(1.0f / 60);
      track.push_back(player->transform().position());
    }
  }

  // The player as the game scene sets it up.
  void Build(engine::Scene& s, const Terrain& terrain, Vec3 start) {
    auto& ground = s.CreateObject("Ground").AddComponent<engine::MeshCollider>();
    std::vector<uint8_t> cells(64 * 48 * 64);
    for (int x = 0; x < 64; ++x)
      for (int y = 0; y < 48; ++y)
        for (int z = 0; z < 64; ++z) cells[size_t((x * 48 + y) * 64 + z)] = terrain.solid(x - 32, y, z - 32);
    ground.SetVoxels({-32, 0, -32}, 64, 48, 64, cells.data());

    auto& camera = s.CreateObject("Main Camera").AddComponent<engine::Camera>();
    auto& controls = s.CreateObject("Desktop Controls").AddComponent<DesktopControls>();
    auto& move = s.CreateObject("Movement Joystick").AddComponent<JoystickInput>();
    auto& look = s.CreateObject("Camera Joystick").AddComponent<JoystickInput>();
    player = &player_test::AddPlayerBody(s, start);
    body = player->setup.myBody;
    player->setup.mainCamera = &camera;
    player_test::UseGameSceneSpeeds(*player);
    player->Movmentsjoystick = &move;
    player->CameraJoystick = &look;
    // Double taps are judged on the game's clock, so a script's 200 ms are 200 ms.
    player->timeSource = testing_support::GameTimeMs(s.runtime());
    controls.player = player;
    controls.moveStick = &move;
    controls.lookStick = &look;
  }

  float Feet() { return player->transform().position().y - 1.1f; }

  testing_support::TempDir scriptDir;
  std::unique_ptr<testing_support::TestApp> app;
  Player* player = nullptr;
  engine::Rigidbody* body = nullptr;
  std::vector<Vec3> track;
};

TEST_F(PlayTest, FallsAndComesToRestOnTheGround) {
  Play("", {}, 180, {0.5f, 35, 0.5f});
  EXPECT_NEAR(Feet(), kGround, 2e-3f);
  EXPECT_EQ(body->velocity.y, 0);
  float rest = Feet();
  for (int i = 0; i < 120; ++i) app->Frame(1.0f / 60);
  EXPECT_NEAR(Feet(), rest, 1e-4f);
}

TEST_F(PlayTest, WalksForwardForTwoSecondsAtWalkingSpeed) {
  Play("1 key down W\n3 key up W\n", {}, 240);
  // About 4.5 units per second (see the game scene), and a short slide after the key is let go.
  float walked = track.back().z - 0.5f;
  EXPECT_NEAR(walked, 2 * 4.53f, 0.5f);
  EXPECT_NEAR(track.back().x, 0.5f, 0.05f);  // the head bob sways the steering a little
  EXPECT_NEAR(Feet(), kGround, 2e-3f);
}

TEST_F(PlayTest, CannotWalkThroughAWallOfStone) {
  Terrain t;
  t.solid = [](int, int y, int z) { return y < kGround || (z == 5 && y < kGround + 3); };
  Play("0.5 key down W\n4 key down D\n5 quit\n", t, 400);
  for (const Vec3& p : track) EXPECT_LE(p.z + 0.3f, 5.0f + 2e-3f);
  EXPECT_NEAR(track.back().z + 0.3f, 5.0f, 2e-3f);  // pressed against it...
  EXPECT_GT(track.back().x, 2.0f);                  // ...and sliding along it with D
}

TEST_F(PlayTest, JumpsOntoAOneBlockStep) {
  Terrain t;
  t.solid = [](int, int y, int z) { return y < kGround || (z >= 3 && y == kGround); };
  Play("0.5 key down W\n0.7 key tap Space\n2 quit\n", t, 200);
  EXPECT_NEAR(Feet(), kGround + 1, 2e-3f);
  EXPECT_GT(track.back().z, 3.3f);
}

TEST_F(PlayTest, WithoutJumpingTheStepStopsThePlayer) {
  Terrain t;
  t.solid = [](int, int y, int z) { return y < kGround || (z >= 3 && y == kGround); };
  Play("0.5 key down W\n2 quit\n", t, 200);
  EXPECT_NEAR(Feet(), kGround, 2e-3f);
  EXPECT_NEAR(track.back().z + 0.3f, 3.0f, 2e-3f);
}

TEST_F(PlayTest, DoubleTapFliesAndHoldingSpaceRises) {
  Play("1 key tap Space\n1.2 key down Space\n2.5 key up Space\n3 quit\n", {}, 240);
  EXPECT_EQ(player->state, Player::State::Creative_Flying);
  // From the second press (frame 72 at 1.2 s): 1.3 s at 8 units per second, then hovering.
  float atSecondPress = track[72].y - 1.1f;
  EXPECT_GT(atSecondPress, kGround + 0.5f);  // the first press jumped
  EXPECT_NEAR(Feet(), atSecondPress + 1.3f * 8, 0.3f);
  float hover = Feet();
  for (int i = 0; i < 60; ++i) app->Frame(1.0f / 60);
  EXPECT_NEAR(Feet(), hover, 1e-3f);
}

}  // namespace
