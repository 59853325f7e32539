#pragma once
// Full-screen interstitial ads. At start it starts the ad SDK and loads an
// interstitial; a failed load is retried after 2, 4, 8, 16, 32, then 64
// seconds (a delayed call of "LoadInterstitial"); a successful one resets the
// count. ShowInterAd() (for scene controls) shows the ad if one is ready and,
// shown or not, loads the next; closing or failing to display one loads the
// next at once.
//
// ShowInterAd() runs InitializeInterstitialAds() again each time; the
// handlers are subscribed on the first run only, so each event is handled
// once. Frame thread only.
#include <cstdint>
#include <string>

#include "engine/ads/ad_sdk.h"
#include "engine/scene/component.h"
#include "services/ad_subscriptions.h"

class InterApplovine : public engine::Behaviour<InterApplovine> {
 public:
  InterApplovine();

  std::string adUnitId;     // a build setting
  int32_t retryAttempt = 0;  // failed loads since the last successful one

  void InitializeInterstitialAds();
  void LoadInterstitial();
  // For scene controls.
  void ShowInterAd();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  int handlerSubscriptions() const { return subscriptions_.count(); }

 private:
  static void OnSdkInitialized(const engine::AdSdkConfiguration&) {}
  void OnInterstitialLoadedEvent(const std::string&, const engine::AdInfo&);
  void OnInterstitialLoadFailedEvent(const std::string&, const engine::AdErrorInfo&);
  void OnInterstitialDisplayedEvent(const std::string&, const engine::AdInfo&) {}
  void OnInterstitialAdFailedToDisplayEvent(const std::string&, const engine::AdErrorInfo&, const engine::AdInfo&);
  void OnInterstitialClickedEvent(const std::string&, const engine::AdInfo&) {}
  void OnInterstitialHiddenEvent(const std::string&, const engine::AdInfo&);

  engine::AdSdk* sdk_ = nullptr;
  AdSubscriptions sdkInitialized_;
  AdSubscriptions subscriptions_;  // the format's handlers, once
};
