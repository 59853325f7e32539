// Playing with touches alone, headless: sticks, the look drag, the buttons,
// the hotbar and the pause menu, several fingers at once, as a phone player.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/log/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/camera.h"
#include "game_ui_fixture.h"
#include "player/hotbar.h"
#include "player/speed_settings.h"
#include "world/block_types.h"

namespace game_ui_test {
namespace {

using engine::Vec2;
using engine::Vec3;

// Where the layout puts the controls on a 1280 x 720 screen (checked below).
constexpr Vec2 kMoveStick{147, 573}, kJump{980, 628};

class TouchPlayTest : public GameUiFixture {
 protected:
  std::string Script(const std::string& text) {
    std::string path = data.path() + "/touch.txt";
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(TouchPlayTest, TheControlsSitWhereTheScriptsExpectThem) {
  StartGame();
  RevealTouchControls();
  EXPECT_NEAR(glm::length(CenterOf("Movement Stick") - kMoveStick), 0, 1);
  EXPECT_NEAR(glm::length(CenterOf("Jump Button") - kJump), 0, 1);
}

TEST_F(TouchPlayTest, HoldingTheMovementStickForwardWalks) {
  StartGame();
  RevealTouchControls();
  Land();
  const Vec3 start = Position();
  const Vec3 forward = player->setup.mainCamera->transform().forward();
  Down(1, kMoveStick);
  Frame([](engine::Input& in) { in.TouchMove(1, kMoveStick - Vec2(0, 100)); });  // pushed up: forward
  Frames(60);
  Vec3 walked = Position() - start;
  walked.y = 0;
  EXPECT_GT(glm::length(walked), 2.0f) << "a second of walking";
  EXPECT_GT(glm::dot(glm::normalize(walked), glm::normalize(Vec3(forward.x, 0, forward.z))), 0.9f);
  Up(1);
  Frames(30);
  const Vec3 stopped = Position();
  Frames(30);
  EXPECT_NEAR(glm::length(Position() - stopped), 0, 0.05f) << "letting go stops the player";
}

TEST_F(TouchPlayTest, ThreeFingersWalkTurnAndJumpAtOnce) {
  // Seconds after startup (startup frames take no time): the first touch
  // shows the controls, then one finger walks, one drags the view and one
  // holds jump, all at once, once the player has landed.
  StartGame(1280, 720,
            Script("f1 touch down 9 640 200\nf2 touch up 9\n"
                   "3 touch down 1 147 573\n3.02 touch move 1 147 480\n"
                   "3.05 touch down 2 640 300\n3.1 touch move 2 700 300\n3.15 touch move 2 760 300\n"
                   "3.1 touch down 3 980 628\n"
                   "3.8 touch up 3\n4.2 touch up 2\n4.2 touch up 1\n"));
  Land();
  ASSERT_LT(app->runtime().time().unscaledTime(), 2.9) << "landing took so long that the fingers came first";
  while (app->runtime().time().unscaledTime() < 2.95) Frame();
  const Vec3 start = Position();
  const float yaw = player->euler.y;
  float highest = start.y;
  for (int i = 0; i < 84; ++i) {
    Frame();
    highest = std::max(highest, Position().y);
  }
  Vec3 walked = Position() - start;
  walked.y = 0;
  EXPECT_GT(glm::length(walked), 1.5f) << "the stick walked";
  EXPECT_GT(player->euler.y - yaw, 10) << "the drag turned the view right";
  EXPECT_GT(highest - start.y, 0.8f) << "the held jump button jumped";
}

TEST_F(TouchPlayTest, DoubleTapJumpFliesAndHoldingItRises) {
  StartGame();
  RevealTouchControls();
  Land();
  ASSERT_NO_FATAL_FAILURE(StartFlying());
  const float hover = Position().y;
  Frames(30);
  EXPECT_NEAR(Position().y, hover, 0.05f) << "flying without the button hovers";
  Down(1, kJump);
  Frames(60);
  EXPECT_NEAR(Position().y - hover, 8.0f, 0.6f) << "a second held rises 8 units";
  Up(1);
  const float top = Position().y;
  Frames(30);
  EXPECT_NEAR(Position().y, top, 0.05f) << "letting go stops the rise";
}

TEST_F(TouchPlayTest, PlaceAndRemoveButtonsChangeTheBlockInSight) {
  StartGame();
  RevealTouchControls();
  Land();
  // Look down by dragging free screen space.
  Down(2, {640, 200});
  for (int i = 1; i <= 10; ++i) Frame([&](engine::Input& in) { in.TouchMove(2, {640, 200.0f + 35 * i}); });
  Up(2);
  ASSERT_GT(player->euler.x, 60) << "the drag looks down";
  Frames(20);
  // The world refuses a change while chunks around it are still being
  // rebuilt (more of them load after startup); the player taps again.
  engine::LogCapture log;
  auto tapUntilChanged = [&](const char* button) {
    for (int attempt = 0; attempt < 60 && log.CountContaining("Modifying") == 0; ++attempt) {
      Tap(button);
      Frames(3);
    }
    return log.CountContaining("Modifying");
  };
  ASSERT_EQ(tapUntilChanged("Remove Button"), 1);
  EXPECT_EQ(log.CountContaining(" 255"), 1) << "the removal writes air";
  log.Clear();
  Tap("Hotbar Slot 3");  // stone
  ASSERT_EQ(tapUntilChanged("Place Button"), 1);
  for (const std::string& line : log.Texts()) {
    if (line.find("Modifying") != std::string::npos) {
      EXPECT_EQ(line.substr(line.rfind(' ') + 1), std::to_string(int(BlockTypes::STONE))) << line;
    }
  }
}

TEST_F(TouchPlayTest, TappingASlotPicksItAndAnEmptySlotStaysSelectable) {
  StartGame();
  Hotbar& hotbar = *Hotbar::init;
  Tap("Hotbar Slot 5");
  EXPECT_EQ(hotbar.currentHighlighted, 4);
  hotbar.elements[6] = -1;
  hotbar.Rebuild();
  Tap("Hotbar Slot 7");
  EXPECT_EQ(hotbar.currentHighlighted, 6);
  EXPECT_EQ(hotbar.GetCurrentHighlighted(), 255);
}

TEST_F(TouchPlayTest, ASliderChangedInThePauseMenuIsThereAtTheNextStart) {
  StartGame();
  Tap("Pause Button");
  ASSERT_TRUE(Find("Pause Menu")->activeSelf());
  // The far right end of the walking speed slider: its largest value.
  Vec2 slider = CenterOf("Walking Speed Slider");
  Vec2 end = slider + Vec2(300, 0);
  Frame([&](engine::Input& in) {
    in.TouchDown(1, slider);
    in.TouchMove(1, end);
  });
  Up(1);
  EXPECT_EQ(player->setup.walkForce, SpeedSettings::kWalking.maxValue) << "the handler applies it at once";
  Tap("Resume Button");
  EXPECT_FALSE(Find("Pause Menu")->activeSelf());
  app->app->Quit();

  StartGame();
  EXPECT_EQ(player->setup.walkForce, SpeedSettings::kWalking.maxValue);
  EXPECT_EQ(app->runtime().prefs().GetFloat("WalkingSpeed"), SpeedSettings::kWalking.maxValue);
}

TEST_F(TouchPlayTest, StrayFingersEvenElevenAtOnceBreakNothing) {
  StartGame();
  RevealTouchControls();
  Land();
  const Vec3 start = Position();
  Frame([](engine::Input& in) {
    for (int f = 0; f < 11; ++f) in.TouchDown(20 + f, {-50.0f - f, 2000.0f});  // all outside the window
  });
  Frame([](engine::Input& in) {
    for (int f = 0; f < 11; ++f) in.TouchUp(20 + f);
  });
  // A finger pressed on the jump button and lifted over the place button does neither's click.
  engine::LogCapture log;
  Down(1, kJump);
  Frame([&](engine::Input& in) { in.TouchMove(1, CenterOf("Place Button")); });
  Up(1);
  Frames(20);
  EXPECT_EQ(log.CountContaining("Modifying"), 0);
  EXPECT_FALSE(player->JumpButtonIsStillPressed);
  EXPECT_LT(glm::length(Position() - start), 2.0f);
}

}  // namespace
}  // namespace game_ui_test
