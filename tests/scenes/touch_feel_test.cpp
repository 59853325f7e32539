// Touch play as a phone player expects it, headless: running with the stick
// at its rim, descending while flying, quick and held dig and place taps,
// and the keys that must rest while the game is paused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/gui/canvas.h"
#include "engine/gui/gui_factory.h"
#include "engine/gui/image.h"
#include "engine/gui/text.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/physics/rigidbody.h"
#include "game_ui_fixture.h"
#include "player/hotbar.h"
#include "player/player_settings.h"
#include "player/touch_controls.h"
#include "storage/save_data_manager.h"
#include "ui/ui.h"
#include "world/block_types.h"

namespace game_ui_test {
namespace {

using engine::Vec2;
using engine::Vec3;

class TouchFeelTest : public GameUiFixture {
 protected:
  // Flies well clear of the ground (double tap, then a held jump).
  void FlyUp() {
    StartFlying();
    if (HasFatalFailure()) return;
    Down(3, CenterOf("Jump Button"));
    Frames(90);
    Up(3);
    Frames(5);
  }
  float HorizontalSpeed() {
    const Vec3 v = player->setup.myBody->velocity;
    return std::hypot(v.x, v.z);
  }
  // The movement stick held by finger 1, pushed `share` of its radius forward.
  void PushStick(float share) {
    const Vec2 c = CenterOf("Movement Stick");
    const float radius = engine::RectOf(*Find("Movement Stick")).sizeDelta.x / 2 * ScreenPerReference();
    Down(1, c);
    Frame([&](engine::Input& in) { in.TouchMove(1, c - Vec2(0, radius * share)); });
  }
  float ScreenPerReference() { return app->scene().FindComponent<engine::Canvas>()->scaleFactor(); }
  int Changes() { return log.CountContaining("Modifying"); }
  void LookDown(float pitch) {
    player->euler.x = pitch;
    Frames(2);
  }

  engine::LogCapture log;
};

TEST_F(TouchFeelTest, TheStickAtItsRimRunsAtTheRunningSpeedAndShowsIt) {
  StartGame();
  RevealTouchControls();
  Land();
  FlyUp();  // nothing in the way up there
  const engine::Image& handle = *Find("Movement Stick")->FindInChildren("Handle")->GetComponent<engine::Image>();
  const float mass = player->setup.myBody->mass(), step = app->runtime().time().fixedDeltaTime();
  const float walking = Player::SteadySpeed(player->setup.walkSpeed, player->setup.walkForce, mass, step);
  const float running = Player::SteadySpeed(player->setup.runSpeed, player->setup.runForce, mass, step);
  ASSERT_GT(running, walking * 1.3f);
  struct Case {
    float share;
    bool runs;
  } cases[] = {{0.6f, false}, {0.95f, true}, {1.5f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.share);
    PushStick(c.share);
    Frames(60);
    EXPECT_EQ(player->running, c.runs);
    if (c.runs) {
      EXPECT_NEAR(HorizontalSpeed(), running, running * 0.03f);
    } else {
      EXPECT_LT(HorizontalSpeed(), walking * 1.01f);
    }
    EXPECT_EQ(handle.color.x == TouchControls::kRunColor.x && handle.color.z == TouchControls::kRunColor.z, c.runs)
        << "the handle shows the run";
    Up(1);
    Frames(30);
    EXPECT_FALSE(player->running) << "letting go ends the run";
  }
}

TEST_F(TouchFeelTest, TheDescendButtonShowsWhileFlyingAndSinks) {
  StartGame();
  RevealTouchControls();
  Land();
  EXPECT_FALSE(Find("Descend Button")->activeInHierarchy()) << "walking: no descend button";
  FlyUp();
  ASSERT_TRUE(Find("Descend Button")->activeInHierarchy());
  const float high = Position().y;
  Down(2, CenterOf("Descend Button"));
  Frames(15);
  Up(2);
  EXPECT_NEAR(Position().y - high, 15 * Player::kFlyDownSpeed / 60, 1.0f) << "a quarter second held sinks";
  const float low = Position().y;
  Frames(30);
  EXPECT_NEAR(Position().y, low, 0.05f) << "letting go hovers again";
  Down(2, CenterOf("Jump Button"));
  Frames(30);
  Up(2);
  EXPECT_GT(Position().y, low + 3) << "jump still rises";
}

TEST_F(TouchFeelTest, TenQuickDigAndPlaceTapsAllReachTheChangeFile) {
  StartGame();
  RevealTouchControls();
  Land();
  LookDown(50);  // at the ground a step ahead, clear of the body
  Tap("Hotbar Slot 3");  // stone
  // Taps 0.1 s apart: each change keeps the world busy for several frames.
  for (int i = 0; i < 10; ++i) {
    Tap(i % 2 == 0 ? "Remove Button" : "Place Button");
    Frames(5);
  }
  for (int i = 0; i < 300 && player->waitingRequests() > 0; ++i) Frame();
  ASSERT_EQ(Changes(), 10);
  int n = 0;
  for (const std::string& line : log.Texts()) {
    if (line.find("Modifying") == std::string::npos) continue;
    const int expected = n++ % 2 == 0 ? BlockTypes::AIR : BlockTypes::STONE;
    EXPECT_EQ(line.substr(line.rfind(' ') + 1), std::to_string(expected)) << "in the order tapped: " << line;
  }
  app.reset();  // leaving the world writes its change files
  size_t stored = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data.path() + "/Worlds/touch")) {
    if (entry.path().extension() != ".bin") continue;
    ChunkSaveData chunk;
    ASSERT_EQ(SaveDataManager::ReadChunk(entry.path().string(), chunk), SaveDataManager::ReadResult::Ok);
    stored += chunk.changes.size();
  }
  EXPECT_EQ(stored, 10u);
}

TEST_F(TouchFeelTest, HoldingDigDigsOnAndATapDigsOnce) {
  StartGame();
  RevealTouchControls();
  Land();
  LookDown(89);  // straight down: each dig drops the player onto the next block
  Tap("Remove Button");
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(Changes(), 1) << "a tap digs once";
  const Vec2 dig = CenterOf("Remove Button");
  Down(4, dig);
  Frames(120);
  Up(4);
  Frames(30);
  // The press, then about four a second: a tunnel down under the player.
  EXPECT_GE(Changes(), 1 + 6);
  EXPECT_LE(Changes(), 1 + 9);
}

TEST_F(TouchFeelTest, WhilePausedTheWheelNumberKeysAndFunctionKeysRest) {
  StartGame();
  Hotbar& hotbar = *Hotbar::init;
  UI& ui = *UI::instance;
  Tap("Pause Button");
  ASSERT_TRUE(Find("Pause Menu")->activeSelf());
  Frame([](engine::Input& in) { in.Scroll(-1); });
  Frame([](engine::Input& in) { in.PressKey(engine::Key::Digit5); });
  for (engine::Key k : {engine::Key::F1, engine::Key::F3}) {
    Frame([k](engine::Input& in) { in.PressKey(k); });
    Frame([k](engine::Input& in) { in.ReleaseKey(k); });
  }
  EXPECT_EQ(hotbar.currentHighlighted, 0);
  EXPECT_FALSE(ui.uiHidden());
  EXPECT_FALSE(ui.debugShown());
  Tap("Resume Button");
  Frame([](engine::Input& in) { in.Scroll(-1); });
  EXPECT_EQ(hotbar.currentHighlighted, 1) << "playing again, the wheel picks";
  Frame([](engine::Input& in) { in.PressKey(engine::Key::F3); });
  EXPECT_TRUE(ui.debugShown());
  EXPECT_TRUE(Find("Debug Text")->activeSelf()) << "F3 shows the developer line";
}

TEST_F(TouchFeelTest, TheDeveloperLineFollowsTheSetting) {
  StartGame();
  EXPECT_FALSE(Find("Debug Text")->activeSelf()) << "off for players";
  app->runtime().prefs().SetInt(PlayerSettings::kShowDebugInfoKey, 1);
  StartGame();
  ASSERT_TRUE(Find("Debug Text")->activeSelf());
  Frames(2);
  EXPECT_NE(Find("Debug Text")->GetComponent<engine::Text>()->text.find("Seed: "), std::string::npos);
}

TEST_F(TouchFeelTest, TheFingerThatRevealsTheControlsAlsoActs) {
  // No touch screen here: the controls are hidden until a finger comes. Held
  // upright, the hotbar stands over the stick's corner until the controls
  // show, so the finger goes down on the stick's outer edge, clear of it.
  struct Case {
    int width, height;
    float fromCentre;
  };
  for (const Case& c : {Case{1280, 720, 0}, Case{1080, 2340, -100}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    StartGame(c.width, c.height);
    RevealTouchControls();
    const Vec2 stick = CenterOf("Movement Stick") + Vec2(c.fromCentre, 0);  // where the shown layout puts it
    StartGame(c.width, c.height);
    Land();
    ASSERT_FALSE(Find("Touch Controls")->activeSelf());
    const Vec3 start = Position();
    Down(1, stick);
    ASSERT_TRUE(Find("Touch Controls")->activeSelf());
    Frame([&](engine::Input& in) { in.TouchMove(1, stick - Vec2(0, 100)); });
    Frames(60);
    Up(1);
    EXPECT_GT(glm::length(Position() - start), 2.0f) << "the revealing finger walks";
  }

  StartGame();
  const float yaw = player->euler.y;
  Down(2, {640, 300});  // free screen: the view
  for (int i = 1; i <= 5; ++i) Frame([&](engine::Input& in) { in.TouchMove(2, {640.0f + 20 * i, 300}); });
  Up(2);
  EXPECT_GT(player->euler.y - yaw, 5) << "the revealing finger turns the view";
}

}  // namespace
}  // namespace game_ui_test
