/*
 * Checks input scripts from text to effect: lines parsed into timed events, the exact message for
 * a bad line, and playback into a running app. The parser tests hand a string to Parse and inspect
 * events(). The playback tests write a script to a temporary directory, pass its path in
 * AppOptions and step the app by hand, then compare what a component or control saw in each frame.
 * A command's time is either seconds or a frame number counted from 0, so the expected values
 * depend on the frame step a test uses.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/app/app.h"
#include "engine/gui/gui_factory.h"
#include "engine/input/input_script.h"
#include "engine/log/log.h"
#include "engine/scene/scene.h"
#include "test_support.h"

namespace {

using engine::InputScript;
using engine::Key;

// Ten lines give eight events: the comment line and the blank one produce none, and a # after a
// command ends it. Events keep the order of the script, which the indexes below rely on.
TEST(InputScriptTest, ParsesEveryCommand) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(s.Parse("# a walk\n"
                      "0.5 key down W\n"
                      "\n"
                      "f3 key tap Space   # jump\n"
                      "1 mouse move 40 -10\n"
                      "1 mouse down left\n"
                      "1.25 mouse tap right\n"
                      "2 wheel -1\n"
                      "2 tap Jump  Button  # the big one\n"
                      "3 quit\n",
                      error))
      << error;
  ASSERT_EQ(s.events().size(), 8u);
  EXPECT_EQ(s.events()[0].op, InputScript::Op::KeyDown);
  EXPECT_EQ(s.events()[0].key, Key::W);
  // For a time written as fN, at holds the frame number instead of seconds.
  EXPECT_TRUE(s.events()[1].byFrame);
  EXPECT_EQ(s.events()[1].at, 3);
  EXPECT_EQ(s.events()[2].x, 40);
  EXPECT_EQ(s.events()[2].y, -10);
  EXPECT_EQ(s.events()[4].button, engine::MouseButton::Right);
  // A wheel event has one amount, kept in x.
  EXPECT_EQ(s.events()[5].x, -1);
  // A control name may hold several words; the run of two spaces in the script comes out as one.
  EXPECT_EQ(s.events()[6].control, "Jump Button");
  EXPECT_EQ(s.events()[7].op, InputScript::Op::Quit);
}

TEST(InputScriptTest, RejectsBadLinesWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"soon key down W", "line 1: bad time 'soon' (seconds, or fN for frame N)"},
      {"\n1 key down Banana", "line 2: unknown key 'Banana'"},
      {"1 key press W", "line 1: key takes down, up or tap, not 'press'"},
      {"1 mouse move 4", "line 1: mouse move takes two pixel amounts"},
      {"1 mouse down thumb", "line 1: mouse down takes left, right or middle"},
      {"-1 quit", "line 1: bad time '-1' (seconds, or fN for frame N)"},
      {"f1.5 quit", "line 1: bad frame number 'f1.5'"},
      {"1 jump", "line 1: unknown command 'jump'"},
      {"1", "line 1: a command must follow the time"},
      {"1 wheel lots", "line 1: wheel takes one amount (positive scrolls up)"},
      {"1 tap", "line 1: tap takes a control name"},
      {"1 touch press 1 5 5", "line 1: touch takes down, move or up, not 'press'"},
      {"1 touch down -1 5 5", "line 1: bad finger id '-1' (a whole number from 0)"},
      {"1 touch down 1 5", "line 1: touch down takes a finger id and X Y (window pixels, or fractions such as 0.5)"},
      {"1 touch move 1 5.5x 5", "line 1: touch move takes a finger id and X Y (window pixels, or fractions such as 0.5)"},
      {"1 touch up 1 5 5", "line 1: touch up takes only the finger id"},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(s.Parse(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(s.events().empty());
  }
}

// Records what the input looked like in each frame's update.
class Probe : public engine::Behaviour<Probe> {
 public:
  // One entry per Update, empty for a frame without input, so the size counts the frames and an
  // index is a frame number.
  std::vector<std::string> seen;
  void Update() override {
    auto& in = runtime().input();
    std::string s;
    if (in.GetKeyDown(Key::W)) s += "Wdown ";
    if (in.GetKey(Key::W)) s += "W ";
    if (in.GetKeyUp(Key::W)) s += "Wup ";
    if (in.GetKeyDown(Key::Space)) s += "Spacedown ";
    if (in.GetKeyUp(Key::Space)) s += "Spaceup ";
    if (in.GetMouseButtonDown(engine::MouseButton::Left)) s += "Ldown ";
    if (in.GetAxis("Mouse X") != 0) s += "mx ";
    if (in.mouseScrollDelta().y > 0) s += "wheel ";
    seen.push_back(s);
  }
};

// With a step of 0.05 s, frame 2 is also the time 0.1, so the f2 line and the 0.1 lines land in
// the same update. A tap goes down in one frame and up in the next: Space is pressed in frame 2
// and released in frame 3. The unknown control at 0.2 is only logged, and the quit after it still
// runs.
TEST(InputScriptTest, PlaysIntoTheFramesAndQuits) {
  testing_support::TempDir dir;
  std::string path = dir.path() + "/walk.txt";
  // The unnamed stream closes at the end of this statement, so the script is fully written before
  // the app reads it.
  std::ofstream(path) << "0.05 key down W\n0.1 key up W\nf2 key tap Space\n0.1 mouse tap left\n"
                         "0.1 mouse move 5 0\n0.1 wheel 1\n0.2 tap Nothing\n0.2 quit\n";
  engine::AppOptions options;
  options.script = path;
  engine::LogCapture log;
  testing_support::TestApp app({{"probe", [](engine::Scene& s) { s.CreateObject("p").AddComponent<Probe>(); }}},
                               options);
  // Eight frames are an upper bound: a script that never quits fails the size check below instead
  // of looping forever.
  for (int i = 0; i < 8 && !app.runtime().quitRequested; ++i) app.Frame(0.05f);
  auto& seen = app.scene().FindComponent<Probe>()->seen;
  ASSERT_EQ(seen.size(), 5u);  // frames at 0, 0.05, 0.1, 0.15, 0.2 s
  EXPECT_EQ(seen[0], "");
  EXPECT_EQ(seen[1], "Wdown W ");
  // W is missing here although Wup is present: in the frame of its release a key no longer reads
  // as held.
  EXPECT_EQ(seen[2], "Wup Spacedown Ldown mx wheel ");
  EXPECT_EQ(seen[3], "Spaceup ");
  EXPECT_EQ(seen[4], "");
  EXPECT_TRUE(app.runtime().quitRequested);
  EXPECT_TRUE(app.app->script()->finished());
  EXPECT_EQ(log.Count("Input script: no control named Nothing"), 1);
}

// The decimal point alone decides, separately for x and y: 640 is pixels and 0.25 a fraction,
// while 1.0 is a fraction even though its value is whole. Negative pixels are accepted.
TEST(InputScriptTest, TouchPositionsArePixelsOrFractionsWithADecimalPoint) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(s.Parse("0 touch down 3 640 0.25\n0 touch move 3 1.0 -20\n0 touch up 3\n", error)) << error;
  ASSERT_EQ(s.events().size(), 3u);
  EXPECT_EQ(s.events()[0].touchId, 3);
  EXPECT_FALSE(s.events()[0].xFraction);
  EXPECT_TRUE(s.events()[0].yFraction);
  EXPECT_TRUE(s.events()[1].xFraction);
  EXPECT_FALSE(s.events()[1].yFraction);
  EXPECT_EQ(s.events()[1].y, -20);
  EXPECT_EQ(s.events()[2].op, InputScript::Op::TouchUp);
}

// A button and a stick; the script taps one by name and holds the other.
TEST(InputScriptTest, TouchesAndTapsReachTheNamedControls) {
  testing_support::TempDir dir;
  std::string path = dir.path() + "/touch.txt";
  // The tap and the stick's finger start in the same frame, and each must reach its own control.
  // Frame 3 has no command, so the stick has to keep its value of 1 from frame 2 until the finger
  // lifts in frame 4.
  std::ofstream(path) << "f1 tap Jump\n"
                         "f1 touch down 1 0.25 0.5\n"   // the stick's centre (320, 360)
                         "f2 touch move 1 320 260\n"    // one radius up
                         "f4 touch up 1\n"
                         "f4 tap Nothing\n";
  engine::AppOptions options;
  options.script = path;
  engine::LogCapture log;
  int clicks = 0;
  engine::Joystick* stick = nullptr;
  testing_support::TestApp app({{"ui", [&](engine::Scene& scene) {
                                   auto& canvas = engine::CreateCanvas(scene, "Canvas");
                                   auto& jump = engine::CreateButton(canvas.gameObject(), "Jump", "Jump");
                                   engine::RectOf(jump).Place({1, 0}, {1, 0}, {-10, 10}, {100, 100});
                                   jump.onClick.AddListener([&] { ++clicks; });
                                   stick = &engine::CreateJoystick(canvas.gameObject(), "Stick");
                                   engine::RectOf(*stick).Place({0.25f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
                                 }}},
                               options);
  std::vector<engine::Vec2> values;
  // Frames 0 to 5, one past the last command; values[i] is the stick after frame i.
  for (int i = 0; i < 6; ++i) {
    app.Frame();
    values.push_back(stick->value());
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(values[1], engine::Vec2(0, 0));  // at the centre
  EXPECT_NEAR(values[2].y, 1, 1e-5f);
  EXPECT_NEAR(values[3].y, 1, 1e-5f);
  EXPECT_EQ(values[4], engine::Vec2(0, 0));
  EXPECT_EQ(log.Count("Input script: no control named Nothing"), 1);
}

// Both a missing file and a parse error must make Start return false. The bad script has a valid
// first line, so one good command is not enough to start.
TEST(InputScriptTest, UnreadableOrBadScriptFailsTheStart) {
  testing_support::TempDir dir;
  std::string bad = dir.path() + "/bad.txt";
  std::ofstream(bad) << "1 key down W\n2 dance\n";
  for (std::string path : {dir.path() + "/missing.txt", bad}) {
    engine::AppOptions options;
    options.headless = true;
    options.dataDir = dir.path();
    options.script = path;
    // A new capture for each path, so the count of 1 belongs to this start alone.
    engine::LogCapture log;
    engine::App app(options, {{"empty", [](engine::Scene&) {}}}, std::make_unique<engine::ManualClock>());
    EXPECT_FALSE(app.Start());
    EXPECT_EQ(log.CountContaining("Input script " + path), 1);
  }
}

}  // namespace
