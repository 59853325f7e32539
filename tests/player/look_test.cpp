/*
 * Checks how look input turns into rotation and movement: first the smoothing step alone with
 * plain numbers, then components in a running app whose scene starts empty. Each live test adds
 * its own objects, feeds keys and mouse through a frame's callback and reads the result
 * afterwards. Keys stay down until a later frame releases them, so the order of frames matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/runtime.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "player/desktop_controls.h"
#include "player/free_cam.h"
#include "player/hotbar.h"
#include "player/joystick_input.h"
#include "player/player.h"
#include "player/player_rotate.h"
#include "player/player_rotate_smooth.h"
#include "test_support.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// Results are not wrapped into 0 to 360: from 10 the goal 350 lies 20 degrees down, so the angle
// settles at -10, and from 350 the goal 10 lies above 350.
TEST(SmoothAngleTest, TakesTheShortestTurn) {
  float v = 0;
  float a = PlayerRotateSmooth::SmoothAngleStep(10, 350, v, 0.1f, 0.02f);
  EXPECT_LT(a, 10);   // turned down through 0...
  EXPECT_GT(a, -10);  // ...without passing the goal at -10
  for (int i = 0; i < 200; ++i) a = PlayerRotateSmooth::SmoothAngleStep(a, 350, v, 0.1f, 0.02f);
  EXPECT_NEAR(a, -10, 1e-3f);
  v = 0;
  EXPECT_GT(PlayerRotateSmooth::SmoothAngleStep(350, 10, v, 0.1f, 0.02f), 350);  // and the other way
}

// At 500 degrees a second, a step of 0.5 s would cover 250 degrees, so the step must land on 5 and
// clear the velocity too, or the next one could carry on past the goal.
TEST(SmoothAngleTest, NeverOvershootsAndStopsAtGoal) {
  float v = 500;  // a fast spin toward the goal
  float a = PlayerRotateSmooth::SmoothAngleStep(0, 5, v, 0.1f, 0.5f);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(v, 0);
}

class LookTest : public ::testing::Test {
 protected:
  testing_support::TestApp app{{{"look", [](engine::Scene&) {}}}};
};

TEST_F(LookTest, PlayerRotateClampsPitchAndTurnsTheBody) {
  auto& body = app.scene().CreateObject("Body");
  auto& holder = app.scene().CreateObject("Holder", &body);
  auto& rot = body.AddComponent<PlayerRotate>();
  rot._cameraHolder = &holder.transform();
  rot._speed = 100;
  rot._rotationLimit = 80;
  app.Frame(0.1f);  // the app's first frame has no duration
  // Without the frame above, one of these 20 would have no duration and the yaw would be 570
  // degrees instead of 600, which is 210 instead of 240 after the modulo.
  for (int i = 0; i < 20; ++i)
    app.Frame(0.1f, [](engine::Input& in) { in.MoveMouse(30, 100); });  // right and down
  EXPECT_FLOAT_EQ(rot.verticalRotation(), 80);
  Vec3 e = engine::EulerAngles(body.transform().localRotation);
  EXPECT_NEAR(e.y, std::fmod(20 * 3 * 100 * 0.1f, 360.0f), 0.05f);  // 3 axis units each frame
}

TEST_F(LookTest, FreeCamMovesPerFrameFasterWithShift) {
  auto& cam = app.scene().CreateObject("FreeCam");
  cam.AddComponent<FreeCam>();
  app.Frame(0.02f, [](engine::Input& in) { in.PressKey(engine::Key::W); });
  EXPECT_NEAR(cam.transform().position().z, 1, 1e-5f);
  // W is still held, so this frame adds 4 to the 1 already covered, although it lasts 25 times as
  // long as the last.
  app.Frame(0.5f, [](engine::Input& in) { in.PressKey(engine::Key::LeftShift); });
  EXPECT_NEAR(cam.transform().position().z, 5, 1e-5f);  // no frame-duration factor
  EXPECT_EQ(app.runtime().input().cursorLockState(), engine::CursorLockMode::Locked);
}

TEST_F(LookTest, DesktopKeysFeedTheSticksAndButtons) {
  auto& controlsObject = app.scene().CreateObject("Controls");
  auto& controls = controlsObject.AddComponent<DesktopControls>();
  auto& move = app.scene().CreateObject("Move").AddComponent<JoystickInput>();
  auto& look = app.scene().CreateObject("Look").AddComponent<JoystickInput>();
  auto& hotbar = app.scene().CreateObject("Hotbar").AddComponent<Hotbar>();
  auto& player = app.scene().CreateObject("Player").AddComponent<Player>();
  player.setEnabled(false);  // only the requests it receives matter here
  controls.player = &player;
  controls.moveStick = &move;
  controls.lookStick = &look;
  controls.hotbar = &hotbar;
  using engine::Key;
  app.Frame(0.02f, [](engine::Input& in) {
    in.PressKey(Key::W);
    in.PressKey(Key::D);
    in.PressKey(Key::Space);
    in.PressKey(Key::Digit4);
    in.MoveMouse(10, 0);
  });
  // W and D together give about (0.707, 0.707), of length 1, rather than (1, 1).
  EXPECT_NEAR(glm::length(move.direction - Vec2(std::sqrt(0.5f), std::sqrt(0.5f))), 0, 1e-5f);
  EXPECT_EQ(look.direction, Vec2(0));  // the cursor is not captured yet
  EXPECT_TRUE(player.JumpNow);
  EXPECT_TRUE(player.JumpButtonIsStillPressed);
  EXPECT_EQ(hotbar.currentHighlighted, 3);

  // The first click captures the mouse; later clicks and motion act.
  app.Frame(0.02f, [](engine::Input& in) { in.PressMouse(engine::MouseButton::Left); });
  EXPECT_FALSE(player.remove);
  EXPECT_EQ(app.runtime().input().cursorLockState(), engine::CursorLockMode::Locked);
  app.Frame(0.02f, [](engine::Input& in) {
    in.ReleaseMouse(engine::MouseButton::Left);
    in.ReleaseKey(Key::Space);
  });
  EXPECT_FALSE(player.JumpButtonIsStillPressed);
  app.Frame(0.02f, [&](engine::Input& in) {
    in.PressMouse(engine::MouseButton::Right);
    in.MoveMouse(10, 0);
  });
  // A mouse move of 10 is one axis unit, and it counts now that the cursor is captured.
  EXPECT_FLOAT_EQ(look.direction.x, 1 * DesktopControls::kMouseLookScale);
  EXPECT_TRUE(player.place);
}

}  // namespace
