/*
 * Keeps an interstitial ad on its way by reacting to the SDK's events. Start connects the SDK and
 * requests the first ad; after that a load result resets the retry count or schedules another try,
 * and a close or display failure requests a new ad. Awake registers the operation name that the
 * delayed retry calls. The SDK pointer is null until Start, so earlier calls to load or show do
 * nothing.
 */
#include "services/inter_applovine.h"

#include "engine/app/runtime.h"
#include "services/ad_retry.h"
#include "services/services_config.h"

using namespace std::placeholders;

InterApplovine::InterApplovine()
    : adUnitId(ServicesConfig::Build().interstitialAdUnit) {}

void InterApplovine::Awake() { DefineOperation("LoadInterstitial", [this] { LoadInterstitial(); }); }

void InterApplovine::Start() {
  sdk_ = &runtime().ads();
  // Subscribed before InitializeSdk, so the event cannot be raised unheard.
  sdkInitialized_.Add(sdk_->OnSdkInitializedEvent, &InterApplovine::OnSdkInitialized);
  sdk_->SetSdkKey(ServicesConfig::Build().adSdkKey);
  sdk_->InitializeSdk();
  InitializeInterstitialAds();
}

void InterApplovine::OnDestroy() {
  sdkInitialized_.Clear();
  // The bound handlers hold a plain this pointer, so they must be gone before the component is.
  subscriptions_.Clear();
}

void InterApplovine::InitializeInterstitialAds() {
  if (!sdk_) return;  // not started yet
  if (subscriptions_.empty()) {
    auto& e = sdk_->Interstitial;
    subscriptions_.Add(e.OnAdLoadedEvent, std::bind(&InterApplovine::OnInterstitialLoadedEvent, this, _1, _2));
    subscriptions_.Add(e.OnAdLoadFailedEvent, std::bind(&InterApplovine::OnInterstitialLoadFailedEvent, this, _1, _2));
    subscriptions_.Add(e.OnAdDisplayedEvent, std::bind(&InterApplovine::OnInterstitialDisplayedEvent, this, _1, _2));
    subscriptions_.Add(e.OnAdClickedEvent, std::bind(&InterApplovine::OnInterstitialClickedEvent, this, _1, _2));
    subscriptions_.Add(e.OnAdHiddenEvent, std::bind(&InterApplovine::OnInterstitialHiddenEvent, this, _1, _2));
    subscriptions_.Add(e.OnAdDisplayFailedEvent,
                       std::bind(&InterApplovine::OnInterstitialAdFailedToDisplayEvent, this, _1, _2, _3));
  }
  LoadInterstitial();
}

void InterApplovine::LoadInterstitial() {
  if (sdk_) sdk_->LoadInterstitial(adUnitId);
}

void InterApplovine::ShowInterAd() {
  if (!sdk_) return;
  if (sdk_->IsInterstitialReady(adUnitId)) sdk_->ShowInterstitial(adUnitId, "", "");
  // The handlers are already bound by now, so this amounts to a new LoadInterstitial.
  InitializeInterstitialAds();
}

void InterApplovine::OnInterstitialLoadedEvent(const std::string&, const engine::AdInfo&) { retryAttempt = 0; }

void InterApplovine::OnInterstitialLoadFailedEvent(const std::string&, const engine::AdErrorInfo&) {
  // Counted before the delay is computed, so the first failure passes 1 and waits 2 seconds.
  ++retryAttempt;
  Invoke("LoadInterstitial", AdRetryDelaySeconds(retryAttempt));
}

void InterApplovine::OnInterstitialAdFailedToDisplayEvent(const std::string&, const engine::AdErrorInfo&,
                                                          const engine::AdInfo&) {
  LoadInterstitial();
}

void InterApplovine::OnInterstitialHiddenEvent(const std::string&, const engine::AdInfo&) { LoadInterstitial(); }
