/*
 * Runs submitted callables on workers that share one deque under one mutex. Submitting pushes a
 * job and wakes one worker, which takes the front job and runs it with the lock released, so jobs
 * may submit more. Whoever finishes the last job wakes the threads waiting for idle.
 */
#include "engine/jobs/job_pool.h"

#include <algorithm>

#include "engine/jobs/cpu_set.h"
#include "engine/log/log.h"

namespace engine {

JobPool::JobPool(int threads) {
  std::vector<int> cpus;
  if (threads <= 0) {
    const std::vector<int> allowed = CpuSet::Allowed();
    cpus = CpuSet::BigCores(allowed, CpuSet::Capacities(allowed));
    // With 8 allowed CPUs of which 4 are big, this gives 3 workers bound to those 4; with 8 alike
    // it gives 7 unbound.
    threads = CpuSet::WorkersFor(int(cpus.size()));
    // Only a real choice binds: with cores all alike the scheduler places them.
    if (cpus.size() == allowed.size()) cpus.clear();
    LogInfo("Job pool: {} workers for {} usable CPUs{}", threads, allowed.size(),
            cpus.empty() ? "" : fmt::format(", kept to the {} big cores", cpus.size()));
  }
  workers_.reserve(size_t(threads));
  for (int i = 0; i < threads; ++i)
    workers_.emplace_back([this, cpus] {
      if (!CpuSet::BindCurrentThread(cpus)) LogWarning("Job pool: could not keep a worker to the big cores");
      WorkerLoop();
    });
}

JobPool::~JobPool() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that a worker cannot test the old value and then go to sleep after the
    // wake-up has passed.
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

void JobPool::SubmitFirst(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_front(std::move(job));
  }
  wake_.notify_one();
}

// Not to be called from a job: its own count keeps running_ above 0.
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
      // Counted under the same lock as the pop, so WaitIdle cannot see an empty queue while a job
      // is in hand.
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
