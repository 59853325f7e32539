#pragma once
// Per-frame tasks as C++20 coroutines.
//
//   engine::Task Blink(...) {
//     for (;;) { Toggle(); co_await engine::WaitForSeconds{0.5f}; }
//   }
//   StartTask(Blink(...));   // from a component
//
// A task runs at once up to its first co_await; afterwards it resumes in the
// frame's task phase. A task belongs to the component that started it and is
// destroyed (not resumed) when that component stops its tasks or is destroyed.
// Frame thread only.
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>

namespace engine {

class TaskScheduler;

class Task {
 public:
  struct promise_type {
    TaskScheduler* scheduler = nullptr;
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Task& operator=(Task&& o) noexcept;
  Task(const Task&) = delete;
  ~Task();

  // Hands the coroutine over (to the scheduler).
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

// co_await NextFrame{}: resume in the next frame's task phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

// co_await WaitForSeconds{s}: resume once s seconds of game time have passed.
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

// co_await WaitForRealSeconds{s}: like WaitForSeconds, ignoring the time scale.
struct WaitForRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

// co_await WaitUntil{pred}: resume in the first task phase in which pred() holds.
// Any awaitable thing (a request, a flag) is awaited through this.
struct WaitUntil {
  std::function<bool()> done;
  bool await_ready() const { return done(); }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

// co_await x for anything that hands out a check of when it is done (an HTTP
// request): waits as WaitUntil on that check. The layers below the tasks stay
// free of coroutine types.
template <typename T>
concept DoneCheckable = requires(const T& t) {
  { t.doneCheck() } -> std::convertible_to<std::function<bool()>>;
};
template <DoneCheckable T>
WaitUntil operator co_await(const T& awaited) {
  return WaitUntil{awaited.doneCheck()};
}

}  // namespace engine
