/*
 * Keeps started coroutines in one list and delayed calls by name in another, and moves both
 * forward on every Run. Start takes over a task's handle and resumes it at once; a wait reaches
 * Park, which notes what the task waits for, and Run sends entries whose wait is over back through
 * Resume. Resume destroys a coroutine that has finished, StopAll one that has not. A resumed task
 * may change the list, so entries are looked up again by handle afterwards.
 */
#include "engine/tasks/task_scheduler.h"

#include <algorithm>

#include "engine/time/time.h"

namespace engine {

TaskScheduler::~TaskScheduler() { StopAll(nullptr); }

void TaskScheduler::Start(Component* owner, Task task) {
  Task::Handle h = task.Release();
  if (!h) return;
  h.promise().scheduler = this;
  Entry e;
  e.handle = h;
  e.owner = owner;
  entries_.push_back(std::move(e));
  Resume(entries_.size() - 1);
}

TaskScheduler::Entry* TaskScheduler::Find(Task::Handle h) {
  for (auto& e : entries_)
    if (e.handle == h) return &e;
  return nullptr;
}

// For the two timed kinds, amount is a duration added to the matching clock: 0.5 at game time 10
// gives until = 10.5. The other kinds leave until alone.
void TaskScheduler::Park(Task::Handle h, WaitKind kind, double amount, std::function<bool()> pred) {
  Entry* e = Find(h);
  if (!e) return;
  e->parked = true;
  e->kind = kind;
  // Run asks for a larger frame count, so a task parked in frame 7 resumes in frame 8 at the
  // earliest.
  e->frame = time_.frameCount();
  e->pred = std::move(pred);
  if (kind == WaitKind::GameTime) e->until = time_.time() + amount;
  if (kind == WaitKind::RealTime) e->until = time_.unscaledTime() + amount;
}

void TaskScheduler::Resume(size_t index) {
  Task::Handle h = entries_[index].handle;
  entries_[index].parked = false;
  h.resume();  // may start or stop other tasks: entries_ may change
  // The index may be stale by now. A missing entry means the coroutine was destroyed, so h must
  // not be touched again.
  auto it = std::find_if(entries_.begin(), entries_.end(), [h](const Entry& e) { return e.handle == h; });
  if (it == entries_.end()) return;  // stopped from inside
  if (h.done()) {
    entries_.erase(it);
    h.destroy();
  }
}

void TaskScheduler::StopAll(Component* owner) {
  std::vector<Task::Handle> doomed;
  auto keep = std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    if (owner && e.owner != owner) return false;
    doomed.push_back(e.handle);
    return true;
  });
  // Entries leave the list before their coroutines are destroyed, so destructors of coroutine
  // locals that call back in find a consistent list.
  entries_.erase(keep, entries_.end());
  for (auto h : doomed) h.destroy();
  if (!owner) calls_.clear();
}

int TaskScheduler::CountOf(Component* owner) const {
  return int(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.owner == owner; }));
}

void TaskScheduler::Invoke(Component* owner, std::string name, float delay, bool realTime) {
  double now = realTime ? time_.unscaledTime() : time_.time();
  // A negative delay counts as zero; such a call is due at the next Run.
  calls_.push_back(Call{owner, std::move(name), now + std::max(0.0f, delay), realTime});
}

void TaskScheduler::CancelInvoke(Component* owner, const std::string& name) {
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                              [&](const Call& c) { return c.owner == owner && (name.empty() || c.name == name); }),
               calls_.end());
}

bool TaskScheduler::IsInvoking(Component* owner, const std::string& name) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return c.owner == owner && (name.empty() || c.name == name); });
}

void TaskScheduler::Run(const std::function<void(Component& owner, const std::string& name)>& call) {
  // Snapshot the handles: tasks started during this phase wait for the next one.
  std::vector<Task::Handle> due;
  for (auto& e : entries_) {
    if (!e.parked) continue;
    bool ready = false;
    switch (e.kind) {
      case WaitKind::Frame: ready = time_.frameCount() > e.frame; break;
      case WaitKind::GameTime: ready = time_.time() >= e.until; break;
      case WaitKind::RealTime: ready = time_.unscaledTime() >= e.until; break;
      // The predicate runs while entries_ is being walked, so it must not start or stop tasks.
      case WaitKind::Predicate: ready = e.pred && e.pred(); break;
    }
    if (ready) due.push_back(e.handle);
  }
  for (auto h : due) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [h](const Entry& e) { return e.handle == h; });
    if (it != entries_.end() && it->parked) Resume(size_t(it - entries_.begin()));
  }

  const double gameNow = time_.time(), realNow = time_.unscaledTime();
  std::vector<Call> run;
  // Waiting calls stay in front; due ones move out in the order they were scheduled, not by due
  // time. They leave calls_ before running, so a call may use Invoke freely, and what it adds
  // waits for the next Run.
  auto keep = std::stable_partition(calls_.begin(), calls_.end(),
                                    [&](const Call& c) { return c.at > (c.realTime ? realNow : gameNow); });
  run.assign(keep, calls_.end());
  calls_.erase(keep, calls_.end());
  for (auto& c : run) call(*c.owner, c.name);
}

}  // namespace engine
