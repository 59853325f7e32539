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

TEST(FrameBenchTest, ViewFilledCountsFromTheCoversEndToTheFirstFrameNotLoading) {
  engine::FrameBench bench;
  engine::RenderStats stats;
  EXPECT_LT(bench.viewFilledSeconds(), 0);
  bench.AddFrame(0.5, true, true, stats);
  for (int i = 0; i < 3; ++i) bench.AddFrame(0.25, false, true, stats);
  EXPECT_LT(bench.viewFilledSeconds(), 0);
  bench.AddFrame(0.25, false, false, stats);
  EXPECT_DOUBLE_EQ(bench.viewFilledSeconds(), 1.0);
  bench.AddFrame(0.25, false, true, stats);  // a later dig does not move it
  EXPECT_DOUBLE_EQ(bench.viewFilledSeconds(), 1.0);
  EXPECT_NE(bench.Report().find("view filled after the loading screen in 1.00 s"), std::string::npos) << bench.Report();
}

TEST(FrameBenchTest, CpuTimesAreMediansAFrameAndSumsASecond) {
  engine::FrameBench bench;
  bench.FollowScript();
  engine::RenderStats stats;
  bench.AddFrame(0.1, true, false, stats);
  // Frames of 10 ms work each in a 20 ms period (a cap), the frame thread
  // busy 8 ms of them, 3 in drawing; the process 12 ms.
  for (int i = 0; i < 5; ++i) bench.AddFrame(0.010, false, false, stats, {0.008, 0.003, 0.012, 0.020});
  EXPECT_DOUBLE_EQ(bench.MedianCpuMilliseconds(engine::FrameCpu::Thread), 8.0);
  EXPECT_NEAR(bench.MedianCpuMilliseconds(engine::FrameCpu::Game), 5.0, 1e-9);
  EXPECT_DOUBLE_EQ(bench.MedianCpuMilliseconds(engine::FrameCpu::Drawing), 3.0);
  const std::string report = bench.Report();
  EXPECT_NE(report.find("frame thread 8.00 (game 5.00, drawing 3.00), process 12.00"), std::string::npos) << report;
  // 8 ms of every 20: 400 ms a second; the process 600.
  EXPECT_NE(report.find("CPU ms a second: frame thread 400, process 600"), std::string::npos) << report;
}

TEST(FrameBenchTest, EachFrameCountsItsOwnTimeWhereNoWaitFollowedIt) {
  engine::FrameBench bench;
  bench.FollowScript();
  engine::RenderStats stats;
  bench.AddFrame(0.1, true, false, stats);
  // Three frames of their own 10 ms (no cap: wall 0), one of 10 ms work in a
  // 30 ms period; 5 ms of frame thread each.
  for (int i = 0; i < 3; ++i) bench.AddFrame(0.010, false, false, stats, {0.005, 0.001, 0.005, 0});
  bench.AddFrame(0.010, false, false, stats, {0.005, 0.001, 0.005, 0.030});
  EXPECT_DOUBLE_EQ(bench.MedianMilliseconds(), 10.0);
  const std::string report = bench.Report();
  EXPECT_EQ(report.rfind("bench-frame: 4 frames,", 0), 0u) << report;
  // 20 ms of thread in 60 ms of wall time.
  EXPECT_NE(report.find("CPU ms a second: frame thread 333, process 333"), std::string::npos) << report;
}

}  // namespace
