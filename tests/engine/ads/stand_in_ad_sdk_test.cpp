// The stand-in ad SDK on its own: seeded fills and latencies, events only in
// Update, the close button's delay, the rewarded countdown, input taken while a
// full-screen ad shows, and the key never in the log.
#include <gtest/gtest.h>

#include "engine/ads/stand_in_ad_sdk.h"
#include "engine/input/input.h"
#include "engine/log/log.h"

namespace {

// The touch points and the banner rectangle expected below are worked out for this size and have
// to change with it.
constexpr engine::Vec2 kScreen{1280, 720};

// Keeps the names of the SDK's events in the order they arrive. The subscribed handlers hold a
// pointer to this object, so it must not be moved or copied elsewhere once attached.
struct Events {
  std::vector<std::string> seen;
  void Attach(engine::AdSdk& sdk) {
    // The inner lambda takes any arguments and ignores them, so one helper fits events with
    // different signatures.
    auto add = [this](const char* what) { return [this, what](auto&&...) { seen.push_back(what); }; };
    sdk.OnSdkInitializedEvent.Subscribe(add("init"));
    sdk.Interstitial.OnAdLoadedEvent.Subscribe(add("loaded"));
    sdk.Interstitial.OnAdLoadFailedEvent.Subscribe(add("failed"));
    sdk.Interstitial.OnAdDisplayedEvent.Subscribe(add("displayed"));
    sdk.Interstitial.OnAdDisplayFailedEvent.Subscribe(add("display failed"));
    sdk.Interstitial.OnAdClickedEvent.Subscribe(add("clicked"));
    sdk.Interstitial.OnAdHiddenEvent.Subscribe(add("hidden"));
    sdk.Rewarded.OnAdReceivedRewardEvent.Subscribe(add("reward"));
    sdk.Rewarded.OnAdHiddenEvent.Subscribe(add("rewarded hidden"));
  }
};

// Loads one interstitial after another, `n` times; the outcome of each.
std::vector<std::string> Outcomes(engine::StandInAdConfig config, int n) {
  engine::StandInAdSdk sdk(config);
  Events e;
  e.Attach(sdk);
  engine::Input input;
  double t = 0;
  sdk.InitializeSdk();
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    e.seen.clear();
    sdk.LoadInterstitial("u");
    // Steps of 0.01 s, at most 1000 of them, bound the wait to 10 s of SDK time. The first round
    // may see "init" before its load result, so that name does not end the wait.
    for (int f = 0; f < 1000 && (e.seen.empty() || e.seen.back() == "init"); ++f) sdk.Update(t += 0.01, input, kScreen);
    out.push_back(e.seen.back());
    if (out.back() == "loaded") {  // spend it, so the next load is a new one
      sdk.ShowInterstitial("u", "", "");
      // The jump of 10 s lets the close delay pass; the touch 30 pixels in from the top right
      // corner then closes the ad.
      sdk.Update(t += 10, input, kScreen);
      input.TouchDown(1, {1250, 30});
      sdk.Update(t += 0.01, input, kScreen);
      // Starts a new input frame, so that the finger's lift is not in the same frame as its press.
      input.BeginFrame();
      input.TouchUp(1, {1250, 30});
      sdk.Update(t += 0.01, input, kScreen);
    }
  }
  return out;
}

TEST(StandInAdSdk, FillsAsItsSeedAndRateSay) {
  engine::StandInAdConfig config;
  config.fillRate = 0.5f;
  config.seed = 11;
  auto a = Outcomes(config, 40), b = Outcomes(config, 40);
  EXPECT_EQ(a, b) << "the same seed gives the same run";
  int filled = int(std::count(a.begin(), a.end(), "loaded"));
  // Half of 40 loads would be 20; the wide bounds leave room for chance, and the fixed seed keeps
  // the count the same from run to run.
  EXPECT_GT(filled, 10);
  EXPECT_LT(filled, 30);
  config.seed = 12;
  EXPECT_NE(Outcomes(config, 40), a);
  // At the ends of the range the seed no longer matters: 0 fails each load and 1 fills each one.
  config.fillRate = 0;
  EXPECT_EQ(Outcomes(config, 5), std::vector<std::string>(5, "failed"));
  config.fillRate = 1;
  EXPECT_EQ(Outcomes(config, 5), std::vector<std::string>(5, "loaded"));
}

TEST(StandInAdSdk, LoadsTakeTheirLatencyAndEventsComeOnlyFromUpdate) {
  engine::StandInAdConfig config;
  config.fillRate = 1;
  config.initSeconds = 0.5f;
  // An equal minimum and maximum take the chance out of the latency, so the times below are exact.
  config.minLoadSeconds = config.maxLoadSeconds = 1.0f;
  engine::StandInAdSdk sdk(config);
  Events e;
  e.Attach(sdk);
  engine::Input input;
  sdk.Update(0, input, kScreen);
  sdk.InitializeSdk();
  sdk.LoadInterstitial("u");
  sdk.ShowInterstitial("u", "", "");  // nothing ready yet
  EXPECT_TRUE(e.seen.empty()) << "no event from inside a call";
  // The refused show is reported by the next Update, even though initialisation is not due until
  // 0.5.
  sdk.Update(0.4, input, kScreen);
  EXPECT_EQ(e.seen, std::vector<std::string>{"display failed"});
  sdk.Update(0.5, input, kScreen);
  EXPECT_EQ(e.seen.back(), "init");
  // The one second of loading counts from initialisation at 0.5, not from the call at 0, so the ad
  // is due at 1.5 and 1.45 is still too early.
  sdk.Update(1.45, input, kScreen);
  EXPECT_FALSE(sdk.IsInterstitialReady("u")) << "loads asked before initialisation wait for it";
  sdk.Update(1.5, input, kScreen);
  EXPECT_EQ(e.seen.back(), "loaded");
  EXPECT_TRUE(sdk.IsInterstitialReady("u"));
}

TEST(StandInAdSdk, AnInterstitialClosesOnlyAfterItsDelayAndTakesTheInput) {
  engine::StandInAdConfig config;
  config.fillRate = 1;
  config.initSeconds = 0;
  config.minLoadSeconds = config.maxLoadSeconds = 0;
  config.closeAfterSeconds = 3;
  engine::StandInAdSdk sdk(config);
  Events e;
  e.Attach(sdk);
  engine::Input input;
  sdk.InitializeSdk();
  sdk.LoadInterstitial("u");
  sdk.Update(0.1, input, kScreen);
  sdk.ShowInterstitial("u", "", "");
  sdk.Update(0.2, input, kScreen);
  ASSERT_TRUE(sdk.fullScreenAdShowing());
  // Showing the ad uses it up, so a further show needs a new load.
  EXPECT_FALSE(sdk.IsInterstitialReady("u"));
  // Tapping where the button will be shows that the place alone does not close the ad; the delay
  // must have passed too.
  engine::Vec4 close = engine::StandInAdSdk::CloseButtonRect(kScreen);
  engine::Vec2 at{close.x + 5, close.y + 5};

  input.BeginFrame();
  input.TouchDown(1, at);
  input.PressKey(engine::Key::W);
  // Update has to run after the input arrives and before the game reads it, since it is what takes
  // the tap and the key away while the ad shows.
  sdk.Update(1.0, input, kScreen);
  EXPECT_TRUE(sdk.fullScreenAdShowing()) << "no close button yet: the tap is a click on the ad";
  EXPECT_TRUE(input.pointerEvents().empty()) << "the game does not get the tap";
  EXPECT_FALSE(input.GetKeyDown(engine::Key::W));
  EXPECT_FALSE(sdk.closeButtonShown());

  // Lifts the first finger, so that the tap with pointer 2 is a new press made after the button
  // has appeared.
  input.BeginFrame();
  input.TouchUp(1, at);
  sdk.Update(3.2, input, kScreen);
  EXPECT_TRUE(sdk.closeButtonShown());
  input.BeginFrame();
  input.TouchDown(2, at);
  sdk.Update(3.3, input, kScreen);
  EXPECT_FALSE(sdk.fullScreenAdShowing());
  // Events come only from Update, so one more call makes sure the hidden event has been delivered
  // before the list is compared.
  sdk.Update(3.4, input, kScreen);
  // The full order is compared: "clicked" stands there once, so the tap that closes the ad does
  // not count as a click on it.
  EXPECT_EQ(e.seen, (std::vector<std::string>{"init", "loaded", "displayed", "clicked", "hidden"}));
}

TEST(StandInAdSdk, ARewardedAdCountsDownThenRewardsAndCloses) {
  engine::StandInAdConfig config;
  config.fillRate = 1;
  config.initSeconds = 0;
  config.minLoadSeconds = config.maxLoadSeconds = 0;
  config.rewardSeconds = 5;
  engine::StandInAdSdk sdk(config);
  Events e;
  e.Attach(sdk);
  engine::Input input;
  sdk.InitializeSdk();
  sdk.LoadRewardedAd("r");
  sdk.Update(0.1, input, kScreen);
  sdk.ShowRewardedAd("r", "", "");
  sdk.Update(1.0, input, kScreen);
  // The seconds left are rounded up: 0.9 s in, 4.1 s remain and 5 is shown; at 3.4 s in, 1.6 s
  // remain and 2 is shown.
  EXPECT_EQ(sdk.rewardSecondsLeft(), 5);
  sdk.Update(3.5, input, kScreen);  // shown at 0.1: 3.4 s in
  EXPECT_EQ(sdk.rewardSecondsLeft(), 2);
  EXPECT_FALSE(sdk.closeButtonShown());
  sdk.Update(6.0, input, kScreen);
  // The countdown ends at 5.1, so both of these updates fall after it; the second shows that the
  // reward is not given again.
  sdk.Update(6.1, input, kScreen);
  EXPECT_EQ(std::count(e.seen.begin(), e.seen.end(), "reward"), 1);
  EXPECT_TRUE(sdk.closeButtonShown());
}

TEST(StandInAdSdk, TheBannerShowsAtTheTopCentreOnceLoaded) {
  engine::StandInAdConfig config;
  config.fillRate = 1;
  config.initSeconds = 0;
  config.minLoadSeconds = config.maxLoadSeconds = 0.5f;
  engine::StandInAdSdk sdk(config);
  engine::Input input;
  sdk.InitializeSdk();
  sdk.CreateBanner("b", engine::BannerPosition::TopCenter);
  // The banner is asked for before it has loaded. The request is remembered, and the banner
  // appears without another call once the 0.5 s load is over.
  sdk.ShowBanner("b");
  EXPECT_FALSE(sdk.bannerVisible("b"));
  sdk.Update(0.6, input, kScreen);
  EXPECT_TRUE(sdk.bannerVisible("b"));
  // The banner is 640 wide, so its left edge is at (1280 - 640) / 2 = 320.
  EXPECT_EQ(engine::StandInAdSdk::BannerRect(kScreen), engine::Vec4(320, 0, 640, 100));
  sdk.HideBanner("b");
  EXPECT_FALSE(sdk.bannerVisible("b"));
}

TEST(StandInAdSdk, TheKeyAndUnitsNeverReachTheLog) {
  engine::LogCapture log;
  engine::StandInAdConfig config;
  config.fillRate = 0.5f;
  engine::StandInAdSdk sdk(config);
  engine::Input input;
  const std::string key = "SECRETKEY_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ab";
  sdk.SetSdkKey(key);
  sdk.InitializeSdk();
  sdk.LoadInterstitial("0123456789abcdef");
  sdk.CreateBanner("fedcba9876543210", engine::BannerPosition::TopCenter);
  // Runs up to 9.9 s in steps of 0.1 s, so that lines logged by later updates are searched as well
  // as those from the calls above.
  for (int i = 0; i < 100; ++i) sdk.Update(i * 0.1, input, kScreen);
  for (const std::string& line : log.Texts()) {
    // Looking for the first part alone also finds a key that was cut short. The interstitial
    // unit's text occurs inside the key too, so the next search covers a piece from its middle.
    EXPECT_EQ(line.find("SECRETKEY"), std::string::npos) << line;
    EXPECT_EQ(line.find("0123456789abcdef"), std::string::npos) << line;
    EXPECT_EQ(line.find("fedcba9876543210"), std::string::npos) << line;
  }
}

}  // namespace
