/*
 * Checks coroutine tasks and delayed calls that belong to a component. The Tasker component's
 * coroutines push numbers into marks as they pass their waits, so the vector shows how far a task
 * has got. The tests start a task, run frames of chosen lengths and compare marks; waits are
 * resumed by those frames, never by real time passing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/scene.h"
#include "engine/tasks/task.h"
#include "test_support.h"

namespace {

using testing_support::TestApp;

class Tasker : public engine::Behaviour<Tasker> {
 public:
  std::vector<int> marks;
  int calls = 0;
  bool flag = false;

  // Registers the name that Invoke looks up later. An unregistered name, such as "Nope" below,
  // gives a warning.
  void Awake() override { DefineOperation("Ping", [this] { ++calls; }); }

  engine::Task Frames() {
    marks.push_back(0);
    co_await engine::NextFrame{};
    marks.push_back(1);
    co_await engine::NextFrame{};
    marks.push_back(2);
  }
  engine::Task Seconds() {
    co_await engine::WaitForSeconds{1.0f};
    marks.push_back(10);
  }
  engine::Task Flag() {
    co_await engine::WaitUntil{[this] { return flag; }};
    marks.push_back(20);
  }
};

// Finds the component that the scene builder created; it builds nothing itself.
Tasker& Make(TestApp& app) { return *app.scene().Find("t")->GetComponent<Tasker>(); }

std::vector<engine::SceneEntry> OneTasker() {
  return {{"s", [](engine::Scene& s) { s.CreateObject("t").AddComponent<Tasker>(); }}};
}

TEST(Tasks, WaitForFramesSecondsAndConditions) {
  TestApp app(OneTasker());
  app.Frame();
  Tasker& t = Make(app);
  t.StartTask(t.Frames());
  EXPECT_EQ(t.marks, std::vector<int>{0}) << "a task runs at once to its first wait";
  app.Frame();
  EXPECT_EQ(t.marks, (std::vector<int>{0, 1}));
  app.Frame();
  EXPECT_EQ(t.marks, (std::vector<int>{0, 1, 2}));

  t.marks.clear();
  t.StartTask(t.Seconds());
  // The frames add up to 0.3, 0.6, 0.9 and 0.99 s, then 1.01 s, which passes the one-second wait.
  app.Frame(0.3f);
  app.Frame(0.3f);
  EXPECT_TRUE(t.marks.empty());
  app.Frame(0.3f);
  app.Frame(0.09f);
  EXPECT_TRUE(t.marks.empty()) << "0.99 s have passed";
  app.Frame(0.02f);
  EXPECT_EQ(t.marks, std::vector<int>{10});

  t.marks.clear();
  t.StartTask(t.Flag());
  app.Frames(3);
  EXPECT_TRUE(t.marks.empty());
  t.flag = true;
  app.Frame();
  EXPECT_EQ(t.marks, std::vector<int>{20});
  EXPECT_EQ(app.scene().tasks().CountOf(&t), 0) << "finished tasks are gone";
}

TEST(Tasks, StoppingAComponentsTasksEndsThem) {
  TestApp app(OneTasker());
  app.Frame();
  Tasker& t = Make(app);
  t.StartTask(t.Frames());
  t.StartTask(t.Seconds());
  EXPECT_EQ(app.scene().tasks().CountOf(&t), 2);
  t.StopAllTasks();
  // Five seconds of frames, long enough for both tasks to have finished had they still been alive.
  // The lone 0 was pushed before the stop.
  app.Frames(100, 0.05f);
  EXPECT_EQ(t.marks, std::vector<int>{0});
  EXPECT_EQ(app.scene().tasks().CountOf(&t), 0);
}

TEST(Tasks, DelayedCallByName) {
  TestApp app(OneTasker());
  app.Frame();
  Tasker& t = Make(app);
  t.Invoke("Ping", 0.25f);
  EXPECT_TRUE(t.IsInvoking("Ping"));
  app.Frame(0.2f);
  EXPECT_EQ(t.calls, 0);
  // 0.3 s in total, past the 0.25 s delay.
  app.Frame(0.1f);
  EXPECT_EQ(t.calls, 1);
  EXPECT_FALSE(t.IsInvoking("Ping"));
  t.Invoke("Ping", 0.1f);
  t.CancelInvoke("Ping");
  app.Frame(0.3f);
  EXPECT_EQ(t.calls, 1);
  engine::LogCapture log;
  t.Invoke("Nope", 0);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
}

TEST(Tasks, TimeScaleSlowsGameTimeWaits) {
  TestApp app(OneTasker());
  app.Frame();
  Tasker& t = Make(app);
  app.runtime().time().setTimeScale(0.5f);
  t.StartTask(t.Seconds());
  app.Frame(0.09f);
  for (int i = 0; i < 10; ++i) app.Frame(0.09f);  // 0.99 s real, 0.495 s game
  EXPECT_TRUE(t.marks.empty());
  // Now 23 frames of 0.09 s: 2.07 s real, 1.035 s of game time at half speed, so the one-second
  // wait is over.
  for (int i = 0; i < 12; ++i) app.Frame(0.09f);
  EXPECT_EQ(t.marks, std::vector<int>{10});
}

}  // namespace
