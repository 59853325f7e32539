/*
 * Checks the order in which a scene calls its components' hooks, and what happens to objects and
 * components when they are copied, destroyed, replaced or added in mid-frame. The tests build a
 * TestApp from named scene functions, step it with Frame, and compare a shared log of "tag.Hook"
 * strings with the exact sequence expected. The fixture lends its own vector to the file-wide log
 * pointer for the length of a test, and the probe components append to it. Building a scene
 * already logs hooks, so tests clear the log before the stretch they measure.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/mesh_filter.h"
#include "engine/scene/scene.h"
#include "test_support.h"

namespace {

using testing_support::TestApp;

// Points at the running fixture's vector between SetUp and TearDown and is null otherwise, which
// is why the probes test it before writing.
std::vector<std::string>* gEvents = nullptr;

// Records every hook it gets, tagged with its name.
class Recorder : public engine::Behaviour<Recorder> {
 public:
  std::string tag = "r";
  // No hook reads or writes this; it is there to show that a copy carries over plain fields.
  int value = 0;
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }

 private:
  // The tag is read at the moment of the call, so a hook that ran before the test set its tag
  // would be logged under the default "r".
  void Note(const char* hook) {
    if (gEvents) gEvents->push_back(tag + "." + hook);
  }
};

// Runs `onStart` / `onUpdate` (once) from its hooks, noting them as a Recorder does.
class Adder : public engine::Behaviour<Adder> {
 public:
  std::string tag = "add";
  std::function<void(Adder&)> onStart, onUpdate;
  void Start() override {
    if (gEvents) gEvents->push_back(tag + ".Start");
    // The member is emptied before the call, so the callback runs once however often the hook
    // comes. The callable being run is then a temporary, which stays alive even if the callback
    // assigns the member again.
    if (onStart) std::exchange(onStart, nullptr)(*this);
  }
  void Update() override {
    if (gEvents) gEvents->push_back(tag + ".Update");
    if (onUpdate) std::exchange(onUpdate, nullptr)(*this);
  }
};

// Overrides one hook with an empty body: what counts for the hook mask is that the override
// exists, not what it does.
class OnlyLate : public engine::Behaviour<OnlyLate> {
 public:
  void LateUpdate() override {}
};
// Declares no hook itself, so its mask must come from the inherited override.
class FromOnlyLate : public OnlyLate {};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { gEvents = &events; }
  void TearDown() override { gEvents = nullptr; }
  std::vector<std::string> events;
};

TEST_F(SceneTest, HooksRunInFrameOrderAcrossFrames) {
  // The tag is set after AddComponent returns, yet the log says "a.Awake": components added in a
  // scene function are woken after the assignment, not inside AddComponent.
  TestApp app({{"one", [](engine::Scene& s) { s.CreateObject("a").AddComponent<Recorder>().tag = "a"; }}});
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  events.clear();
  app.Frame(0.0f);  // the first frame measures no time: no fixed step yet
  EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
  events.clear();
  // The step leaves 0.01 s over, too little for a second one. Start does not come again.
  app.Frame(0.03f);  // one 0.02 s fixed step fits
  EXPECT_EQ(events, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  events.clear();
  // Quit runs the closing hooks before it returns; no further frame is needed to see them.
  app.app->Quit();
  EXPECT_EQ(events, (std::vector<std::string>{"a.OnApplicationQuit", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(SceneTest, DeactivatingAndDestroyingRunTheirHooks) {
  TestApp app({{"one", [](engine::Scene& s) {
                 auto& parent = s.CreateObject("parent");
                 parent.AddComponent<Recorder>().tag = "p";
                 s.CreateObject("child", &parent).AddComponent<Recorder>().tag = "c";
               }}});
  app.Frame();
  events.clear();
  engine::GameObject* parent = app.scene().Find("parent");
  // Only the parent's own flag is switched; the child is disabled because its parent is, and the
  // parent's hook comes first.
  parent->SetActive(false);
  EXPECT_EQ(events, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
  EXPECT_FALSE(app.scene().Find("child")->activeInHierarchy());
  events.clear();
  app.Frame();
  EXPECT_TRUE(events.empty()) << "inactive objects get no updates";
  parent->SetActive(true);
  app.scene().Destroy(*parent);
  // Drops the OnEnable calls from the reactivation above, so that the list below holds just what
  // the frame does with the marked objects.
  events.clear();
  app.Frame();
  // An object marked for destruction gets no more updates; it is disabled and
  // destroyed, parent first, at the end of the frame.
  EXPECT_EQ(events, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy", "c.OnDisable", "c.OnDestroy"}));
  EXPECT_EQ(app.scene().Find("parent"), nullptr);
  EXPECT_EQ(app.scene().Find("child"), nullptr);
}

TEST_F(SceneTest, CopyFromTemplateCopiesFieldsChildrenAndActiveFlag) {
  TestApp app({{"one", [](engine::Scene& s) {
                 auto& t = s.CreateObject("template");
                 auto& r = t.AddComponent<Recorder>();
                 r.tag = "t";
                 r.value = 42;
                 t.setLayer(8);
                 t.transform().localPosition = {1, 2, 3};
                 s.CreateObject("part", &t).AddComponent<Recorder>().tag = "part";
                 // The inactive flag is copied too, so the copy stays asleep until the test
                 // activates it.
                 t.SetActive(false);
               }}});
  app.Frame();
  events.clear();
  engine::GameObject& original = *app.scene().Find("template");
  engine::GameObject& copy = app.scene().Instantiate(original);
  EXPECT_TRUE(events.empty()) << "an inactive copy is not awoken";
  ASSERT_NE(copy.GetComponent<Recorder>(), nullptr);
  EXPECT_NE(copy.GetComponent<Recorder>(), original.GetComponent<Recorder>());
  EXPECT_EQ(copy.GetComponent<Recorder>()->value, 42);
  EXPECT_EQ(copy.layer(), 8);
  EXPECT_EQ(copy.transform().localPosition, engine::Vec3(1, 2, 3));
  ASSERT_EQ(copy.transform().children().size(), 1u);
  EXPECT_EQ(copy.transform().children()[0]->gameObject().GetComponent<Recorder>()->tag, "part");
  // The first activation wakes the copy: each object gets Awake and then OnEnable, the parent
  // before its child. The tags show that the fields were copied before Awake ran.
  copy.SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"t.Awake", "t.OnEnable", "part.Awake", "part.OnEnable"}));
}

TEST_F(SceneTest, LoadingASceneReplacesItAtTheEndOfTheFrame) {
  TestApp app({{"first", [](engine::Scene& s) { s.CreateObject("a").AddComponent<Recorder>().tag = "a"; }},
               {"second", [](engine::Scene& s) { s.CreateObject("b").AddComponent<Recorder>().tag = "b"; }}});
  app.Frame();
  events.clear();
  ASSERT_TRUE(app.runtime().scenes().LoadScene("second"));
  EXPECT_EQ(app.scene().name(), "first") << "nothing changes before the end of the frame";
  app.Frame();
  // The old scene finishes its frame and is torn down before the new one wakes. "b.Start" is
  // absent because the new scene has had no frame yet.
  EXPECT_EQ(events, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy", "b.Awake",
                                              "b.OnEnable"}));
  EXPECT_EQ(app.scene().name(), "second");
  EXPECT_EQ(app.runtime().scenes().activeSceneIndex(), 1);
  events.clear();
  // The index is the position in the list given to TestApp. An index out of range or an unknown
  // name is refused with false.
  ASSERT_TRUE(app.runtime().scenes().LoadScene(0));
  app.Frame();
  EXPECT_EQ(app.scene().name(), "first");
  EXPECT_FALSE(app.runtime().scenes().LoadScene(7));
  EXPECT_FALSE(app.runtime().scenes().LoadScene("nowhere"));
}

TEST_F(SceneTest, ComponentsAreCalledOnlyForTheFrameHooksTheirClassHas) {
  using engine::Component;
  struct Case {
    uint8_t hooks, expected;
  };
  // The mask is worked out from the type alone, without an object. The values are compared as int
  // because a uint8_t would be printed as a character on failure.
  for (const Case& c : {Case{engine::FrameHooksOf<engine::MeshFilter>(), 0},
                        Case{engine::FrameHooksOf<engine::BoxCollider>(), 0},
                        Case{engine::FrameHooksOf<OnlyLate>(), Component::kLateUpdateHook},
                        Case{engine::FrameHooksOf<FromOnlyLate>(), Component::kLateUpdateHook},
                        Case{engine::FrameHooksOf<Adder>(), Component::kStartHook | Component::kUpdateHook},
                        Case{engine::FrameHooksOf<Recorder>(), Component::kAllFrameHooks}})
    EXPECT_EQ(int(c.hooks), int(c.expected));
  TestApp app({{"one", [](engine::Scene& s) {
                 auto& o = s.CreateObject("o");
                 o.AddComponent<engine::MeshFilter>();
                 o.AddComponent<OnlyLate>();
                 o.AddComponent<Recorder>();
               }}});
  app.Frame();
  const engine::ComponentIndex& index = app.scene().index();
  // Recorder alone has Update, while OnlyLate and Recorder both have LateUpdate. Copying the
  // object adds two more, hence the 4 below.
  EXPECT_EQ(index.hooked(Component::kUpdateHook).size(), 1u);
  EXPECT_EQ(index.hooked(Component::kLateUpdateHook).size(), 2u);
  EXPECT_TRUE(index.unstarted().empty()) << "both started";
  // A copy lists the same hooks as its original.
  app.scene().Instantiate(*app.scene().Find("o"));
  EXPECT_EQ(index.hooked(Component::kLateUpdateHook).size(), 4u);
}

TEST_F(SceneTest, ComponentsAddedInAStartPassStartAsAWalkOfTheObjectsWould) {
  // B's Start adds a Recorder to A (passed already), to B itself and to C
  // (still ahead), and makes D (new): B's and C's start in this pass, A's and
  // D's in the next frame's.
  TestApp app({{"one", [](engine::Scene& s) {
                 s.CreateObject("A").AddComponent<Recorder>().tag = "a";
                 auto& adder = s.CreateObject("B").AddComponent<Adder>();
                 adder.tag = "b";
                 adder.onStart = [](Adder& self) {
                   engine::Scene& scene = self.scene();
                   for (const char* name : {"A", "B", "C"})
                     scene.Find(name)->AddComponent<Recorder>().tag = std::string(name) + "+";
                   scene.CreateObject("D").AddComponent<Recorder>().tag = "D+";
                 };
                 s.CreateObject("C").AddComponent<Recorder>().tag = "c";
               }}});
  events.clear();
  app.Frame(0.0f);
  // Leaves out Awake, OnEnable and the update hooks, so that just the order of the Start calls is
  // compared.
  auto starts = [&] {
    std::vector<std::string> out;
    for (const std::string& e : events)
      if (e.ends_with(".Start")) out.push_back(e);
    return out;
  };
  // The pass goes object by object: B+ comes right after b because it was added to the object
  // being walked, and C+ follows c on an object not yet reached.
  EXPECT_EQ(starts(), (std::vector<std::string>{"a.Start", "b.Start", "B+.Start", "c.Start", "C+.Start"}));
  events.clear();
  app.Frame(0.0f);
  EXPECT_EQ(starts(), (std::vector<std::string>{"A+.Start", "D+.Start"}));
}

TEST_F(SceneTest, AComponentAddedDuringUpdatesWaitsAndNoOneIsCalledTwice) {
  TestApp app({{"one", [](engine::Scene& s) {
                 s.CreateObject("X").AddComponent<Recorder>().tag = "x";
                 auto& adder = s.CreateObject("A").AddComponent<Adder>();
                 // X comes before A in the walk, so its turn is over when the new component
                 // arrives.
                 adder.onUpdate = [](Adder& self) { self.scene().Find("X")->AddComponent<Recorder>().tag = "x+"; };
                 s.CreateObject("Y").AddComponent<Recorder>().tag = "y";
               }}});
  // Also empties the log, so each call reports the frame run since the previous one.
  auto updates = [&] {
    std::vector<std::string> out;
    for (const std::string& e : events)
      if (e.ends_with(".Update")) out.push_back(e);
    events.clear();
    return out;
  };
  events.clear();
  app.Frame(0.0f);
  EXPECT_EQ(updates(), (std::vector<std::string>{"x.Update", "add.Update", "y.Update"}));
  app.Frame(0.0f);
  // The new component takes its place behind x on the same object, not at the end of the list, and
  // its arrival makes no other component run twice.
  EXPECT_EQ(updates(), (std::vector<std::string>{"x.Update", "x+.Update", "add.Update", "y.Update"}));
}

}  // namespace
