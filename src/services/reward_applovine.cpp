/*
 * Drives rewarded ads from SDK events: one ad is requested at start, and later events decide when
 * the next request goes out. A successful load resets the retry count, a failed one schedules a
 * retry by the name registered in Awake, and hiding or a display failure requests another ad at
 * once. These requests go through LoadRewardedAd, which does nothing until Start has set the SDK
 * pointer.
 */
#include "services/reward_applovine.h"

#include "engine/app/runtime.h"
#include "services/ad_retry.h"
#include "services/services_config.h"

using namespace std::placeholders;

RewardApplovine::RewardApplovine()
    : adUnitId(ServicesConfig::Build().rewardedAdUnit) {}

void RewardApplovine::Awake() { DefineOperation("LoadRewardedAd", [this] { LoadRewardedAd(); }); }

void RewardApplovine::Start() {
  sdk_ = &runtime().ads();
  sdkInitialized_.Add(sdk_->OnSdkInitializedEvent, &RewardApplovine::OnSdkInitialized);
  // The key has to be in place before the SDK is initialized.
  sdk_->SetSdkKey(ServicesConfig::Build().adSdkKey);
  sdk_->InitializeSdk();
  InitializeRewardedAds();
}

void RewardApplovine::OnDestroy() {
  sdkInitialized_.Clear();
  // The handlers are bound to a plain this pointer, so an event raised after destruction would
  // call into freed memory.
  subscriptions_.Clear();
}

void RewardApplovine::InitializeRewardedAds() {
  if (!sdk_) return;  // not started yet
  // An empty list marks the first run. Binding again on a later show request would run each
  // handler twice per event, and one failed load would count as two.
  if (subscriptions_.empty()) {
    auto& e = sdk_->Rewarded;
    subscriptions_.Add(e.OnAdLoadedEvent, std::bind(&RewardApplovine::OnRewardedAdLoadedEvent, this, _1, _2));
    subscriptions_.Add(e.OnAdLoadFailedEvent, std::bind(&RewardApplovine::OnRewardedAdLoadFailedEvent, this, _1, _2));
    subscriptions_.Add(e.OnAdDisplayedEvent, std::bind(&RewardApplovine::OnRewardedAdDisplayedEvent, this, _1, _2));
    subscriptions_.Add(e.OnAdClickedEvent, std::bind(&RewardApplovine::OnRewardedAdClickedEvent, this, _1, _2));
    subscriptions_.Add(e.OnAdRevenuePaidEvent, std::bind(&RewardApplovine::OnRewardedAdRevenuePaidEvent, this, _1, _2));
    subscriptions_.Add(e.OnAdHiddenEvent, std::bind(&RewardApplovine::OnRewardedAdHiddenEvent, this, _1, _2));
    subscriptions_.Add(e.OnAdDisplayFailedEvent,
                       std::bind(&RewardApplovine::OnRewardedAdFailedToDisplayEvent, this, _1, _2, _3));
    subscriptions_.Add(e.OnAdReceivedRewardEvent,
                       std::bind(&RewardApplovine::OnRewardedAdReceivedRewardEvent, this, _1, _2, _3));
  }
  LoadRewardedAd();
}

void RewardApplovine::LoadRewardedAd() {
  if (sdk_) sdk_->LoadRewardedAd(adUnitId);
}

void RewardApplovine::ShowRewardAd() {
  if (!sdk_) return;
  if (sdk_->IsRewardedAdReady(adUnitId)) sdk_->ShowRewardedAd(adUnitId, "", "");
  InitializeRewardedAds();
}

void RewardApplovine::OnRewardedAdLoadedEvent(const std::string&, const engine::AdInfo&) { retryAttempt = 0; }

void RewardApplovine::OnRewardedAdLoadFailedEvent(const std::string&, const engine::AdErrorInfo&) {
  ++retryAttempt;
  // The third failure in a row passes 3 and waits 8 seconds; a successful load in between would
  // have set the count back to 0.
  Invoke("LoadRewardedAd", AdRetryDelaySeconds(retryAttempt));
}

void RewardApplovine::OnRewardedAdFailedToDisplayEvent(const std::string&, const engine::AdErrorInfo&,
                                                       const engine::AdInfo&) {
  LoadRewardedAd();
}

void RewardApplovine::OnRewardedAdHiddenEvent(const std::string&, const engine::AdInfo&) { LoadRewardedAd(); }
