#include "engine/app/frame_bench.h"

#include <gtest/gtest.h>

namespace {

// A scripted run: the menu's frame that opens the game, the loading screen,
// then play. Only play is measured.
TEST(FrameBenchTest, FollowingMeasuresOnlyTheFramesAfterTheLoadingScreen) {
  engine::FrameBench bench;
  bench.FollowScript();
  engine::RenderStats stats;
  bench.AddFrame(0.030, false, false, stats);  // the menu, before any cover
  for (int i = 0; i < 5; ++i) bench.AddFrame(0.100, true, true, stats);
  bench.AddFrame(0.010, false, true, stats);
  bench.AddFrame(0.020, false, false, stats);
  bench.AddFrame(0.012, false, false, stats);
  EXPECT_DOUBLE_EQ(bench.PercentileMilliseconds(100), 20.0);
  EXPECT_DOUBLE_EQ(bench.MedianMilliseconds(), 12.0);
  EXPECT_FALSE(bench.done());  // following ends when the script quits
}

TEST(FrameBenchTest, SettledMeasurementWaitsForCoverLoadingAndSettleFrames) {
  engine::FrameBench bench;
  engine::RenderStats stats;
  bench.AddFrame(1.0, true, false, stats);
  bench.AddFrame(1.0, false, true, stats);
  for (int i = 0; i < engine::FrameBench::kSettleFrames; ++i) bench.AddFrame(1.0, false, false, stats);
  bool done = false;
  for (int i = 0; i < engine::FrameBench::kMeasuredFrames; ++i) done = bench.AddFrame(0.005, false, false, stats);
  EXPECT_TRUE(done);
  EXPECT_DOUBLE_EQ(bench.PercentileMilliseconds(100), 5.0);
}

}  // namespace
