// Play tests in the real game scene, headless: the world is generated around
// the player, who then lands, builds and digs; a second run on the same data
// folder finds the changes.
#include <gtest/gtest.h>

#include <optional>

#include <chrono>
#include <cmath>
#include <thread>

#include "core/game_manager.h"
#include "core/world.h"
#include "engine/app/runtime.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "engine/sound/sound.h"
#include "player/free_cam.h"
#include "player/hotbar.h"
#include "player/player.h"
#include "scenes/scene_list.h"
#include "test_support.h"
#include "world/block_types.h"

namespace {

using engine::Int3;
using engine::Key;
using engine::Vec3;

constexpr float kFrame = 1.0f / 60;

class GamePlayTest : public ::testing::Test {
 protected:
  // Opens the game scene on `dataDir` and runs frames until startup ends and the
  // player stands still on the ground.
  // `buildBudgetMs` 0: one chunk step a frame, so a change's nine rebuilds
  // take nine frames (what the tests of refused changes need to see).
  void Open(const std::string& dataDir, std::optional<float> buildBudgetMs = {}) {
    engine::AppOptions options;
    options.buildBudgetMs = buildBudgetMs;
    options.seed = 12345;
    options.world = "play";
    options.renderDistance = 4;
    options.dataDir = dataDir;  // the same folder for both runs
    app = std::make_unique<testing_support::TestApp>(scenes::SceneList(), options);
    app->runtime().scenes().LoadScene(scenes::kGameIndex);
    app->Frames(2, kFrame);  // the load, then the first frame of the game scene
    player = Player::init;
    ASSERT_NE(player, nullptr);
    // Double taps are judged on the game's clock, which these frames advance by hand.
    player->timeSource = testing_support::GameTimeMs(app->runtime());
    ASSERT_NE(GameManager::instance, nullptr);
    // The terrain threads work in real time: give them up to a minute.
    for (int i = 0; i < 6000 && GameManager::instance->isInStartup; ++i) {
      app->Frame(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(GameManager::instance->isInStartup) << "the world around the player was never built";
    for (int i = 0; i < 600 && !Resting(); ++i) app->Frame(kFrame);
  }
  bool Resting() {
    auto* body = player->setup.myBody;
    return !body->isKinematic && body->velocity.y == 0 && std::fabs(Feet() - std::round(Feet())) < 2e-3f;
  }
  float Feet() { return player->transform().position().y - 1.1f; }
  void Press(Key k) {
    app->Frame(kFrame, [k](engine::Input& in) { in.PressKey(k); });
    app->Frame(kFrame, [k](engine::Input& in) { in.ReleaseKey(k); });
  }
  void Click(engine::MouseButton b) {
    app->Frame(kFrame, [b](engine::Input& in) { in.PressMouse(b); });
    app->Frame(kFrame, [b](engine::Input& in) { in.ReleaseMouse(b); });
  }
  // Waits out the rebuilds a change queues, so the next change is accepted.
  void Settle() { app->Frames(12, kFrame); }

  std::unique_ptr<testing_support::TestApp> app;
  Player* player = nullptr;
};

TEST_F(GamePlayTest, LandsBuildsDigsAndFindsItAllAgain) {
  testing_support::TempDir keep;
  Int3 placed, removed;
  {
    engine::LogCapture log;
    Open(keep.path());
    ASSERT_TRUE(Resting()) << "the player did not come to rest, feet at " << Feet();
    World& world = *World::activeWorld;
    Vec3 p = player->transform().position();
    int fx = int(std::floor(p.x)), fz = int(std::floor(p.z)), fy = int(std::lround(Feet()));
    EXPECT_NE(world.GetBlock(fx, fy - 1, fz), BlockTypes::AIR) << "standing on a block";
    EXPECT_EQ(world.GetBlock(fx, fy, fz), BlockTypes::AIR) << "not sunk into one";

    // Walk two seconds forward, jumping twice on the way (the ground here rises
    // by single blocks).
    float z0 = p.z;
    for (int i = 0; i < 120; ++i)
      app->Frame(kFrame, [i](engine::Input& in) {
        in.PressKey(Key::W);
        if (i % 60 == 5) in.PressKey(Key::Space);
        if (i % 60 == 7) in.ReleaseKey(Key::Space);
      });
    app->Frame(kFrame, [](engine::Input& in) { in.ReleaseKey(Key::W); });
    app->Frames(30, kFrame);
    float walked = player->transform().position().z - z0;

    EXPECT_GT(walked, 2.0f) << "the walk was blocked or too slow";
    EXPECT_LT(walked, 10.0f);
    for (int i = 0; i < 120 && !Resting(); ++i) app->Frame(kFrame);

    // Capture the mouse, look down ahead, pick glowstone (slot 7) and place it.
    Click(engine::MouseButton::Left);
    for (int i = 0; i < 3; ++i) app->Frame(kFrame, [](engine::Input& in) { in.MoveMouse(0, 100); });
    app->Frames(5, kFrame);
    ASSERT_GT(player->euler.x, 40);
    Press(Key::Digit7);
    ASSERT_EQ(Hotbar::init->GetCurrentHighlighted(), BlockTypes::GLOWSTONE);
    ASSERT_TRUE(player->setup.highlightObject->activeSelf()) << "nothing targeted";
    Vec3 c = player->setup.highlightObject->transform().position();
    Int3 target{int(std::floor(c.x)), int(std::floor(c.y)), int(std::floor(c.z))};
    uint8_t targetType = world.GetBlock(target.x, target.y, target.z);
    ASSERT_NE(targetType, BlockTypes::AIR);
    Click(engine::MouseButton::Right);
    placed = {target.x, target.y + 1, target.z};  // looking down: the top face
    EXPECT_EQ(world.GetBlock(placed.x, placed.y, placed.z), BlockTypes::GLOWSTONE);
    EXPECT_EQ(log.Count("LightSource added (11)"), 1);
    Settle();

    // Turn around (3 x 60 degrees) and dig the block behind.
    for (int i = 0; i < 3; ++i) app->Frame(kFrame, [](engine::Input& in) { in.MoveMouse(400, 0); });
    app->Frames(3, kFrame);
    ASSERT_TRUE(player->setup.highlightObject->activeSelf());
    c = player->setup.highlightObject->transform().position();
    removed = {int(std::floor(c.x)), int(std::floor(c.y)), int(std::floor(c.z))};
    ASSERT_NE(world.GetBlock(removed.x, removed.y, removed.z), BlockTypes::AIR);
    ASSERT_FALSE(removed == placed);
    Click(engine::MouseButton::Left);
    EXPECT_EQ(world.GetBlock(removed.x, removed.y, removed.z), BlockTypes::AIR);
    EXPECT_EQ(log.CountContaining("Playing place sound of type Stone"), 1) << "glowstone sounds as stone";
    EXPECT_GE(log.CountContaining("Playing sound of type"), 1);
    Settle();
    app->app->Quit();
    app.reset();
  }
  {
    Open(keep.path());
    World& world = *World::activeWorld;
    EXPECT_EQ(world.GetBlock(placed.x, placed.y, placed.z), BlockTypes::GLOWSTONE);
    EXPECT_EQ(world.GetBlock(removed.x, removed.y, removed.z), BlockTypes::AIR);
  }
}

TEST_F(GamePlayTest, RemovalWinsOverPlacementAndARequestWaitsOutAPendingRebuild) {
  testing_support::TempDir data;
  Open(data.path(), 0.0f);
  ASSERT_TRUE(Resting());
  World& world = *World::activeWorld;
  Click(engine::MouseButton::Left);  // capture the mouse
  for (int i = 0; i < 3; ++i) app->Frame(kFrame, [](engine::Input& in) { in.MoveMouse(0, 100); });
  app->Frames(5, kFrame);
  Settle();
  ASSERT_TRUE(player->setup.highlightObject->activeSelf());
  Vec3 c = player->setup.highlightObject->transform().position();
  Int3 t{int(std::floor(c.x)), int(std::floor(c.y)), int(std::floor(c.z))};
  ASSERT_NE(world.GetBlock(t.x, t.y, t.z), BlockTypes::AIR);
  uint8_t above = world.GetBlock(t.x, t.y + 1, t.z);

  engine::LogCapture log;
  player->RemoveCubes();
  player->PlaceCubes();
  app->Frame(kFrame);
  EXPECT_EQ(world.GetBlock(t.x, t.y, t.z), BlockTypes::AIR);
  EXPECT_EQ(world.GetBlock(t.x, t.y + 1, t.z), above) << "nothing placed";
  EXPECT_EQ(log.CountContaining("Playing sound of type"), 1);
  EXPECT_EQ(app->runtime().sound().stats().oneShotsSounding, 1) << "the dig is heard where it happened";

  // At once again: the rebuilds of the first change are still queued.
  app->Frame(kFrame);
  ASSERT_TRUE(player->setup.highlightObject->activeSelf());
  c = player->setup.highlightObject->transform().position();
  Int3 next{int(std::floor(c.x)), int(std::floor(c.y)), int(std::floor(c.z))};
  uint8_t before = world.GetBlock(next.x, next.y, next.z);
  player->RemoveCubes();
  app->Frame(kFrame);
  EXPECT_EQ(world.GetBlock(next.x, next.y, next.z), before);
  EXPECT_EQ(log.CountContaining("Playing sound of type"), 1) << "a change that waits plays nothing yet";
  EXPECT_EQ(player->waitingRequests(), 1u) << "the request waits";
  Settle();
  EXPECT_EQ(player->waitingRequests(), 0u);
  EXPECT_EQ(log.CountContaining("Modifying"), 2) << "and runs once the rebuilds are done";
  EXPECT_EQ(log.CountContaining("Playing sound of type"), 2);
}

TEST_F(GamePlayTest, FreeCamDigsEveryAcceptedFrameWhileControlAndButtonAreHeld) {
  testing_support::TempDir data;
  Open(data.path(), 0.0f);
  World& world = *World::activeWorld;
  // Hover over a column a few blocks from the player, looking straight down.
  Vec3 p = player->transform().position();
  int x = int(std::floor(p.x)) + 3, z = int(std::floor(p.z)) + 3;
  int top = 255;
  while (top > 0 && world.GetBlock(x, top, z) == BlockTypes::AIR) --top;
  auto& camObject = app->scene().CreateObject("Free Camera");
  camObject.transform().localPosition = {x + 0.5f, float(top) + 6.5f, z + 0.5f};
  auto& cam = camObject.AddComponent<FreeCam>();
  cam.euler = {89, 0, 0};
  cam.highlightObject = player->setup.highlightObject;
  cam.world = &world;  // as a scene hands it over
  player->setEnabled(false);  // one editor at a time
  app->Frame(kFrame);
  for (int i = 0; i < 60; ++i)
    app->Frame(kFrame, [](engine::Input& in) {
      in.PressKey(Key::LeftControl);
      in.PressMouse(engine::MouseButton::Left);
    });
  int dug = 0;
  while (dug < 20 && world.GetBlock(x, top - dug, z) == BlockTypes::AIR) ++dug;
  // A change is taken only when the previous one's rebuilds are done (nine
  // frames), so a second of holding digs several blocks, not sixty.
  EXPECT_GE(dug, 3) << dug;
  EXPECT_LE(dug, 8) << dug;
}

}  // namespace
