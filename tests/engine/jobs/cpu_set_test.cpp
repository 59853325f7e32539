#include "engine/jobs/cpu_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/jobs/job_pool.h"
#include "test_support.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

TEST(CpuSetTest, BigCoresFollowTheCapacitiesTheSystemGives) {
  const std::vector<int> cpus = {0, 1, 2, 3, 4, 5, 6, 7};
  const struct {
    std::vector<int> capacities;
    std::vector<int> big;
  } cases[] = {
      // Four little, three middle, one prime core: the middle and prime ones.
      {{260, 260, 260, 260, 871, 871, 871, 1024}, {4, 5, 6, 7}},
      // All alike, or nothing known: every CPU.
      {{1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024}, cpus},
      {{0, 0, 0, 0, 0, 0, 0, 0}, cpus},
      // One core without a figure: nothing is known for sure.
      {{260, 260, 260, 260, 1024, 1024, 1024, 0}, cpus},
      // Figures that do not match the CPUs: every CPU.
      {{1024}, cpus},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::CpuSet::BigCores(cpus, c.capacities), c.big);
}

TEST(CpuSetTest, CapacitiesAreReadPerCpuAndMissingOnesAreZero) {
  testing_support::TempDir dir;
  for (auto [cpu, text] : {std::pair{2, "512\n"}, std::pair{5, "1024"}, std::pair{6, "garbage"}}) {
    std::filesystem::create_directories(dir.path() + "/cpu" + std::to_string(cpu));
    std::ofstream(dir.path() + "/cpu" + std::to_string(cpu) + "/cpu_capacity") << text;
  }
  EXPECT_EQ(engine::CpuSet::Capacities({2, 3, 5, 6}, dir.path()), (std::vector<int>{512, 0, 1024, 0}));
}

TEST(CpuSetTest, WorkersLeaveTheFrameThreadACore) {
  EXPECT_EQ(engine::CpuSet::WorkersFor(1), 1);
  EXPECT_EQ(engine::CpuSet::WorkersFor(4), 3);
  EXPECT_EQ(engine::CpuSet::WorkersFor(15), 14);
}

#if defined(__linux__)
TEST(CpuSetTest, TheJobPoolSizesItselfFromTheAffinityMask) {
  // Run on a thread of its own so the narrowed mask does not leak into others.
  std::vector<int> before = engine::CpuSet::Allowed();
  if (before.size() < 2) GTEST_SKIP() << "needs two usable CPUs";
  int workers = 0;
  std::vector<int> seen;
  std::thread([&] {
    ASSERT_TRUE(engine::CpuSet::BindCurrentThread({before[0], before[1]}));
    seen = engine::CpuSet::Allowed();
    engine::JobPool pool;
    workers = pool.threadCount();
  }).join();
  EXPECT_EQ(seen, (std::vector<int>{before[0], before[1]}));
  EXPECT_EQ(workers, 1);
  EXPECT_EQ(engine::CpuSet::Allowed(), before);
}
#endif

}  // namespace
