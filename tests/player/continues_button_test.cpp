// The press-and-hold button: its actions at the press and once in every later
// frame while held, once for a tap within one frame, stopped by sliding off,
// and the jump-held flag cleared only by the release.
#include <gtest/gtest.h>

#include "engine/gui/gui_factory.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "player/continues_button.h"
#include "player/player.h"
#include "test_support.h"

namespace {

using engine::Input;
using engine::Vec2;

// A 1280 x 720 canvas with one button centred at (640, 360).
class ContinuesButtonTest : public ::testing::Test {
 protected:
  ContinuesButtonTest()
      : app({{"hold", [this](engine::Scene& scene) {
              engine::Canvas& canvas = engine::CreateCanvas(scene, "Canvas");
              engine::Button& b = engine::CreateButton(canvas.gameObject(), "Jump", "Jump");
              // 200 by 100 around the centre covers x 540 to 740 and y 310 to 410: touches at x
              // 600, 640 and 680 hit the button, (100, 100) misses it.
              engine::RectOf(b).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
              player = &scene.CreateObject("Player").AddComponent<Player>();
              hold = &b.gameObject().AddComponent<ContinuesButton>();
              // One listener counts the runs and raises the player's flag, so tests can tell a
              // stopped repetition from a cleared flag.
              hold->whilePressed.AddListener([this] {
                ++calls;
                player->JumpbtnStillPressed();
              });
            }}}) {
    app.Frame();
  }
  void Frame(const std::function<void(Input&)>& input = {}) { app.Frame(1.0f / 60, input); }

  Player* player = nullptr;
  ContinuesButton* hold = nullptr;
  int calls = 0;
  // Declared last: the scene callback runs while this member is constructed and sets the pointers
  // above, whose initializers would otherwise overwrite them with null afterwards.
  testing_support::TestApp app;
};

TEST_F(ContinuesButtonTest, HeldItRunsAtThePressAndOnceEveryLaterFrameUntilTheRelease) {
  Frame([](Input& in) { in.TouchDown(1, {640, 360}); });
  EXPECT_EQ(calls, 1);
  // The press was run 1, so frame i must bring the total to exactly i, ending at 5.
  for (int i = 2; i <= 5; ++i) {
    Frame();
    EXPECT_EQ(calls, i);
  }
  EXPECT_TRUE(player->JumpButtonIsStillPressed);
  Frame([](Input& in) { in.TouchUp(1); });
  EXPECT_FALSE(player->JumpButtonIsStillPressed);
  // Read after the release frame, which leaves open whether that frame itself still runs the
  // actions.
  const int atRelease = calls;
  Frame();
  Frame();
  EXPECT_EQ(calls, atRelease);
}

TEST_F(ContinuesButtonTest, ATapWithinOneFrameRunsOnce) {
  Frame([](Input& in) {
    in.TouchDown(1, {640, 360});
    in.TouchUp(1, {640, 360});
  });
  // Two idle frames would expose a repetition left running by the tap.
  Frame();
  Frame();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(player->JumpButtonIsStillPressed);
}

TEST_F(ContinuesButtonTest, SlidingOffStopsTheRepetitionButOnlyTheReleaseClearsTheFlag) {
  Frame([](Input& in) { in.TouchDown(1, {640, 360}); });
  Frame();
  Frame([](Input& in) { in.TouchMove(1, {100, 100}); });  // off the button
  const int off = calls;
  Frame();
  Frame();
  EXPECT_EQ(calls, off);
  EXPECT_TRUE(player->JumpButtonIsStillPressed) << "still held, just not over the button";
  Frame([](Input& in) { in.TouchUp(1); });
  EXPECT_FALSE(player->JumpButtonIsStillPressed);
}

// Each press starts its own repetition, but a release is not matched to its finger: finger 2 is
// still down when the count stops.
TEST_F(ContinuesButtonTest, TwoFingersRunTwoRepetitionsThatStopTogether) {
  Frame([](Input& in) { in.TouchDown(1, {600, 360}); });
  Frame([](Input& in) { in.TouchDown(2, {680, 360}); });
  // Taken once both fingers are down, so the next frame adds one run for each.
  const int before = calls;
  Frame();
  EXPECT_EQ(calls - before, 2);
  Frame([](Input& in) { in.TouchUp(1); });
  const int after = calls;
  Frame();
  EXPECT_EQ(calls, after) << "one release stops both";
}

TEST_F(ContinuesButtonTest, HidingTheButtonWhileHeldStopsItAndClearsTheFlag) {
  Frame([](Input& in) { in.TouchDown(1, {640, 360}); });
  // No touch is released here, so deactivation alone has to end the repetition and clear the flag.
  // The count is read before another frame, so not even one late run passes.
  hold->gameObject().SetActive(false);
  const int hidden = calls;
  Frame();
  EXPECT_EQ(calls, hidden);
  EXPECT_FALSE(player->JumpButtonIsStillPressed);
}

}  // namespace
