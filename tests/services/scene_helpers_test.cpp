// The timed and button-driven helpers of the promotion and loading scenes.
#include <gtest/gtest.h>

#include "engine/app/runtime.h"
#include "engine/gui/button.h"
#include "engine/gui/gui_factory.h"
#include "engine/gui/slider.h"
#include "engine/scene/scene.h"
#include "services/akhnanm.h"
#include "services/ayihslider.h"
#include "services/button_activator.h"
#include "services/iwadokhlla.h"
#include "services/slider_controller.h"
#include "services/tdoo.h"
#include "test_support.h"

namespace {

using testing_support::TestApp;

// One eighth is a power of two, so sums of it are exact in a float: 4 frames make 0.5 s, 8 make 1
// s and 16 make 2 s. With a step like 0.1 the checks on the exact frame could miss by one.
constexpr float kFrame = 0.125f;

// Adds two target scenes behind the one under test. Scenes are looked up by name, so "3" is a name
// here and not a position in the list.
std::vector<engine::SceneEntry> With(std::function<void(engine::Scene&)> build) {
  return {{"first", std::move(build)},
          {"3", [](engine::Scene& s) { s.CreateObject("Three"); }},
          {"next", [](engine::Scene& s) { s.CreateObject("Next"); }}};
}

TEST(SceneHelpers, IwadokhllaLoadsItsSceneHalfASecondAfterStart) {
  TestApp app(With([](engine::Scene& s) { s.CreateObject("Loader").AddComponent<Iwadokhlla>().scene = "next"; }));
  app.Frame(kFrame);  // start: game time 0
  app.Frames(3, kFrame);
  EXPECT_EQ(app.scene().name(), "first") << "0.375 s";
  // The fourth timed frame brings the clock to 4 x 0.125 = 0.5 s, and the new scene is in place by
  // the end of that same frame.
  app.Frame(kFrame);
  EXPECT_EQ(app.scene().name(), "next") << "0.5 s";
}

TEST(SceneHelpers, AkhnanmSwapsItsPanelAfterTwoSeconds) {
  TestApp app(With([](engine::Scene& s) {
    auto& content = s.CreateObject("Content");
    content.SetActive(false);
    auto& a = s.CreateObject("Swap").AddComponent<Akhnanm>();
    a.scene = &content;
    a.loadingPanel = &s.CreateObject("Loading Panel");
  }));
  app.Frame(kFrame);
  app.Frames(15, kFrame);  // 1.875 s
  EXPECT_FALSE(app.scene().Find("Content")->activeSelf());
  EXPECT_TRUE(app.scene().Find("Loading Panel")->activeSelf());
  // The sixteenth timed frame reaches exactly 2 s, and both objects must change in it, so that
  // neither both nor none are visible.
  app.Frame(kFrame);
  EXPECT_TRUE(app.scene().Find("Content")->activeSelf());
  EXPECT_FALSE(app.scene().Find("Loading Panel")->activeSelf());
}

TEST(SceneHelpers, ButtonActivatorHidesTheButtonForTheFirstSecond) {
  TestApp app(With([](engine::Scene& s) {
    auto& button = s.CreateObject("Next Button");
    s.CreateObject("Activator").AddComponent<ButtonActivator>().button = &button;
  }));
  auto* button = app.scene().Find("Next Button");
  // The button is active until the first frame runs; hiding it is the activator's work, not the
  // scene's.
  EXPECT_TRUE(button->activeSelf());
  app.Frame(kFrame);
  // Checks at 0 s to 0.75 s, and the last pass leaves the clock at 0.875 s. The frame after the
  // loop makes it 1 s.
  for (int i = 0; i < 7; ++i) {
    EXPECT_FALSE(button->activeSelf()) << "at " << i * kFrame << " s";
    app.Frame(kFrame);
  }
  app.Frame(kFrame);
  EXPECT_TRUE(button->activeSelf()) << "after 1 s";
}

TEST(SceneHelpers, AyihsliderFillsTheBarAtItsSpeedAndStops) {
  TestApp app(With([](engine::Scene& s) {
    auto& canvas = engine::CreateCanvas(s, "Canvas");
    auto& bar = engine::CreateSlider(canvas.gameObject(), "Bar", 0, 1, 0);
    auto& a = s.CreateObject("Bar Driver").AddComponent<ayihslider>();
    a.loading = &bar;
    a.speedloading = 0.5f;
  }));
  auto& a = *app.scene().FindComponent<ayihslider>();
  app.Frame(kFrame);  // the first frame has no duration
  app.Frames(8, kFrame);
  // Eight frames are 1 s, and at a speed of 0.5 per second the bar is half full.
  EXPECT_FLOAT_EQ(a.loading->value(), 0.5f);
  // The result depends on the machine's network, so the test asks the runtime and derives the
  // expected flag from the answer.
  bool online = app.runtime().NetworkReachable();
  EXPECT_EQ(a.isloaded, !online) << "raised in frames without a network";
  // Another 2.5 s would add 1.25 and take the bar to 1.75, well past its maximum of 1.
  app.Frames(20, kFrame);
  EXPECT_EQ(a.loading->value(), 1.0f) << "the slider's range bounds it";
  EXPECT_TRUE(a.isloaded);
  EXPECT_EQ(app.scene().name(), "first") << "a full bar loads nothing";
}

struct PageSlider {
  static void Build(engine::Scene& s) {
    auto& canvas = engine::CreateCanvas(s, "Canvas");
    auto& slider = engine::CreateSlider(canvas.gameObject(), "Pages", 0, 1, 0);
    auto& back = engine::CreateButton(canvas.gameObject(), "Back", "Back");
    // Starts disabled so that the tests can see MoveSlider enable it and GoBack leave it alone.
    back.interactable = false;
    auto& c = s.CreateObject("Pages Controller").AddComponent<SliderController>();
    c.slider = &slider;
    c.backButton = &back;
  }
};

TEST(SceneHelpers, MoveSliderThreeTimesLoadsScene3) {
  TestApp app(With(PageSlider::Build));
  app.Frame();
  auto& c = *app.scene().FindComponent<SliderController>();
  c.MoveSlider();
  // This is the float nearest to one third. The comparison is exact on purpose, since the scene
  // change depends on three such steps arriving at 1.
  EXPECT_EQ(c.currentPosition, 0.33333334f);
  EXPECT_TRUE(c.backButton->interactable);
  c.MoveSlider();
  EXPECT_EQ(c.slider->value(), c.currentPosition);
  // Gives a load requested too early the frame it would need to show; after two steps there must
  // be none.
  app.Frame();
  EXPECT_EQ(app.scene().name(), "first");
  c.MoveSlider();
  EXPECT_EQ(c.currentPosition, 1.0f) << "three steps from 0 reach exactly 1";
  app.Frame();
  EXPECT_EQ(app.scene().name(), "3");
}

TEST(SceneHelpers, GoBackAtTheStartStaysAtTheStart) {
  TestApp app(With(PageSlider::Build));
  app.Frame();
  auto& c = *app.scene().FindComponent<SliderController>();
  // A plain step back from 0 would give minus one third, so both the position and the slider have
  // to be held at 0.
  c.GoBack();
  EXPECT_EQ(c.currentPosition, 0.0f);
  EXPECT_EQ(c.slider->value(), 0.0f);
  EXPECT_FALSE(c.backButton->interactable) << "GoBack leaves the button as it was";
  c.MoveSlider();
  c.GoBack();
  EXPECT_EQ(c.currentPosition, 0.0f);
  EXPECT_TRUE(c.backButton->interactable) << "still as MoveSlider left it";
}

TEST(SceneHelpers, TdooLoadsItsNamedScene) {
  TestApp app(With([](engine::Scene& s) { s.CreateObject("Go").AddComponent<tdoo>().sceneNum = "next"; }));
  app.Frame();
  app.scene().FindComponent<tdoo>()->GoNext();
  // GoNext only asks for the scene; the change happens in the following frame.
  app.Frame();
  EXPECT_EQ(app.scene().name(), "next");
}

}  // namespace
