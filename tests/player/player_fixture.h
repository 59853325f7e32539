#pragma once
// A small live scene for player tests: a camera, the player's body on layer 8
// over a hand-made voxel floor, stick inputs the test sets, and a hand clock
// for the jump timer.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/app/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "player/joystick_input.h"
#include "player/player.h"
#include "test_support.h"

namespace player_test {

// The player object as the game scene builds it, at `start`: on the player's
// layer, a 0.6 x 1.8 x 0.6 box, a body without gravity (the player pulls itself
// down), and the Player with `setup.myBody` set. Call while building a scene.
inline Player& AddPlayerBody(engine::Scene& s, engine::Vec3 start) {
  auto& p = s.CreateObject("Player");
  p.setLayer(Player::playerLayer);
  p.transform().localPosition = start;
  auto& box = p.AddComponent<engine::BoxCollider>();
  box.size = {0.6f, 1.8f, 0.6f};
  box.center = {0, -0.2f, 0};
  auto& body = p.AddComponent<engine::Rigidbody>();
  body.useGravity = false;
  auto& player = p.AddComponent<Player>();
  player.setup.myBody = &body;
  return player;
}

// The game scene's walking, running, falling and jumping values.
inline void UseGameSceneSpeeds(Player& player) {
  player.setup.walkSpeed = 200;
  player.setup.runSpeed = 280;
  player.setup.fallSpeed = 40;
  player.setup.fallForce = 1500;
  player.setup.jumpVelocity = 9;
}

class PlayerFixture : public ::testing::Test {
 protected:
  engine::Camera* camera = nullptr;
  Player* player = nullptr;
  engine::Rigidbody* body = nullptr;
  JoystickInput* move = nullptr;
  JoystickInput* look = nullptr;
  engine::MeshCollider* ground = nullptr;
  engine::GameObject* highlight = nullptr;
  int64_t nowMs = 1'000'000;
  std::vector<uint8_t> cells;
  // Last member: building the scene fills the pointers above.
  testing_support::TestApp app{{{"player", [this](engine::Scene& s) { Build(s); }}}};

  // Frames of 1/50 s so each frame takes exactly one physics step.
  static constexpr float kFrame = 0.02f;

  void Build(engine::Scene& s) {
    auto& camObject = s.CreateObject("Main Camera");
    camera = &camObject.AddComponent<engine::Camera>();
    auto& groundObject = s.CreateObject("Ground");
    ground = &groundObject.AddComponent<engine::MeshCollider>();
    // 32 x 64 x 32 cells from (-16, 0, -16), solid below y = 10.
    cells.assign(32 * 64 * 32, 0);
    for (int x = 0; x < 32; ++x)
      for (int y = 0; y < 10; ++y)
        for (int z = 0; z < 32; ++z) cells[Index(x, y, z)] = 1;
    ground->SetVoxels({-16, 0, -16}, 32, 64, 32, cells.data());

    auto& moveObject = s.CreateObject("Move Stick");
    move = &moveObject.AddComponent<JoystickInput>();
    auto& lookObject = s.CreateObject("Look Stick");
    look = &lookObject.AddComponent<JoystickInput>();
    highlight = &s.CreateObject("Highlight");

    player = &AddPlayerBody(s, {0.5f, 11.2f, 0.5f});
    body = player->setup.myBody;
    player->setup.mainCamera = camera;
    player->setup.walkSpeed = 250;
    player->setup.runSpeed = 450;
    player->setup.fallSpeed = 40;
    player->setup.fallForce = 1500;
    player->setup.jumpVelocity = 9;
    player->setup.highlightObject = highlight;
    player->Movmentsjoystick = move;
    player->CameraJoystick = look;
    player->timeSource = [this] { return nowMs; };
  }
  static size_t Index(int x, int y, int z) { return size_t((x * 64 + y) * 32 + z); }
  void SetCell(int wx, int wy, int wz, uint8_t v) { cells[Index(wx + 16, wy, wz + 16)] = v; }
  void CommitCells() { ground->SetVoxels({-16, 0, -16}, 32, 64, 32, cells.data()); }

  void Frame(const std::function<void(engine::Input&)>& input = {}) { app.Frame(kFrame, input); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  engine::Vec3 Position() { return player->transform().position(); }
};

}  // namespace player_test
