#pragma once
// The banner at the top of the screen. At start it starts the ad SDK and
// creates the banner (transparent background); the banner is shown only by
// bannerapplovine(), which scene controls call.
//
// Each bannerapplovine() runs InitializeBannerAds() again, which re-creates
// the banner; its handlers are subscribed once only, not once per call (so
// an event reaches each handler once however often the banner was shown).
// The banner is destroyed (no longer drawn or loaded) when the controller
// ends with its scene.
// Frame thread only. The handlers change nothing; loads and failures are
// logged (never with the unit), as the full-screen controllers' are.
#include <string>

#include "engine/ads/ad_sdk.h"
#include "engine/scene/component.h"
#include "services/ad_subscriptions.h"

class BannerApplovine : public engine::Behaviour<BannerApplovine> {
 public:
  BannerApplovine();

  // The banner's ad unit (a build setting; "Ad_Unit_ID" until one is set).
  std::string bannerAdUnitId;

  void InitializeBannerAds();
  // For scene controls: shows the banner, then InitializeBannerAds().
  void bannerapplovine();

  void Start() override;
  void OnDestroy() override;

 private:
  static void OnSdkInitialized(const engine::AdSdkConfiguration&) {}
  void OnBannerAdLoadedEvent(const std::string&, const engine::AdInfo&);
  void OnBannerAdLoadFailedEvent(const std::string&, const engine::AdErrorInfo&);
  void OnBannerAdClickedEvent(const std::string&, const engine::AdInfo&) {}
  void OnBannerAdRevenuePaidEvent(const std::string&, const engine::AdInfo&) {}
  void OnBannerAdExpandedEvent(const std::string&, const engine::AdInfo&) {}
  void OnBannerAdCollapsedEvent(const std::string&, const engine::AdInfo&) {}

  engine::AdSdk* sdk_ = nullptr;  // the app's, taken at start
  AdSubscriptions sdkInitialized_;
  AdSubscriptions subscriptions_;  // the format's handlers, once
};
