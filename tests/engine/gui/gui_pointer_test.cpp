// Pointers and controls, headless: hits, ownership, several fingers at once,
// and the events of buttons, sliders and sticks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gui/gui_factory.h"
#include "engine/gui/gui_system.h"
#include "engine/scene/scene.h"
#include "test_support.h"

namespace {

using engine::Input;
using engine::Vec2;

// 1280x720 at scale 1: a stick bottom left, a button bottom right, a slider
// at the top, a panel in the middle covering a button behind it, and a drag
// area under everything.
struct Controls {
  engine::Joystick* stick = nullptr;
  engine::Button* button = nullptr;
  engine::Button* covered = nullptr;
  engine::Slider* slider = nullptr;
  engine::DragArea* drag = nullptr;
  std::vector<std::string> log;
};

class GuiPointerTest : public testing::Test {
 protected:
  GuiPointerTest()
      : app({{"ui", [this](engine::Scene& scene) {
                engine::Canvas& canvas = engine::CreateCanvas(scene, "Canvas");
                engine::GameObject& root = canvas.gameObject();
                c.drag = &engine::CreateDragArea(root, "Look Area");
                c.stick = &engine::CreateJoystick(root, "Stick");
                engine::RectOf(*c.stick).Place({0, 0}, {0.5f, 0.5f}, {200, 200}, {200, 200});  // centre (200, 520)
                c.stick->deadZone = 0.2f;
                c.button = &engine::CreateButton(root, "Jump", "Jump");
                engine::RectOf(*c.button).Place({1, 0}, {0.5f, 0.5f}, {-150, 150}, {200, 100});  // centre (1130, 570)
                c.slider = &engine::CreateSlider(root, "Speed", 0, 10, 5);
                engine::RectOf(*c.slider).Place({0.5f, 1}, {0.5f, 0.5f}, {0, -50}, {400, 40});  // x 440..840, y 30..70
                c.slider->wholeNumbers = true;
                c.covered = &engine::CreateButton(root, "Covered", "Behind");
                engine::RectOf(*c.covered).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
                auto& panel = engine::CreatePanel(root, "Panel");
                engine::RectOf(panel).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200});
                auto& b = *c.button;
                b.onPointerDown.AddListener([this](const engine::PointerEventData&) { c.log.push_back("down"); });
                b.onPointerUp.AddListener([this](const engine::PointerEventData& e) {
                  c.log.push_back(e.over ? "up over" : "up off");
                });
                b.onPointerEnter.AddListener([this](const engine::PointerEventData&) { c.log.push_back("enter"); });
                b.onPointerExit.AddListener([this](const engine::PointerEventData&) { c.log.push_back("exit"); });
                b.onClick.AddListener([this] { c.log.push_back("click"); });
                c.covered->onClick.AddListener([this] { c.log.push_back("covered click"); });
                c.slider->onValueChanged.AddListener([this](float v) { c.log.push_back("value " + std::to_string(int(v))); });
              }}}) {
    app.Frame();
  }

  void Frame(const std::function<void(Input&)>& input) { app.Frame(1.0f / 60, input); }

  Controls c;
  testing_support::TestApp app;
};

TEST_F(GuiPointerTest, ButtonTapRaisesEnterDownUpClickExitInOrder) {
  Frame([](Input& in) {
    in.TouchDown(1, {1130, 570});
    in.TouchUp(1, {1130, 570});
  });
  EXPECT_EQ(c.log, (std::vector<std::string>{"enter", "down", "up over", "click", "exit"}));
  EXPECT_FALSE(c.button->isPressed());
}

TEST_F(GuiPointerTest, FingerLiftedOverAnotherControlClicksNeither) {
  Frame([](Input& in) { in.TouchDown(1, {1130, 570}); });
  EXPECT_TRUE(c.button->isPressed());
  // Slides onto the stick and lifts there: the button keeps the finger.
  Frame([](Input& in) { in.TouchMove(1, {200, 520}); });
  EXPECT_EQ(c.stick->value(), Vec2(0, 0));
  EXPECT_TRUE(c.button->isPressed());
  Frame([](Input& in) { in.TouchUp(1, {200, 520}); });
  EXPECT_EQ(c.log, (std::vector<std::string>{"enter", "down", "exit", "up off"}));
  EXPECT_FALSE(c.stick->held());
}

TEST_F(GuiPointerTest, StickAndButtonHeldAtOnceByTwoFingers) {
  Frame([](Input& in) {
    in.TouchDown(7, {200, 420});   // straight up, one radius away
    in.TouchDown(8, {1130, 570});  // the button
  });
  EXPECT_NEAR(c.stick->value().x, 0, 1e-6f);
  EXPECT_NEAR(c.stick->value().y, 1, 1e-6f);
  EXPECT_TRUE(c.button->isPressed());
  // The stick's finger moves; the button is not affected.
  Frame([](Input& in) { in.TouchMove(7, {250, 520}); });
  EXPECT_NEAR(c.stick->value().x, 0.5f, 1e-6f);
  EXPECT_NEAR(c.stick->value().y, 0, 1e-6f);
  EXPECT_TRUE(c.button->isPressed());
  Frame([](Input& in) { in.TouchUp(8); });
  EXPECT_EQ(c.log.back(), "exit");
  EXPECT_NE(std::find(c.log.begin(), c.log.end(), "click"), c.log.end());
  EXPECT_NEAR(c.stick->value().x, 0.5f, 1e-6f);
  Frame([](Input& in) { in.TouchUp(7); });
  EXPECT_EQ(c.stick->value(), Vec2(0, 0));
}

TEST_F(GuiPointerTest, FingersTakenAwayByTheSystemLetGoWithoutClicking) {
  Frame([](Input& in) {
    in.TouchDown(7, {200, 420});
    in.TouchDown(8, {1130, 570});
  });
  EXPECT_TRUE(c.stick->held());
  Frame([](Input& in) { in.CancelTouches(); });
  EXPECT_FALSE(c.stick->held());
  EXPECT_EQ(c.stick->value(), Vec2(0, 0));
  EXPECT_FALSE(c.button->isPressed());
  EXPECT_EQ(std::count(c.log.begin(), c.log.end(), "click"), 0);
  EXPECT_EQ(app.runtime().input().touchCount(), 0);
}

TEST_F(GuiPointerTest, StickDeadZoneClampAndAxes) {
  struct Case {
    Vec2 offset;  // screen pixels from the centre, y down
    engine::Joystick::Axes axes;
    Vec2 expected;
  } cases[] = {
      {{10, 0}, engine::Joystick::Axes::Both, {0, 0}},          // inside the dead zone (0.2 of 100)
      {{0, -50}, engine::Joystick::Axes::Both, {0, 0.5f}},      // up is +y
      {{300, 400}, engine::Joystick::Axes::Both, {0.6f, -0.8f}},  // far: unit length
      {{60, -80}, engine::Joystick::Axes::Horizontal, {0.6f, 0}},
      {{60, -80}, engine::Joystick::Axes::Vertical, {0, 0.8f}},
      {{15, -300}, engine::Joystick::Axes::Horizontal, {0, 0}},  // what is left is in the dead zone
  };
  for (const Case& k : cases) {
    Vec2 v = engine::Joystick::ValueFor(k.offset, 100, 0.2f, k.axes);
    EXPECT_NEAR(v.x, k.expected.x, 1e-5f) << k.offset.x << "," << k.offset.y;
    EXPECT_NEAR(v.y, k.expected.y, 1e-5f) << k.offset.x << "," << k.offset.y;
    EXPECT_LE(glm::length(v), 1.0f + 1e-6f);
  }
  // Through the control: a press inside the dead zone reads zero while held.
  Frame([](Input& in) { in.TouchDown(3, {205, 520}); });
  EXPECT_TRUE(c.stick->held());
  EXPECT_EQ(c.stick->value(), Vec2(0, 0));
}

TEST_F(GuiPointerTest, SliderRaisesItsEventOnlyWhenTheValueChanges) {
  Frame([](Input& in) { in.TouchDown(1, {640, 50}); });  // the middle: 5, as it was
  EXPECT_TRUE(c.log.empty());
  Frame([](Input& in) {
    in.TouchMove(1, {800, 50});  // 9
    in.TouchMove(1, {801, 50});  // still 9
    in.TouchMove(1, {2000, 50});  // far right: 10
  });
  EXPECT_EQ(c.log, (std::vector<std::string>{"value 9", "value 10"}));
  EXPECT_EQ(c.slider->value(), 10);
  Frame([](Input& in) { in.TouchUp(1); });
  c.slider->setValue(10);
  c.slider->setValue(std::nanf(""));  // to the minimum
  c.slider->SetValueWithoutNotify(3);
  c.slider->setValue(1e30f);  // clamped
  EXPECT_EQ(c.log, (std::vector<std::string>{"value 9", "value 10", "value 0", "value 10"}));
}

TEST_F(GuiPointerTest, PanelStopsPointersAndTheDragAreaTakesFreeScreen) {
  Frame([](Input& in) {
    in.TouchDown(1, {640, 360});  // the panel over the covered button
    in.TouchUp(1);
  });
  EXPECT_TRUE(c.log.empty());
  EXPECT_EQ(c.drag->pointerCount(), 0);
  Frame([](Input& in) { in.TouchDown(2, {900, 300}); });  // free screen
  EXPECT_EQ(c.drag->pointerCount(), 1);
  EXPECT_TRUE(app.runtime().gui().PointerCaptured(2));
  Frame([](Input& in) { in.TouchMove(2, {930, 290}); });
  EXPECT_EQ(c.drag->delta(), Vec2(30, 10));  // y up
  Frame([](Input&) {});
  EXPECT_EQ(c.drag->delta(), Vec2(0, 0));
  // Hiding the panel uncovers the button behind it.
  app.scene().Find("Panel")->SetActive(false);
  Frame([](Input& in) {
    in.TouchDown(1, {640, 360});
    in.TouchUp(1);
  });
  EXPECT_EQ(c.log, (std::vector<std::string>{"covered click"}));
}

TEST_F(GuiPointerTest, APassingButtonSharesItsPointerWithWhatLiesBehind) {
  c.button->pointerMode = engine::PointerMode::Pass;
  Frame([](Input& in) { in.TouchDown(1, {1130, 570}); });
  EXPECT_TRUE(c.button->isPressed());
  EXPECT_EQ(c.drag->pointerCount(), 1);
  Frame([](Input& in) { in.TouchMove(1, {1100, 570}); });
  EXPECT_EQ(c.drag->delta(), Vec2(-30, 0));
  // Ignored: the press goes straight through to the free screen.
  c.button->pointerMode = engine::PointerMode::Ignore;
  Frame([](Input& in) {
    in.TouchUp(1);
    in.TouchDown(2, {1130, 570});
  });
  EXPECT_FALSE(c.button->isPressed());
  EXPECT_EQ(c.drag->pointerCount(), 1);
}

TEST_F(GuiPointerTest, ElevenFingersAndTouchesOutsideTheWindowAreHarmless) {
  Frame([](Input& in) {
    for (int i = 0; i < 10; ++i) in.TouchDown(100 + i, {900.0f + float(i), 300});
    in.TouchDown(200, {1130, 570});  // the eleventh, on the button: not followed
    in.TouchDown(-5, {1130, 570});   // not a finger id
  });
  EXPECT_EQ(app.runtime().input().touchCount(), 10);
  EXPECT_EQ(c.drag->pointerCount(), 10);
  EXPECT_FALSE(c.button->isPressed());
  Frame([](Input& in) {
    in.TouchUp(200);
    for (int i = 0; i < 10; ++i) in.TouchUp(100 + i);
    in.TouchDown(300, {-50, 5000});  // outside the window: on nothing
  });
  EXPECT_EQ(c.drag->pointerCount(), 0);
  EXPECT_FALSE(app.runtime().gui().PointerCaptured(300));
  EXPECT_TRUE(c.log.empty());
}

TEST_F(GuiPointerTest, AControlHiddenWhileHeldLetsGoAndResets) {
  Frame([](Input& in) { in.TouchDown(1, {290, 520}); });
  EXPECT_NEAR(c.stick->value().x, 0.9f, 1e-6f);
  c.stick->gameObject().SetActive(false);
  EXPECT_EQ(c.stick->value(), Vec2(0, 0));
  Frame([](Input& in) { in.TouchMove(1, {250, 520}); });
  c.stick->gameObject().SetActive(true);
  Frame([](Input& in) { in.TouchMove(1, {290, 520}); });
  EXPECT_EQ(c.stick->value(), Vec2(0, 0));  // the finger was let go
  EXPECT_FALSE(app.runtime().gui().PointerCaptured(1));
}

TEST_F(GuiPointerTest, FreeMouseHoversHighlightsAndClicks) {
  Frame([](Input& in) { in.SetMousePosition({1130, 570}); });
  EXPECT_TRUE(c.button->isHighlighted());
  EXPECT_EQ(c.log, (std::vector<std::string>{"enter"}));
  Frame([](Input& in) { in.PressMouse(engine::MouseButton::Left); });
  EXPECT_TRUE(app.runtime().gui().PressedOnControl(Input::kMousePointer));
  Frame([](Input& in) { in.ReleaseMouse(engine::MouseButton::Left); });
  EXPECT_FALSE(app.runtime().gui().PressedOnControl(Input::kMousePointer));
  EXPECT_EQ(c.log, (std::vector<std::string>{"enter", "down", "up over", "click"}));
  EXPECT_TRUE(c.button->isHighlighted());
  // A captured mouse is not a pointer: it hovers nothing and clicks nothing.
  app.runtime().input().setCursorLockState(engine::CursorLockMode::Locked);
  Frame([](Input&) {});
  EXPECT_FALSE(c.button->isHighlighted());
  Frame([](Input& in) {
    in.PressMouse(engine::MouseButton::Left);
    in.ReleaseMouse(engine::MouseButton::Left);
  });
  EXPECT_EQ(std::count(c.log.begin(), c.log.end(), "click"), 1);
}

}  // namespace

namespace {

TEST_F(GuiPointerTest, ARotationMidDragKeepsTheFingerOnItsStick) {
  Frame([](Input& in) { in.TouchDown(1, {200, 470}); });
  EXPECT_NEAR(c.stick->value().y, 0.5f, 1e-5f);
  // The screen turns to portrait (driven by hand: a headless app lays out on
  // its option size every frame): the stick moves to (200, 1080); the finger
  // still belongs to it and reads against the new centre.
  engine::GuiSystem& gui = app.runtime().gui();
  Input& in = app.runtime().input();
  gui.SetScreen(720, 1280);
  in.BeginFrame();
  in.TouchMove(1, {200, 1030});
  gui.ProcessEvents(in);
  EXPECT_TRUE(c.stick->held());
  EXPECT_NEAR(c.stick->value().y, 0.5f, 1e-5f);
}

}  // namespace
