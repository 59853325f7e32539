/*
 * Feeds made-up frame times, not measured ones, to a fresh BuildBudget per case and checks the
 * milliseconds it then allows.
 */
#include "stream/build_budget.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FrameRun {
  float seconds;
  int frames;
};

TEST(BuildBudgetTest, TheFloorHoldsForShortFramesAndAShareOfTheTypicalFrameForLongOnes) {
  const struct {
    const char* what;
    float floorMs, share;
    // Order matters: only the last kFrames count, and long frames set the typical one once they
    // fill more than half of those, so a single 2 s stall changes nothing.
    std::vector<FrameRun> frames;  // oldest first
    // Share times typical frame, but at least the floor: 10 ms * 0.2 = 2 gives 3, 90 ms * 0.2
    // gives 18. The ceiling caps the share, not a floor of 50.
    float expectedMs;
  } cases[] = {
      {"no frame yet", 3, 0.2f, {}, 3},
      {"10 ms frames", 3, 0.2f, {{0.010f, 20}}, 3},
      {"60 a second", 3, 0.2f, {{1 / 60.0f, 20}}, 1000 / 60.0f * 0.2f},
      {"90 ms frames", 3, 0.2f, {{0.090f, 20}}, 18},
      {"one stall among them", 3, 0.2f, {{0.090f, 14}, {2.0f, 1}}, 18},
      {"frames of a second", 3, 0.2f, {{1.0f, 20}}, BuildBudget::kCeilingMs},
      {"long frames rolled out", 3, 0.2f, {{0.090f, 20}, {0.010f, BuildBudget::kFrames}}, 3},
      {"only the last few long", 3, 0.2f, {{0.010f, 20}, {0.090f, BuildBudget::kFrames / 2}}, 3},
      {"most of the last long", 3, 0.2f, {{0.010f, 20}, {0.090f, BuildBudget::kFrames / 2 + 1}}, 18},
      {"no share", 3, 0, {{0.090f, 20}}, 3},
      {"floor 0: one step a frame", 0, 0.2f, {{0.090f, 20}}, 0},
      {"a floor above the ceiling", 50, 0.2f, {{1.0f, 20}}, 50},
      {"a bad period is ignored", 3, 0.2f, {{0.090f, 20}, {-1.0f, 20}}, 18},
  };
  for (const auto& c : cases) {
    BuildBudget budget(c.floorMs, c.share);
    for (const FrameRun& run : c.frames)
      for (int i = 0; i < run.frames; ++i) budget.AddFrame(run.seconds);
    // The tolerance absorbs float rounding, as in 1000 / 60 * 0.2.
    EXPECT_NEAR(budget.Milliseconds(), c.expectedMs, 1e-3) << c.what;
  }
}

}  // namespace
