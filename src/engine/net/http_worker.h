#pragma once
// The HTTP worker thread behind HttpClient: owns a libcurl multi handle, runs
// at most `limits.maxParallel` transfers at a time and queues the rest, checks
// every reply against its job's limits as the bytes arrive and decodes pictures
// before handing them back. Internal to engine/net.
//
// Submit and Wake may be called from the frame thread; everything else runs on
// the worker thread. Jobs cross over as shared plain data (see http_job.h).
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/http_job.h"

namespace engine {

class HttpWorker {
 public:
  HttpWorker();
  ~HttpWorker();  // stops the thread; unfinished jobs end as cancelled
  HttpWorker(const HttpWorker&) = delete;
  HttpWorker& operator=(const HttpWorker&) = delete;

  void Submit(std::shared_ptr<HttpJob> job);
  void Wake();
  int pending() const;

 private:
  struct Transfer;
  void Run();
  void StartQueued();
  void DropCancelled();
  void Finish(Transfer& t, int curlCode);

  void* multi_ = nullptr;  // CURLM*
  mutable std::mutex mutex_;
  std::deque<std::shared_ptr<HttpJob>> incoming_;  // under mutex_
  bool stop_ = false;                               // under mutex_
  int pending_ = 0;                                 // under mutex_

  // Worker thread only.
  std::deque<std::shared_ptr<HttpJob>> queued_;
  std::vector<std::unique_ptr<Transfer>> running_;
  std::thread thread_;
};

}  // namespace engine
