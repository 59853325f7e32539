// The frame cap: a run the player starts keeps to the cap it is given; runs
// that count frames go as fast as they can unless --fps asks otherwise.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/app/app.h"
#include "engine/app/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "test_support.h"

namespace {

// Asks the app to quit after a number of updates.
class QuitAfter : public engine::Behaviour<QuitAfter> {
 public:
  int updates = 0;
  void Update() override {
    if (--updates <= 0) runtime().quitRequested = true;
  }
};

// Wall seconds of App::Run over `frames` updates, with the runtime's cap set
// to `cap` by the scene (as the game does from its stored setting).
double RunSeconds(engine::AppOptions options, int frames, int cap) {
  testing_support::TempDir dir;
  options.headless = true;
  options.dataDir = dir.path();
  engine::App app(options, {{"cap", [frames, cap](engine::Scene& s) {
                               s.runtime().frameCap = cap;
                               s.CreateObject("Quit").AddComponent<QuitAfter>().updates = frames;
                             }}});
  EXPECT_TRUE(app.Start());
  const auto start = std::chrono::steady_clock::now();
  app.Run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(FrameCapTest, APlayedRunKeepsToTheCapAndFpsOverridesIt) {
  // Lower bounds only: a loaded machine may make any run slower, never a
  // paced one faster. 15 frames at 30 a second take 14 periods at least.
  EXPECT_GE(RunSeconds({}, 15, 30), 14.0 / 30 - 0.02);
  engine::AppOptions fps;
  fps.frameCap = 30;
  EXPECT_GE(RunSeconds(fps, 15, 60), 14.0 / 30 - 0.02) << "--fps wins over the stored cap";
}

}  // namespace
