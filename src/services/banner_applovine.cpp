#include "services/banner_applovine.h"

#include "engine/app/runtime.h"
#include "engine/log/log.h"
#include "services/services_config.h"

using namespace std::placeholders;

BannerApplovine::BannerApplovine()
    : bannerAdUnitId(ServicesConfig::Build().bannerAdUnit) {}

void BannerApplovine::Start() {
  sdk_ = &runtime().ads();
  sdkInitialized_.Add(sdk_->OnSdkInitializedEvent, &BannerApplovine::OnSdkInitialized);
  sdk_->SetSdkKey(ServicesConfig::Build().adSdkKey);
  sdk_->InitializeSdk();
  InitializeBannerAds();
}

void BannerApplovine::OnDestroy() {
  // The banner belongs to the scene that holds its controller: the SDK would
  // keep it on screen over the next scene, and keep loading it, otherwise.
  if (sdk_) sdk_->DestroyBanner(bannerAdUnitId);
  sdkInitialized_.Clear();
  subscriptions_.Clear();
}

void BannerApplovine::InitializeBannerAds() {
  if (!sdk_) return;  // not started yet
  engine::LogInfo("Banner ad: loading");
  sdk_->CreateBanner(bannerAdUnitId, engine::BannerPosition::TopCenter);
  // Channels of 255 clamp to 1: white at zero opacity, a see-through background.
  sdk_->SetBannerBackgroundColor(bannerAdUnitId, engine::Vec4(255, 255, 255, 0));
  if (!subscriptions_.empty()) return;
  auto& e = sdk_->Banner;
  subscriptions_.Add(e.OnAdLoadedEvent, std::bind(&BannerApplovine::OnBannerAdLoadedEvent, this, _1, _2));
  subscriptions_.Add(e.OnAdLoadFailedEvent, std::bind(&BannerApplovine::OnBannerAdLoadFailedEvent, this, _1, _2));
  subscriptions_.Add(e.OnAdClickedEvent, std::bind(&BannerApplovine::OnBannerAdClickedEvent, this, _1, _2));
  subscriptions_.Add(e.OnAdRevenuePaidEvent, std::bind(&BannerApplovine::OnBannerAdRevenuePaidEvent, this, _1, _2));
  subscriptions_.Add(e.OnAdExpandedEvent, std::bind(&BannerApplovine::OnBannerAdExpandedEvent, this, _1, _2));
  subscriptions_.Add(e.OnAdCollapsedEvent, std::bind(&BannerApplovine::OnBannerAdCollapsedEvent, this, _1, _2));
}

void BannerApplovine::bannerapplovine() {
  if (!sdk_) return;
  sdk_->ShowBanner(bannerAdUnitId);
  InitializeBannerAds();
}

void BannerApplovine::OnBannerAdLoadedEvent(const std::string&, const engine::AdInfo&) {
  engine::LogInfo("Banner ad: loaded");
}

void BannerApplovine::OnBannerAdLoadFailedEvent(const std::string&, const engine::AdErrorInfo& error) {
  // The SDK retries a banner by itself.
  engine::LogInfo("Banner ad: load failed ({}, code {}); the SDK tries again by itself", error.message, error.code);
}
