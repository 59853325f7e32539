// Walking covers the same ground per second whatever the frame rate, and in
// whatever direction the view looks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/input.h"
#include "engine/physics/mesh_collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "player/joystick_input.h"
#include "player/player.h"
#include "player_fixture.h"
#include "test_support.h"

namespace player_test {
namespace {

constexpr int kLength = 96;  // floor along z, from z = -48
constexpr float kSeconds = 4;

struct Walk {
  float hz;
  bool running;
  float lookStick;  // held for a second before walking: -1 looks straight down
};

// Units per second walked along +z from standing, over kSeconds at `w.hz`.
float WalkedPerSecond(const Walk& w) {
  JoystickInput *move = nullptr, *look = nullptr;
  Player* player = nullptr;
  std::vector<uint8_t> cells(size_t(8 * 24 * kLength), 0);
  testing_support::TestApp app({{"walk", [&](engine::Scene& s) {
    auto& ground = s.CreateObject("Ground").AddComponent<engine::MeshCollider>();
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 20; ++y)
        for (int z = 0; z < kLength; ++z) cells[size_t((x * 24 + y) * kLength + z)] = 1;
    ground.SetVoxels({-4, 0, -kLength / 2}, 8, 24, kLength, cells.data());
    auto& camera = s.CreateObject("Main Camera").AddComponent<engine::Camera>();
    move = &s.CreateObject("Move Stick").AddComponent<JoystickInput>();
    look = &s.CreateObject("Look Stick").AddComponent<JoystickInput>();
    player = &AddPlayerBody(s, {0.5f, 21.2f, 0.5f - kLength / 2});
    player->setup.mainCamera = &camera;
    player_test::UseGameSceneSpeeds(*player);
    player->Movmentsjoystick = move;
    player->CameraJoystick = look;
  }}});
  app.Frames(30);  // land on the floor
  look->direction = {0, w.lookStick};
  app.Frames(60);
  look->direction = {0, 0};
  const float z0 = player->transform().position().z;
  move->direction = {0, 1};
  int frames = int(kSeconds * w.hz + 0.5f);
  app.Frame(1 / w.hz, [&](engine::Input& in) {
    if (w.running) in.PressKey(engine::Key::LeftControl);
  });
  for (int i = 1; i < frames; ++i) app.Frame(1 / w.hz);
  EXPECT_EQ(player->running, w.running);
  return (player->transform().position().z - z0) / kSeconds;
}

TEST(FrameRateTest, WalkingAndRunningSpeedsDoNotFollowTheFrameRate) {
  for (bool running : {false, true}) {
    // The speed the game was tuned to: the limit of one 60 Hz frame plus what
    // the driving force adds in one physics step (the default stored forces).
    const float dt = 0.02f;
    const float expected = (running ? 280 : 200) * Player::kTuningFrame + (running ? 7000 : 3000) * dt * dt;
    EXPECT_NEAR(Player::SteadySpeed(running ? 280 : 200, running ? 7000 : 3000, 1, dt), expected, 1e-4f);
    const float at60 = WalkedPerSecond({60, running, 0});
    EXPECT_NEAR(at60, expected, 0.05f * expected) << "running " << running;
    for (float hz : {30.0f, 50.0f, 75.0f, 120.0f, 144.0f, 240.0f})
      EXPECT_NEAR(WalkedPerSecond({hz, running, 0}), at60, 0.05f * at60) << hz << " Hz, running " << running;
  }
}

TEST(FrameRateTest, AWeakPushSettlesWhereDampingAndPushBalance) {
  // 1000 pushes 0.4 units/s a step; the damping keeps 84 % a step: 0.4 / 0.16.
  const float keep = std::pow(1 - 8.0f / 60, 0.02f * 60);
  EXPECT_NEAR(Player::SteadySpeed(200, 1000, 1, 0.02f), 0.4f / (1 - keep), 1e-3f);
  EXPECT_LT(Player::SteadySpeed(200, 1000, 1, 0.02f), 200 * Player::kTuningFrame);
  EXPECT_EQ(Player::SteadySpeed(200, 3000, 1, 0), 0);
}

TEST(FrameRateTest, LookingStraightDownStillWalksForward) {
  const float level = WalkedPerSecond({60, false, 0});
  for (float hz : {30.0f, 60.0f, 144.0f}) {
    EXPECT_NEAR(WalkedPerSecond({hz, false, -1}), level, 0.05f * level) << hz << " Hz";
    EXPECT_NEAR(WalkedPerSecond({hz, true, -1}), WalkedPerSecond({hz, true, 0}), 0.05f * level) << hz << " Hz";
  }
}

}  // namespace
}  // namespace player_test
