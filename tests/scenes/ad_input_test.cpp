// A full-screen ad over the paused game, as a player with two fingers meets
// it: what a finger held before the ad lets go when it lifts under the ad,
// the back key closes the ad once its close button shows, and the "watch an
// ad" button says what happens.
#include <gtest/gtest.h>

#include "engine/ads/stand_in_ad_sdk.h"
#include "engine/app/runtime.h"
#include "engine/gfx/graphics.h"
#include "engine/gui/gui_system.h"
#include "engine/time/time.h"
#include "engine/gui/slider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "player/game_pause.h"
#include "scenes/scene_list.h"
#include "services/rewarded_ad_button.h"
#include "test_support.h"

namespace {

using testing_support::TestApp;

class AdOverTheGame : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AppOptions options;
    options.seed = 4242;
    options.world = "ads";
    options.renderDistance = 2;
    ServicesConfig services;
    services.rewardedAdUnit = "rewarded";
    app = std::make_unique<TestApp>(scenes::SceneList(services), options);
    engine::StandInAdConfig ads;
    ads.fillRate = 1;
    ads.minLoadSeconds = ads.maxLoadSeconds = 0.2f;
    ads.rewardSeconds = 2;
    auto sdk = std::make_unique<engine::StandInAdSdk>(ads);
    standIn = sdk.get();
    app->runtime().setAds(std::move(sdk));  // before the game scene starts its controller
    app->Frame();
    for (int i = 0; i < 20000 && (app->scene().name() != scenes::kGameSceneName || Covered()); ++i) app->Frame(0);
    ASSERT_EQ(app->scene().name(), scenes::kGameSceneName);
    pause = app->scene().FindComponent<GamePause>();
    ASSERT_NE(pause, nullptr);
  }
  bool Covered() { return app->runtime().graphics().worldCovered; }
  void Frame(const std::function<void(engine::Input&)>& input = {}) { app->Frame(1.0f / 60, input); }
  engine::Vec2 CenterOf(const std::string& name) {
    engine::Vec2 at(-1);
    EXPECT_TRUE(app->runtime().gui().FindControlCenter(name, at)) << "no control named " << name;
    return at;
  }
  void TapWith(int finger, const std::string& control) {
    engine::Vec2 at = CenterOf(control);
    Frame([&](engine::Input& in) { in.TouchDown(finger, at); });
    Frame([&](engine::Input& in) { in.TouchUp(finger, at); });
  }
  void Pause() {
    TapWith(5, "Pause Button");
    Frame();
    ASSERT_TRUE(pause->paused());
  }
  RewardedAdButton& AdButton() { return *app->scene().FindComponent<RewardedAdButton>(); }

  std::unique_ptr<TestApp> app;
  engine::StandInAdSdk* standIn = nullptr;
  GamePause* pause = nullptr;
};

TEST_F(AdOverTheGame, AFingerLiftedUnderTheAdLetsGoOfItsSlider) {
  Pause();
  for (int i = 0; i < 60 && !standIn->IsRewardedAdReady("rewarded"); ++i) Frame();
  ASSERT_TRUE(standIn->IsRewardedAdReady("rewarded")) << "the load runs on real time while paused";

  auto* slider = app->scene().Find("Walking Speed Slider")->GetComponent<engine::Slider>();
  engine::Vec2 held = CenterOf("Walking Speed Slider");
  Frame([&](engine::Input& in) { in.TouchDown(1, held); });  // finger 1 holds the slider
  const float before = slider->value();

  TapWith(2, "Rewarded Ad Button");  // finger 2 opens the ad
  Frame();
  ASSERT_TRUE(standIn->fullScreenAdShowing());
  // Under the ad, finger 1 slides off to the right and lifts there.
  Frame([&](engine::Input& in) { in.TouchMove(1, {held.x + 300, held.y}); });
  Frame([&](engine::Input& in) { in.TouchUp(1, {held.x + 300, held.y}); });
  for (int i = 0; i < 3 * 60 && !standIn->closeButtonShown(); ++i) Frame();
  ASSERT_TRUE(standIn->closeButtonShown());
  Frame([](engine::Input& in) { in.PressKey(engine::Key::Escape); });  // the back key closes it
  Frame([](engine::Input& in) { in.ReleaseKey(engine::Key::Escape); });
  EXPECT_FALSE(standIn->fullScreenAdShowing());
  EXPECT_TRUE(pause->paused()) << "the back key that closed the ad went no further";
  EXPECT_EQ(slider->value(), before) << "nothing moved the slider under the ad";

  // The same finger's next press is a press: Resume works.
  TapWith(1, "Resume Button");
  Frame();
  EXPECT_FALSE(pause->paused());
  EXPECT_EQ(app->runtime().time().timeScale(), 1);
  EXPECT_EQ(slider->value(), before);
}

TEST_F(AdOverTheGame, TheAdButtonSaysWhetherAnAdIsReadyAndThanksAfterOne) {
  Pause();
  Frame();
  EXPECT_EQ(AdButton().caption(), RewardedAdButton::kNotReady) << "the first load is still on its way";
  TapWith(2, "Rewarded Ad Button");
  EXPECT_EQ(AdButton().caption(), RewardedAdButton::kNoneReady);
  EXPECT_FALSE(standIn->fullScreenAdShowing());
  for (int i = 0; i < 4 * 60; ++i) Frame();  // the notice ends on real time, the pause holding game time
  EXPECT_EQ(AdButton().caption(), RewardedAdButton::kReady);

  TapWith(2, "Rewarded Ad Button");
  Frame();
  ASSERT_TRUE(standIn->fullScreenAdShowing());
  for (int i = 0; i < 3 * 60 && !standIn->closeButtonShown(); ++i) Frame();
  Frame([](engine::Input& in) { in.PressKey(engine::Key::Escape); });
  Frame([](engine::Input& in) { in.ReleaseKey(engine::Key::Escape); });
  Frame();
  ASSERT_FALSE(standIn->fullScreenAdShowing());
  EXPECT_EQ(AdButton().caption(), RewardedAdButton::kThanks);
  EXPECT_TRUE(pause->paused());
}

}  // namespace
