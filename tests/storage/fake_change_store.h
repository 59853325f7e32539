#pragma once
// A change store for tests: keeps lists in memory, counts reads, writes and
// waits for the disk (whose answer a test sets),
// and can hold the terrain step of chosen chunks (their read of the change
// list waits until released), so a test decides whose terrain is late.
#include <condition_variable>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "world/chunk_save_data.h"

class FakeChangeStore : public ChangeStore {
 public:
  ChunkSaveData Load(engine::Int2 position) override {
    std::unique_lock lock(mutex_);
    ++loads_;
    released_.wait(lock, [&] { return held_.count(position) == 0; });
    ChunkSaveData data;
    data.position = position;
    if (auto it = stored_.find(position); it != stored_.end()) data = it->second;
    return data;
  }
  bool Save(const ChunkSaveData& data) override {
    std::lock_guard lock(mutex_);
    if (!accept_) return false;
    saves_.push_back(data);
    stored_[data.position] = data;
    return true;
  }
  bool Flush() override {
    std::lock_guard lock(mutex_);
    ++flushes_;
    return flushOk_;
  }

  void Release(engine::Int2 position) override {
    std::lock_guard lock(mutex_);
    ++releases_[position];
  }
  // The list the next Load of its position answers.
  void Put(const ChunkSaveData& data) {
    std::lock_guard lock(mutex_);
    stored_[data.position] = data;
  }
  int releases(engine::Int2 position) const {
    std::lock_guard lock(mutex_);
    auto it = releases_.find(position);
    return it == releases_.end() ? 0 : it->second;
  }

  void Hold(engine::Int2 position) {
    std::lock_guard lock(mutex_);
    held_.insert(position);
  }
  void ReleaseAll() {
    {
      std::lock_guard lock(mutex_);
      held_.clear();
    }
    released_.notify_all();
  }
  void SetAccept(bool accept) {
    std::lock_guard lock(mutex_);
    accept_ = accept;
  }
  void SetFlushOk(bool ok) {
    std::lock_guard lock(mutex_);
    flushOk_ = ok;
  }
  int flushes() const {
    std::lock_guard lock(mutex_);
    return flushes_;
  }
  int loads() const {
    std::lock_guard lock(mutex_);
    return loads_;
  }
  std::vector<ChunkSaveData> saves() const {
    std::lock_guard lock(mutex_);
    return saves_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::unordered_set<engine::Int2> held_;
  std::unordered_map<engine::Int2, ChunkSaveData> stored_;
  std::vector<ChunkSaveData> saves_;
  std::unordered_map<engine::Int2, int> releases_;
  int loads_ = 0;
  int flushes_ = 0;
  bool accept_ = true;
  bool flushOk_ = true;
};
