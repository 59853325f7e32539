// BannerApplovine, InterApplovine and RewardApplovine against a recording SDK
// (exact timing of every request) and against the stand-in SDK.
#include <gtest/gtest.h>

#include "engine/ads/stand_in_ad_sdk.h"
#include "engine/app/runtime.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene.h"
#include "services/ad_retry.h"
#include "services/banner_applovine.h"
#include "services/fake_ad_sdk.h"
#include "services/inter_applovine.h"
#include "services/reward_applovine.h"
#include "test_support.h"

namespace {

using testing_support::TestApp;

constexpr float kFrame = 0.25f;  // exact in binary: times below compare exactly

// Both scenes are built by lambdas that run when the scene is loaded. "ads" puts the three
// controllers on one object with the unit names the tests raise events for; "other" holds no
// controller, so loading it shows what is left once they have ended.
std::vector<engine::SceneEntry> AdScene() {
  return {{"ads", [](engine::Scene& s) {
             auto& o = s.CreateObject("Ads");
             o.AddComponent<BannerApplovine>().bannerAdUnitId = "banner-unit";
             o.AddComponent<InterApplovine>().adUnitId = "inter-unit";
             o.AddComponent<RewardApplovine>().adUnitId = "rewarded-unit";
           }},
          {"other", [](engine::Scene& s) { s.CreateObject("Nothing"); }}};
}

// Each test starts with its own app, already one frame in, so the start-up requests are in the
// record before the test body runs. Tests therefore compare with counts taken beforehand or allow
// for those first requests.
class AdControllers : public ::testing::Test {
 protected:
  void SetUp() override {
    auto fake = std::make_unique<FakeAdSdk>();
    // The plain pointer is taken before the move below hands ownership to the runtime; it is good
    // for as long as the app keeps this SDK.
    sdk = fake.get();
    // Real time: the retries wait on it, so a paused game still gets its next ad.
    sdk->now = [this] { return app.runtime().time().unscaledTime(); };
    // The fake has to be in place before the first frame, because the controllers set the key,
    // subscribe and load in their start hooks.
    app.runtime().setAds(std::move(fake));
    app.Frame(kFrame);  // start hooks
    inter = app.scene().FindComponent<InterApplovine>();
    reward = app.scene().FindComponent<RewardApplovine>();
    banner = app.scene().FindComponent<BannerApplovine>();
  }
  // Raises the event on the spot and runs no frame, so the failure carries the same clock time as
  // whatever came just before it.
  void Fail() { sdk->Interstitial.OnAdLoadFailedEvent.Raise("inter-unit", {204, "No fill"}); }
  // Runs frames until the next interstitial load; its time.
  double NextLoad() {
    // Waits for the count to grow rather than for a given time. The limit of 1000 frames is 250 s,
    // well past the longest delay of 64 s; if no load comes, the time of the old one is returned
    // and the gap comes out as 0 instead of the test hanging.
    size_t before = sdk->TimesOf("load inter").size();
    for (int i = 0; i < 1000 && sdk->TimesOf("load inter").size() == before; ++i) app.Frame(kFrame);
    return sdk->TimesOf("load inter").back();
  }

  TestApp app{AdScene()};
  FakeAdSdk* sdk = nullptr;
  InterApplovine* inter = nullptr;
  RewardApplovine* reward = nullptr;
  BannerApplovine* banner = nullptr;
};

TEST_F(AdControllers, StartUpSetsTheKeyInitialisesAndLoadsAtOnce) {
  // Three, because each controller sets the key and initialises the SDK for itself.
  EXPECT_EQ(sdk->Count("key"), 3);
  EXPECT_EQ(sdk->Count("init"), 3);
  EXPECT_EQ(sdk->Count("load inter"), 1);
  EXPECT_EQ(sdk->Count("load rewarded"), 1);
  EXPECT_EQ(sdk->Count("create banner top centre"), 1);
  EXPECT_EQ(sdk->Count("show banner"), 0) << "the banner is created at start, shown only on request";
  // White with alpha 0. The fake starts this field at -1 in every part, so a match also proves
  // that the colour was set.
  EXPECT_EQ(sdk->lastBannerColor, engine::Vec4(255, 255, 255, 0));
  EXPECT_EQ(sdk->OnSdkInitializedEvent.subscriberCount(), 3);
}

// Attempts count from 1 and the delay is 2 to that power: attempt 6 gives 64, and attempt 7 would
// give 128 but is held at 64.
TEST(AdRetry, DelaysDoubleUpTo64Seconds) {
  const float expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
  for (int attempt = 1; attempt <= 8; ++attempt) EXPECT_EQ(AdRetryDelaySeconds(attempt), expected[attempt - 1]);
}

TEST_F(AdControllers, SevenFailedLoadsAreRetriedAfterGrowingDelays) {
  std::vector<double> gaps;
  // No frame has run since the start-up load, so the first gap is exactly the first delay. The
  // same holds in each round, as Fail follows the last load directly.
  double last = sdk->TimesOf("load inter").back();
  for (int i = 0; i < 7; ++i) {
    Fail();
    double next = NextLoad();
    gaps.push_back(next - last);
    last = next;
  }
  EXPECT_EQ(gaps, (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
  // The counter goes on past the point where the delay stops growing: 7 attempts, but still 64 s.
  EXPECT_EQ(inter->retryAttempt, 7);
}

// The fake's clock reads unscaled time, so it can measure the 2 s wait while the time scale is 0.
// A retry timed by game time would never come due here.
TEST_F(AdControllers, RetriesRunWhileThePauseHoldsGameTime) {
  app.runtime().time().setTimeScale(0);
  const double gameTime = app.runtime().time().time();
  double last = sdk->TimesOf("load inter").back();
  Fail();
  EXPECT_EQ(NextLoad() - last, 2.0);
  EXPECT_EQ(app.runtime().time().time(), gameTime) << "game time stood still meanwhile";
  app.runtime().time().setTimeScale(1);
}

// One line for each thing a maintainer wants to follow, none naming a unit
// or the key.
TEST_F(AdControllers, LoadsFailuresShowsClosesAndRewardsAreLoggedWithoutIds) {
  // Capturing starts after SetUp, so the lines of the start-up loads are not in the expected list.
  engine::LogCapture log;
  Fail();
  // Waits out the 2 s retry; its load gives the second expected line.
  NextLoad();
  sdk->Interstitial.OnAdLoadedEvent.Raise("inter-unit", {});
  sdk->Interstitial.OnAdDisplayedEvent.Raise("inter-unit", {});
  sdk->Interstitial.OnAdHiddenEvent.Raise("inter-unit", {});
  // This failure also plans a retry, but no frame runs after it, so the rewarded loads logged
  // below come from the closed ad and the show request alone.
  sdk->Rewarded.OnAdLoadFailedEvent.Raise("rewarded-unit", {-1009, "No connection"});
  sdk->Rewarded.OnAdReceivedRewardEvent.Raise("rewarded-unit", {"reward", 1}, {});
  sdk->Rewarded.OnAdHiddenEvent.Raise("rewarded-unit", {});
  // The fake's rewardedReady is still false, so this gives two lines: none ready, then a new load.
  reward->ShowRewardAd();
  sdk->Banner.OnAdLoadFailedEvent.Raise("banner-unit", {204, "No fill"});
  sdk->Banner.OnAdLoadedEvent.Raise("banner-unit", {});
  const std::vector<std::string> expected = {
      "Interstitial ad: load failed (No fill, code 204); retrying in 2 s",
      "Interstitial ad: loading",
      "Interstitial ad: loaded",
      "Interstitial ad: shown",
      "Interstitial ad: closed",
      "Interstitial ad: loading",
      "Rewarded ad: load failed (No connection, code -1009); retrying in 2 s",
      "Rewarded ad: reward received",
      "Rewarded ad: closed",
      "Rewarded ad: loading",
      "Rewarded ad: none ready to show",
      "Rewarded ad: loading",
      "Banner ad: load failed (No fill, code 204); the SDK tries again by itself",
      "Banner ad: loaded",
  };
  // The whole list is compared, so an extra line or a changed order fails as well.
  EXPECT_EQ(log.Texts(), expected);
  // All three unit names contain "unit", so one search covers them.
  EXPECT_EQ(log.CountContaining("unit"), 0);
}

// Three failures would make the next delay 16 s; after a successful load it is 2 s again.
TEST_F(AdControllers, ASuccessfulLoadResetsTheDelay) {
  for (int i = 0; i < 3; ++i) {
    Fail();
    NextLoad();
  }
  EXPECT_EQ(inter->retryAttempt, 3);
  sdk->Interstitial.OnAdLoadedEvent.Raise("inter-unit", {});
  EXPECT_EQ(inter->retryAttempt, 0);
  // This is game time, while the load times come from the unscaled clock. Subtracting one from the
  // other works only because the time scale has been 1 throughout.
  double before = app.runtime().time().time();
  Fail();
  EXPECT_EQ(NextLoad() - before, 2.0);
}

TEST_F(AdControllers, ShowWithNothingReadyShowsNothingAndLoads) {
  int loads = sdk->Count("load inter");
  inter->ShowInterAd();
  EXPECT_EQ(sdk->Count("show inter"), 0);
  EXPECT_EQ(sdk->Count("load inter"), loads + 1);

  // Set by hand in place of a finished load; the fake clears it again when the ad is shown.
  sdk->interReady = true;
  inter->ShowInterAd();
  EXPECT_EQ(sdk->Count("show inter"), 1);
  EXPECT_EQ(sdk->Count("load inter"), loads + 2) << "a new load after every show request";
}

// No frame runs between the events and the counts, so the loads must be requested inside the
// handlers themselves.
TEST_F(AdControllers, HiddenOrFailedDisplayLoadsTheNextAtOnce) {
  int loads = sdk->Count("load inter");
  sdk->Interstitial.OnAdHiddenEvent.Raise("inter-unit", {});
  EXPECT_EQ(sdk->Count("load inter"), loads + 1);
  sdk->Interstitial.OnAdDisplayFailedEvent.Raise("inter-unit", {-1, "x"}, {});
  EXPECT_EQ(sdk->Count("load inter"), loads + 2);
  int rewardedLoads = sdk->Count("load rewarded");
  sdk->Rewarded.OnAdHiddenEvent.Raise("rewarded-unit", {});
  sdk->Rewarded.OnAdDisplayFailedEvent.Raise("rewarded-unit", {-1, "x"}, {});
  EXPECT_EQ(sdk->Count("load rewarded"), rewardedLoads + 2);
  // A pending retry would show up here as a delayed call still waiting on the controller.
  EXPECT_FALSE(inter->IsInvoking()) << "no delayed retry for these";
}

TEST_F(AdControllers, RewardedRetriesLikeInterstitials) {
  double last = sdk->TimesOf("load rewarded").back();
  std::vector<double> gaps;
  for (int i = 0; i < 3; ++i) {
    // Fail and NextLoad deal with interstitials only, so the same steps are written out here for
    // the rewarded event.
    sdk->Rewarded.OnAdLoadFailedEvent.Raise("rewarded-unit", {204, "No fill"});
    size_t before = sdk->TimesOf("load rewarded").size();
    while (sdk->TimesOf("load rewarded").size() == before) app.Frame(kFrame);
    gaps.push_back(sdk->TimesOf("load rewarded").back() - last);
    last = sdk->TimesOf("load rewarded").back();
  }
  EXPECT_EQ(gaps, (std::vector<double>{2, 4, 8}));
  sdk->Rewarded.OnAdLoadedEvent.Raise("rewarded-unit", {});
  EXPECT_EQ(reward->retryAttempt, 0);
}

// The controllers have subscribed at start already. A show request that subscribed again would
// raise these totals with each round and make one failure count several times, stretching the
// delay.
TEST_F(AdControllers, RepeatedShowRequestsSubscribeOnce) {
  for (int i = 0; i < 4; ++i) {
    inter->ShowInterAd();
    reward->ShowRewardAd();
    banner->bannerapplovine();
  }
  EXPECT_EQ(inter->handlerSubscriptions(), 6);
  EXPECT_EQ(reward->handlerSubscriptions(), 8);
  EXPECT_EQ(sdk->Interstitial.OnAdLoadFailedEvent.subscriberCount(), 1);
  EXPECT_EQ(sdk->Rewarded.OnAdReceivedRewardEvent.subscriberCount(), 1);
  EXPECT_EQ(sdk->Banner.OnAdLoadedEvent.subscriberCount(), 1);
  Fail();
  EXPECT_EQ(inter->retryAttempt, 1) << "one failure counted once";
  EXPECT_EQ(sdk->Count("show banner"), 4);
  // One from start-up and one for each of the four requests.
  EXPECT_EQ(sdk->Count("create banner top centre"), 5) << "each show re-creates the banner";
}

TEST_F(AdControllers, AnEndedSceneLeavesNoHandlersBehind) {
  Fail();  // a retry is pending
  // The scene changes during the next frame, which ends the controllers. From there on the test
  // goes through the SDK only, which belongs to the runtime and outlives the scene.
  app.runtime().scenes().LoadScene("other");
  app.Frame(kFrame);
  EXPECT_EQ(sdk->Interstitial.OnAdLoadFailedEvent.subscriberCount(), 0);
  EXPECT_EQ(sdk->Rewarded.OnAdHiddenEvent.subscriberCount(), 0);
  EXPECT_EQ(sdk->Banner.OnAdClickedEvent.subscriberCount(), 0);
  EXPECT_EQ(sdk->OnSdkInitializedEvent.subscriberCount(), 0);
  int loads = sdk->Count("load inter");
  Fail();
  sdk->Interstitial.OnAdHiddenEvent.Raise("inter-unit", {});
  // 20 frames are 5 s, longer than the 2 s the pending retry had to wait.
  for (int i = 0; i < 20; ++i) app.Frame(kFrame);
  EXPECT_EQ(sdk->Count("load inter"), loads) << "the pending retry ended with its controller";
}

// A banner belongs to its scene: once its controller ends, the SDK neither
// draws nor loads it.
TEST(AdControllersWithStandIn, TheBannerStopsWithItsController) {
  TestApp app(AdScene());
  engine::StandInAdConfig config;
  config.fillRate = 0;  // every load fails: the banner retries every 10 s
  config.minLoadSeconds = config.maxLoadSeconds = 0.5f;
  auto standIn = std::make_unique<engine::StandInAdSdk>(config);
  engine::StandInAdSdk& sdk = *standIn;
  app.runtime().setAds(std::move(standIn));
  // 2 s: enough for start-up and for the first load, which takes 0.5 s, to fail.
  app.Frames(8, kFrame);
  ASSERT_EQ(sdk.bannerCount(), 1);
  app.runtime().scenes().LoadScene("other");
  app.Frame(kFrame);
  EXPECT_EQ(sdk.bannerCount(), 0);
  int loads = sdk.loadsStarted();
  // 60 s, in which a banner left behind would have retried about six times. The count covers loads
  // of all kinds, so it also shows that the other two controllers have stopped.
  app.Frames(4 * 60, kFrame);
  EXPECT_EQ(sdk.loadsStarted(), loads) << "a minute later nothing has loaded for it";
}

// The stand-in SDK behind the real controllers: a rewarded ad watched to the
// end, closed, and the game exactly as it was.
TEST(AdControllersWithStandIn, WatchingARewardedAdChangesNothing) {
  TestApp app(AdScene());
  engine::StandInAdConfig config;
  config.fillRate = 1;
  config.minLoadSeconds = config.maxLoadSeconds = 0.5f;
  config.rewardSeconds = 2;
  auto standIn = std::make_unique<engine::StandInAdSdk>(config);
  engine::StandInAdSdk& sdk = *standIn;
  app.runtime().setAds(std::move(standIn));
  // 60 frames of 0.05 s make 3 s, ample for the 0.5 s load. This step is not exact in binary, but
  // nothing here compares exact times.
  app.Frames(60, kFrame / 5);
  auto* reward = app.scene().FindComponent<RewardApplovine>();
  ASSERT_TRUE(sdk.IsRewardedAdReady("rewarded-unit"));
  int granted = 0;
  // A second subscriber beside the controller's own; it takes any arguments because only the
  // number of events matters.
  sdk.Rewarded.OnAdReceivedRewardEvent.Subscribe([&](auto&&...) { ++granted; });
  app.runtime().prefs().SetInt("Probe", 5);
  // Saved before reading, so that the file holds the probe value and the later comparison is
  // between two complete files.
  std::string prefsBefore = [&] {
    app.runtime().prefs().Save();
    return *engine::Files::ReadAll(engine::Files::PersistentDataPath() + "/prefs.json");
  }();
  float scaleBefore = app.runtime().time().timeScale();

  reward->ShowRewardAd();
  app.Frame(kFrame);
  EXPECT_TRUE(sdk.fullScreenAdShowing());
  EXPECT_GT(sdk.rewardSecondsLeft(), 0);
  // 3 s more, past the 2 s the ad has to be watched before the reward comes and the close button
  // shows.
  app.Frames(12, kFrame);
  EXPECT_EQ(granted, 1) << "the reward event came";
  ASSERT_TRUE(sdk.closeButtonShown());
  engine::Vec4 close = engine::StandInAdSdk::CloseButtonRect(app.runtime().input().windowSize());
  // The rectangle is x, y, width, height, so this is the middle of the button. Finger down and
  // finger up go in separate frames to make a full tap.
  app.Frame(kFrame, [&](engine::Input& in) { in.TouchDown(1, {close.x + close.z / 2, close.y + close.w / 2}); });
  app.Frame(kFrame, [&](engine::Input& in) { in.TouchUp(1, {close.x + close.z / 2, close.y + close.w / 2}); });
  EXPECT_FALSE(sdk.fullScreenAdShowing());
  app.Frames(4, kFrame);

  app.runtime().prefs().Save();
  EXPECT_EQ(*engine::Files::ReadAll(engine::Files::PersistentDataPath() + "/prefs.json"), prefsBefore);
  EXPECT_EQ(app.runtime().time().timeScale(), scaleBefore);
  EXPECT_EQ(reward->retryAttempt, 0);
  EXPECT_EQ(app.scene().name(), "ads");
}

}  // namespace
