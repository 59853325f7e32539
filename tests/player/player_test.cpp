/*
 * Steers a Player through whole frames of a running app and checks what comes out: stored speeds,
 * jumping, flight, running, spectating, camera angles, bob and field of view. A test sets a state,
 * a stick direction or a key, runs frames, then reads the player, its body or the camera. Presses
 * go through a clock set by hand, so the gap between two of them is exact. Stick directions and
 * keys persist from frame to frame until a test changes them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "player_fixture.h"

namespace player_test {
namespace {

using engine::Key;
using engine::Vec2;
using engine::Vec3;

class PlayerTest : public PlayerFixture {
 protected:
  void SetUp() override { Frames(30); }  // start-up ran, the body stands on the floor
  // One frame with a jump press at the hand clock's time.
  void JumpAt(int64_t ms) {
    // The clock is set before the press because Jump() is judged by time: the gap to the previous
    // press decides between a jump and a switch of mode.
    nowMs = ms;
    player->Jump();
    Frame();
  }
};

TEST_F(PlayerTest, FirstStartStoresAndUsesDefaults) {
  auto& prefs = app.runtime().prefs();
  EXPECT_EQ(prefs.GetFloat("WalkingSpeed"), 3000);
  EXPECT_EQ(prefs.GetFloat("RunningSpeed"), 7000);
  EXPECT_EQ(prefs.GetFloat("CameraSpeed"), 5);
  EXPECT_EQ(player->setup.walkForce, 3000);
  EXPECT_EQ(player->setup.runForce, 7000);
  EXPECT_EQ(player->CameraRotationSpeed, 5);
}

// The new values exist only in the player until Quit(), so the store is read after it.
TEST_F(PlayerTest, QuitWritesTheCurrentSpeeds) {
  player->setup.walkForce = 1234;
  player->setup.runForce = 4321;
  player->CameraRotationSpeed = 3;
  app.app->Quit();
  auto& prefs = app.runtime().prefs();
  EXPECT_EQ(prefs.GetFloat("WalkingSpeed"), 1234);
  EXPECT_EQ(prefs.GetFloat("RunningSpeed"), 4321);
  EXPECT_EQ(prefs.GetFloat("CameraSpeed"), 3);
}

// The second press, 300 ms after the first, counts as a double tap: it switches to flight and
// zeroes lastPressedSpace. Measured from 0, the third press at 10'600 is no double tap although it
// also follows by 300 ms, so the player keeps flying.
TEST_F(PlayerTest, PressesThreeHundredMsApartJumpFlyJump) {
  JumpAt(10'000);
  EXPECT_EQ(body->velocity.y, 9);
  EXPECT_EQ(player->state, Player::State::Creative_Walking);
  JumpAt(10'300);
  EXPECT_EQ(player->state, Player::State::Creative_Flying);
  EXPECT_EQ(player->lastPressedSpace, 0);
  JumpAt(10'600);
  EXPECT_EQ(player->lastPressedSpace, 10'600);  // jumped (timer set again)...
  EXPECT_EQ(player->state, Player::State::Creative_Flying);
  EXPECT_EQ(body->velocity.y, 0);  // ...but flight sets the vertical speed
}

TEST_F(PlayerTest, PressesFiveHundredMsApartBothJump) {
  JumpAt(10'000);
  EXPECT_EQ(body->velocity.y, 9);
  Frames(10);
  // Shows that the first jump's 9 is gone, so the 9 read below can only come from the second
  // press.
  EXPECT_NE(body->velocity.y, 9);
  JumpAt(10'500);
  EXPECT_EQ(body->velocity.y, 9);
  EXPECT_EQ(player->state, Player::State::Creative_Walking);
}

TEST_F(PlayerTest, DoubleTapInSurvivalNeitherJumpsNorSwitches) {
  player->state = Player::State::Survival;
  JumpAt(10'000);
  Frames(5);
  float before = body->velocity.y;
  JumpAt(10'200);
  EXPECT_EQ(player->state, Player::State::Survival);
  EXPECT_NE(body->velocity.y, 9);
  // Gravity may lower the speed between the two presses, so only an upper bound is checked; an
  // added jump would exceed it.
  EXPECT_LT(body->velocity.y, before + 1e-3f);
}

struct FlyCase {
  bool jumpHeld, shift;
  float vertical;
};

TEST_F(PlayerTest, FlyingVerticalSpeed) {
  player->state = Player::State::Creative_Flying;
  // Jump gives 8 and shift gives -30, and held together they add up: 8 - 30 = -22. Neither key
  // overrides the other.
  for (FlyCase c : {FlyCase{true, true, -22}, FlyCase{false, false, 0}, FlyCase{true, false, 8},
                    FlyCase{false, true, -30}}) {
    SCOPED_TRACE(testing::Message() << c.jumpHeld << c.shift);
    player->JumpButtonIsStillPressed = c.jumpHeld;
    Frame([&](engine::Input& in) {
      // Both branches are needed because a key stays down between cases; without the release, the
      // second case would still sink from the first one's shift.
      if (c.shift) in.PressKey(Key::LeftShift);
      else in.ReleaseKey(Key::LeftShift);
    });
    EXPECT_EQ(body->velocity.y, c.vertical);
  }
}

TEST_F(PlayerTest, RunningNeedsMovementAndEndsWithTheStick) {
  Frame([](engine::Input& in) { in.PressKey(Key::LeftControl); });
  EXPECT_FALSE(player->running);
  // Released so that the press below is a new one, this time with the stick already pushed.
  Frame([](engine::Input& in) { in.ReleaseKey(Key::LeftControl); });
  move->direction = {0, 1};
  Frame([](engine::Input& in) { in.PressKey(Key::LeftControl); });
  EXPECT_TRUE(player->running);
  Frame();
  EXPECT_TRUE(player->running);  // held on while moving
  // Left Control was not released, so it is the centred stick that ends the run.
  move->direction = {0, 0};
  Frame();
  EXPECT_FALSE(player->running);
}

TEST_F(PlayerTest, ExternalPushAndFastFallAreCut) {
  player->transform().localPosition.y = 50;  // in the air, so the floor does not stop the fall
  body->velocity = {100, -500, 0};
  Frame();
  // Damping runs first, then the cut to S times the 60 Hz frame, before the step moves the body.
  EXPECT_NEAR(glm::length(Vec2(body->velocity.x, body->velocity.z)), 250 * Player::kTuningFrame, 1e-4f);
  EXPECT_EQ(body->velocity.y, -40);
}

TEST_F(PlayerTest, ZeroFrameAddsNoForceAndStopsHorizontally) {
  move->direction = {0, 1};
  Frames(5);
  // Guards the test itself: the body must be moving, or the zero speeds below would prove nothing.
  ASSERT_GT(std::fabs(body->velocity.z), 0.1f);
  Vec3 pending = body->pendingVelocityChange(kFrame);  // the last frame's forces, not yet applied
  app.Frame(0);
  EXPECT_EQ(body->velocity.x, 0);
  EXPECT_EQ(body->velocity.z, 0);
  // Both readings use the same kFrame, so equal results mean the zero-length frame neither added
  // nor used up force.
  EXPECT_EQ(body->pendingVelocityChange(kFrame), pending);
}

TEST_F(PlayerTest, BodyIsKinematicAsSpectatorAndMovesDirectly) {
  player->state = Player::State::Spectator;
  move->direction = {0, 1};
  Vec3 start = Position();
  Frame([](engine::Input& in) { in.PressKey(Key::Space); });
  EXPECT_TRUE(body->isKinematic);
  // Forward and up each get the full 8 units per second; the diagonal is not shortened to a total
  // of 8.
  Vec3 d = Position() - start;
  EXPECT_NEAR(d.z, 8 * kFrame, 1e-4f);  // camera faces +z
  EXPECT_NEAR(d.y, 8 * kFrame, 1e-4f);
  player->state = Player::State::Creative_Walking;
  Frame();
  EXPECT_FALSE(body->isKinematic);
}

TEST_F(PlayerTest, SpectatorLeavesJumpPending) {
  player->state = Player::State::Spectator;
  player->Jump();
  Frame();
  EXPECT_TRUE(player->JumpNow);
}

TEST_F(PlayerTest, LookClampsPitchBothWays) {
  look->direction = {0, 1};
  Frames(30);
  EXPECT_FLOAT_EQ(player->euler.x, -89.99f);
  look->direction = {0, -1};
  // Twice as long as the first run, since pitch now crosses the whole range from -89.99 to 89.99.
  Frames(60);
  EXPECT_FLOAT_EQ(player->euler.x, 89.99f);
}

TEST_F(PlayerTest, YawGrowsPast360WithTheSameView) {
  look->direction = {1, 0};
  Frames(80);  // 5 degrees per frame
  look->direction = {0, 0};
  EXPECT_FLOAT_EQ(player->euler.y, 400);
  // 80 frames of 5 degrees give 400, which is not wrapped; 400 - 360 = 40, so the view directions
  // are compared instead of the angles.
  Vec3 f = player->cameraRotation * engine::kForward;
  Vec3 g = engine::Euler(0, 40, 0) * engine::kForward;
  EXPECT_NEAR(glm::length(f - g), 0, 1e-4f);
}

TEST_F(PlayerTest, BobSettlesToNothingStandingStill) {
  move->direction = {1, 0};
  Frames(30);
  move->direction = {0, 0};
  // The bob fades gradually, so it gets far more frames to settle than it had to build up.
  Frames(200);
  EXPECT_LT(player->wobbleIntensity, 1e-4f);
  Vec3 eye = Position() + Vec3(0, 0.5f, 0);
  EXPECT_NEAR(glm::length(camera->transform().position() - eye), 0, 1e-3f);
  Vec3 f = camera->transform().forward(), g = player->cameraRotation * engine::kForward;
  EXPECT_NEAR(glm::length(f - g), 0, 1e-3f);
}

TEST_F(PlayerTest, RunningWidensViewAndTabZooms) {
  move->direction = {0, 1};
  Frame([](engine::Input& in) { in.PressKey(Key::LeftControl); });
  ASSERT_TRUE(player->running);
  Frames(100);
  EXPECT_NEAR(camera->fieldOfView, 70, 0.01f);
  // Repeated to show that the zoom holds at exactly 20 while Tab is down and does not ease or
  // build up.
  for (int i = 0; i < 3; ++i) {
    Frame([](engine::Input& in) { in.PressKey(Key::Tab); });
    EXPECT_EQ(camera->fieldOfView, 20);
  }
  Frame([](engine::Input& in) { in.ReleaseKey(Key::Tab); });
  // Running widens the view gradually, but releasing Tab restores it within the same frame, with
  // no easing from 20.
  EXPECT_EQ(camera->fieldOfView, 70);
}

TEST_F(PlayerTest, WalksOnTheFloorWithoutSinking) {
  Frames(50);
  float standY = Position().y;
  EXPECT_NEAR(standY - 1.1f, 10.0f, 2e-3f);  // feet on the floor top
  move->direction = {0, 1};
  // Lets the walk reach its steady speed before the distance is measured.
  Frames(50);
  float z0 = Position().z;
  Frames(50);
  EXPECT_NEAR(Position().y, standY, 1e-3f);
  // Each step moves with the limit 250 / 60 units per second plus what the
  // step's driving force (3000 * 0.02, scaled by the step) adds before it.
  EXPECT_NEAR(Position().z - z0, 250 * Player::kTuningFrame + 3000 * 0.02f * 0.02f, 0.05f);
}

}  // namespace
}  // namespace player_test
