/*
 * Workers share one deque: each sleeps until a job or the stop flag appears, takes the front job
 * and runs it with the mutex released. The count of running jobs changes under the mutex that
 * guards the queue, so waiters can tell an empty queue from finished work.
 */
#include "engine/jobs/job_pool.h"

#include <algorithm>

#include "engine/log/log.h"

namespace engine {

JobPool::JobPool(int threads) {
  // hardware_concurrency may return 0 when unknown; the max turns the resulting -1 into one
  // worker, while 8 gives 7.
  if (threads <= 0) threads = std::max(1, int(std::thread::hardware_concurrency()) - 1);
  workers_.reserve(size_t(threads));
  for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

JobPool::~JobPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
}

void JobPool::Submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

// Must not be called from a job: that job counts as running, so the wait could never end.
void JobPool::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void JobPool::WorkerLoop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping and drained
      job = std::move(queue_.front());
      queue_.pop_front();
      ++running_;
    }
    try {
      job();
    } catch (const std::exception& e) {
      LogWarning("Background job failed: {}", e.what());
    } catch (...) {
      // Escaping the thread would end the process; the pool goes on.
      LogWarning("Background job failed: unknown exception");
    }
    {
      std::lock_guard lock(mutex_);
      --running_;
      if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
  }
}

}  // namespace engine
