#pragma once
// The game scene as a player meets it, headless on a hand clock: a small
// world (render distance 2, a fixed seed) and its whole interface at a chosen
// screen size. Fingers go down on controls by name, where the layout put them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "core/game_manager.h"
#include "engine/app/runtime.h"
#include "engine/physics/rigidbody.h"
#include "engine/gui/gui_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "player/player.h"
#include "scenes/scene_list.h"
#include "test_support.h"

namespace game_ui_test {

class GameUiFixture : public ::testing::Test {
 protected:
  // Starts the game scene (again, on the same data folder) and runs it to the
  // end of startup.
  void StartGame(int width = 1280, int height = 720, const std::string& script = "") {
    app.reset();
    engine::AppOptions options;
    options.dataDir = data.path();
    options.width = width;
    options.height = height;
    options.seed = 4242;
    options.world = "touch";
    options.renderDistance = 2;
    options.script = script;
    app = std::make_unique<testing_support::TestApp>(scenes::SceneList(), options);
    app->runtime().scenes().LoadScene(scenes::kGameIndex);
    app->Frame();  // the load happens at the end of this frame
    // Startup frames take no game time, so a script's moments count from its end.
    for (int i = 0; i < 20000 && InStartup(); ++i) app->Frame(0);
    ASSERT_FALSE(InStartup()) << "startup did not end";
    player = app->scene().FindComponent<Player>();
    ASSERT_NE(player, nullptr);
  }

  bool InStartup() { return !GameManager::instance || GameManager::instance->isInStartup; }
  void Frame(const std::function<void(engine::Input&)>& input = {}) { app->Frame(1.0f / 60, input); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  engine::GameObject* Find(const std::string& name) { return app->scene().Find(name); }
  engine::Vec2 CenterOf(const std::string& name) {
    engine::Vec2 at(-1);
    EXPECT_TRUE(app->runtime().gui().FindControlCenter(name, at)) << "no control named " << name;
    return at;
  }
  // One frame in which a finger touches free sky and lifts: the on-screen controls show.
  void RevealTouchControls() {
    Frame([](engine::Input& in) { in.TouchDown(9, {640, 200}); });
    Frame([](engine::Input& in) { in.TouchUp(9); });
  }
  void Down(int finger, engine::Vec2 at) {
    Frame([&](engine::Input& in) { in.TouchDown(finger, at); });
  }
  void Up(int finger) {
    Frame([&](engine::Input& in) { in.TouchUp(finger); });
  }
  void Tap(const std::string& control) {
    engine::Vec2 at = CenterOf(control);
    Frame([&](engine::Input& in) {
      in.TouchDown(8, at);
      in.TouchUp(8, at);
    });
  }

  // Two taps on the jump button 200 ms apart on the player's clock (the
  // game's): the player flies, hovering where it was.
  void StartFlying() {
    player->timeSource = testing_support::GameTimeMs(app->runtime());
    Tap("Jump Button");
    Frames(12);
    Tap("Jump Button");
    Frames(2);
    ASSERT_EQ(player->state, Player::State::Creative_Flying);
  }

  engine::Vec3 Position() { return player->transform().position(); }
  // Until the player stands still on the ground (after startup the chunks
  // around it may still be building, more slowly on a busy machine).
  void Land() {
    int still = 0;
    float y = Position().y;
    for (int i = 0; i < 1200 && still < 10; ++i) {
      Frame();
      const bool resting = std::abs(player->setup.myBody->velocity.y) < 1e-4f && std::abs(Position().y - y) < 1e-4f;
      still = resting ? still + 1 : 0;
      y = Position().y;
    }
    ASSERT_EQ(still, 10) << "the player did not come to rest";
  }

  testing_support::TempDir data;
  std::unique_ptr<testing_support::TestApp> app;
  Player* player = nullptr;
};

}  // namespace game_ui_test
