/*
 * Coroutine handles pass from a Task to the scheduler, and each awaitable suspends by parking its
 * handle there. The scheduler is reached through the promise, so that pointer must be set before
 * the first resume. A Task still holding a handle destroys the coroutine.
 */
#include "engine/tasks/task.h"

#include "engine/log/log.h"
#include "engine/tasks/task_scheduler.h"

namespace engine {

// Swallowing the exception lets the coroutine reach its final suspend, where the scheduler finds
// it done and destroys it.
void Task::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    LogWarning("Task failed: {}", e.what());
  } catch (...) {
    LogWarning("Task failed");
  }
}

Task& Task::operator=(Task&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();
}

void NextFrame::await_suspend(Task::Handle h) const {
  h.promise().scheduler->Park(h, TaskScheduler::WaitKind::Frame, 0, nullptr);
}

void WaitForSeconds::await_suspend(Task::Handle h) const {
  h.promise().scheduler->Park(h, TaskScheduler::WaitKind::GameTime, seconds, nullptr);
}

void WaitForRealSeconds::await_suspend(Task::Handle h) const {
  h.promise().scheduler->Park(h, TaskScheduler::WaitKind::RealTime, seconds, nullptr);
}

void WaitUntil::await_suspend(Task::Handle h) const {
  h.promise().scheduler->Park(h, TaskScheduler::WaitKind::Predicate, 0, done);
}

}  // namespace engine
