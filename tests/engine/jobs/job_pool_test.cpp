/*
 * Checks that SubmitFirst passes jobs already waiting, using a single worker held at a gate so
 * that the order is certain.
 */
#include "engine/jobs/job_pool.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

namespace {

TEST(JobPoolTest, AJobSubmittedFirstRunsBeforeThoseWaiting) {
  engine::JobPool pool(1);
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  std::mutex m;
  std::vector<char> order;
  auto note = [&](char c) {
    return [&, c] {
      std::lock_guard lock(m);
      order.push_back(c);
    };
  };
  std::promise<void> started;
  pool.Submit([&] {
    started.set_value();
    gate.wait();  // holds the one worker while the rest queue up
  });
  // The gate job must have left the queue by now, or c would be put ahead of it too.
  started.get_future().wait();
  pool.Submit(note('a'));
  pool.Submit(note('b'));
  pool.SubmitFirst(note('c'));
  release.set_value();
  pool.WaitIdle();
  EXPECT_EQ(order, (std::vector<char>{'c', 'a', 'b'}));
}

}  // namespace
