#pragma once
// Runs the tasks and delayed calls of one scene. Frame thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/tasks/task.h"

namespace engine {

class Time;
class Component;

class TaskScheduler {
 public:
  explicit TaskScheduler(const Time& time) : time_(time) {}
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Starts a task owned by `owner` and runs it to its first co_await.
  void Start(Component* owner, Task task);
  // Destroys every task of the owner (nullptr: every task).
  void StopAll(Component* owner);
  int CountOf(Component* owner) const;

  // Calls owner's operation `name` once `delay` seconds of game time (or, with
  // realTime, of time that runs whatever the time scale) have passed.
  void Invoke(Component* owner, std::string name, float delay, bool realTime = false);
  void CancelInvoke(Component* owner, const std::string& name);  // empty name: all
  bool IsInvoking(Component* owner, const std::string& name) const;

  // The frame's task phase: resumes every task whose wait is over, then runs the
  // delayed calls whose time has come through `call` (the scene's: the owner's
  // operation by name; this layer sits below the components it serves).
  void Run(const std::function<void(Component& owner, const std::string& name)>& call);

  // Used by the awaitables.
  enum class WaitKind { Frame, GameTime, RealTime, Predicate };
  void Park(Task::Handle h, WaitKind kind, double until, std::function<bool()> pred);

 private:
  struct Entry {
    Task::Handle handle;
    Component* owner;
    WaitKind kind = WaitKind::Frame;
    int64_t frame = 0;
    double until = 0;
    std::function<bool()> pred;
    bool parked = false;
  };
  struct Call {
    Component* owner;
    std::string name;
    double at;
    bool realTime;
  };
  void Resume(size_t index);
  Entry* Find(Task::Handle h);

  const Time& time_;
  std::vector<Entry> entries_;
  std::vector<Call> calls_;
};

}  // namespace engine
