#pragma once
// A fixed pool of worker threads for background steps.
//
// Jobs are plain callables; they must not touch scene objects. Submit may be
// called from any thread. The destructor runs every job already submitted and
// then joins the workers, so nothing a job points at may be freed before the
// pool is destroyed or the job has finished (owners track their own jobs).
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class JobPool {
 public:
  // threads <= 0 picks one per CPU the process may use, less one for the
  // frame thread, on the big cores where the system names them (CpuSet).
  explicit JobPool(int threads = 0);
  ~JobPool();

  JobPool(const JobPool&) = delete;
  JobPool& operator=(const JobPool&) = delete;

  void Submit(std::function<void()> job);
  // Runs `job` before every job still waiting: for the last step of work
  // that others are waiting on, so it does not queue behind new work.
  void SubmitFirst(std::function<void()> job);
  // Blocks until every submitted job has finished.
  void WaitIdle();
  int threadCount() const { return int(workers_.size()); }

 private:
  void WorkerLoop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> workers_;
  int running_ = 0;
  bool stopping_ = false;
};

}  // namespace engine
