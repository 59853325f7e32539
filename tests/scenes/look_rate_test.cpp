// The view turns as far per second at any frame rate from the held look
// stick, and as far per distance moved from a drag, on the game scene with
// its own controls, headless on a hand clock.
#include <gtest/gtest.h>

#include "engine/gui/joystick.h"
#include "game_ui_fixture.h"
#include "player/touch_controls.h"

namespace game_ui_test {
namespace {

using engine::Vec2;

class LookRateTest : public GameUiFixture {
 protected:
  float Yaw() { return player->euler.y; }
  // Degrees the yaw turns in `seconds` of frames at `hz` with the stick held as it is.
  float TurnedPerSecond(float hz, float seconds = 1) {
    const float y0 = Yaw();
    const int frames = int(seconds * hz + 0.5f);
    for (int i = 0; i < frames; ++i) app->Frame(1 / hz);
    return (Yaw() - y0) / (frames / hz);
  }
};

TEST_F(LookRateTest, TheHeldLookStickTurnsAsFastAtEveryFrameRate) {
  StartGame();
  RevealTouchControls();
  auto* controls = app->scene().FindComponent<TouchControls>();
  ASSERT_NE(controls, nullptr);
  ASSERT_NE(controls->lookStick, nullptr);
  const Vec2 stick = CenterOf("Look Stick");
  Down(1, stick);
  Frame([&](engine::Input& in) { in.TouchMove(1, stick + Vec2(30, 0)); });  // part way right
  const float deflection = controls->lookStick->value().x;
  ASSERT_GT(deflection, 0.1f);
  ASSERT_LT(deflection, 0.95f);
  // What a 60 Hz frame has always turned, sixty times a second.
  const float expected = deflection * player->CameraRotationSpeed * 60;
  const float at60 = TurnedPerSecond(60);
  EXPECT_NEAR(at60, expected, 0.01f * expected);
  for (float hz : {30.0f, 50.0f, 75.0f, 90.0f, 120.0f, 144.0f})
    EXPECT_NEAR(TurnedPerSecond(hz), at60, 0.05f * at60) << hz << " Hz";

  // A frame that takes no time turns nothing.
  const float before = Yaw();
  for (int i = 0; i < 5; ++i) app->Frame(0);
  EXPECT_EQ(Yaw(), before);
  Up(1);
}

TEST_F(LookRateTest, ADragTurnsByTheDistanceMovedAtEveryFrameRate) {
  StartGame();
  RevealTouchControls();
  // 240 px across free sky in a quarter of a second, at each rate.
  auto drag = [&](float hz) {
    const int frames = int(hz / 4 + 0.5f);
    const float y0 = Yaw();
    app->Frame(1 / hz, [](engine::Input& in) { in.TouchDown(2, {400, 200}); });
    for (int i = 1; i <= frames; ++i)
      app->Frame(1 / hz, [&](engine::Input& in) { in.TouchMove(2, {400 + 240.0f * i / frames, 200}); });
    app->Frame(1 / hz, [](engine::Input& in) { in.TouchUp(2); });
    return Yaw() - y0;
  };
  const float at60 = drag(60);
  // Reference pixels are screen pixels on a 720-pixel-high screen.
  EXPECT_NEAR(at60, 240 * TouchControls::kDragLookScale * player->CameraRotationSpeed, 0.02f * at60);
  for (float hz : {30.0f, 120.0f, 144.0f}) EXPECT_NEAR(drag(hz), at60, 0.01f * at60) << hz << " Hz";
}

}  // namespace
}  // namespace game_ui_test
