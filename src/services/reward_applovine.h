#pragma once
// Rewarded ads: FullScreenAdController for the SDK's rewarded format, under
// the names its scene controls use. Watching one to the end grants nothing in
// the game (the game has no currency); onRewarded lets the control that
// showed it thank the player.
#include "services/full_screen_ad_controller.h"

struct RewardedFormat {
  static constexpr const char* kName = "Rewarded ad";
  static constexpr const char* kLoadOperation = "LoadRewardedAd";
  static constexpr bool kRewarded = true;
  static engine::AdSdk::RewardedEvents& Events(engine::AdSdk& sdk) { return sdk.Rewarded; }
  static void Load(engine::AdSdk& sdk, const std::string& unit) { sdk.LoadRewardedAd(unit); }
  static bool IsReady(const engine::AdSdk& sdk, const std::string& unit) { return sdk.IsRewardedAdReady(unit); }
  static void Show(engine::AdSdk& sdk, const std::string& unit) { sdk.ShowRewardedAd(unit, "", ""); }
};

class RewardApplovine : public FullScreenAdController<RewardApplovine, RewardedFormat> {
 public:
  RewardApplovine() { adUnitId = ServicesConfig::Build().rewardedAdUnit; }

  void InitializeRewardedAds() { Initialize(); }
  void LoadRewardedAd() { Load(); }
  // For scene controls.
  void ShowRewardAd() { Show(); }
};
