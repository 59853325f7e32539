#pragma once
// Rewarded ads, like InterApplovine: started and loaded at start, failed
// loads retried after 2, 4, ... 64 seconds (a delayed call of
// "LoadRewardedAd"), the next one loaded after every show request, close or
// display failure. Watching one to the end grants nothing: the reward
// handler does nothing.
//
// ShowRewardAd() runs InitializeRewardedAds() again each time; the handlers
// are subscribed on the first run only. Frame thread only.
#include <cstdint>
#include <string>

#include "engine/ads/ad_sdk.h"
#include "engine/scene/component.h"
#include "services/ad_subscriptions.h"

class RewardApplovine : public engine::Behaviour<RewardApplovine> {
 public:
  RewardApplovine();

  std::string adUnitId;     // a build setting
  int32_t retryAttempt = 0;

  void InitializeRewardedAds();
  void LoadRewardedAd();
  // For scene controls.
  void ShowRewardAd();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  int handlerSubscriptions() const { return subscriptions_.count(); }

 private:
  static void OnSdkInitialized(const engine::AdSdkConfiguration&) {}
  void OnRewardedAdLoadedEvent(const std::string&, const engine::AdInfo&);
  void OnRewardedAdLoadFailedEvent(const std::string&, const engine::AdErrorInfo&);
  void OnRewardedAdDisplayedEvent(const std::string&, const engine::AdInfo&) {}
  void OnRewardedAdClickedEvent(const std::string&, const engine::AdInfo&) {}
  void OnRewardedAdRevenuePaidEvent(const std::string&, const engine::AdInfo&) {}
  void OnRewardedAdHiddenEvent(const std::string&, const engine::AdInfo&);
  void OnRewardedAdFailedToDisplayEvent(const std::string&, const engine::AdErrorInfo&, const engine::AdInfo&);
  void OnRewardedAdReceivedRewardEvent(const std::string&, const engine::AdReward&, const engine::AdInfo&) {}

  engine::AdSdk* sdk_ = nullptr;
  AdSubscriptions sdkInitialized_;
  AdSubscriptions subscriptions_;  // the format's handlers, once
};
