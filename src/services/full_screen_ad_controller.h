#pragma once
// The shape shared by the full-screen ad controllers (InterApplovine,
// RewardApplovine): at start it starts the ad SDK and loads an ad of its
// format; a failed load is retried after 2, 4, 8, 16, 32, then 64 seconds (a
// delayed call of the format's load operation, on real time, so a paused
// game, whose game time stands still, still gets its next ad); a successful
// one resets the count. Show() shows the ad if one is ready and, shown or not,
// loads the next; closing or failing to display one loads the next at once.
//
// Each load, failure (with its retry delay), show, close and reward is one
// log line, for whoever maintains the game; no line names a unit or the key.
//
// Show() runs Initialize() again each time; the handlers are subscribed on
// the first run only, so each event is handled once. Frame thread only.
//
// `Format` names the SDK calls and events of one format:
//   kName ("Interstitial ad"), kLoadOperation, kRewarded,
//   Events(sdk), Load(sdk, unit), IsReady(sdk, unit), Show(sdk, unit).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/ads/ad_sdk.h"
#include "engine/app/runtime.h"
#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "services/ad_retry.h"
#include "services/ad_subscriptions.h"
#include "services/services_config.h"

template <typename Self, typename Format>
class FullScreenAdController : public engine::Behaviour<Self> {
 public:
  std::string adUnitId;      // a build setting
  int32_t retryAttempt = 0;  // failed loads since the last successful one

  // Set in the scene, for what shows the ad: it was closed; its reward came
  // (the game grants nothing for it, so this is only for thanking the player).
  std::function<void()> onClosed;
  std::function<void()> onRewarded;

  bool isReady() const { return sdk_ && Format::IsReady(*sdk_, adUnitId); }
  int handlerSubscriptions() const { return subscriptions_.count(); }

  void Awake() override {
    this->DefineOperation(Format::kLoadOperation, [this] { Load(); });
  }

  void Start() override {
    sdk_ = &this->runtime().ads();
    sdkInitialized_.Add(sdk_->OnSdkInitializedEvent, [](const engine::AdSdkConfiguration&) {});
    sdk_->SetSdkKey(ServicesConfig::Build().adSdkKey);
    sdk_->InitializeSdk();
    Initialize();
  }

  void OnDestroy() override {
    sdkInitialized_.Clear();
    subscriptions_.Clear();
  }

 protected:
  void Initialize() {
    if (!sdk_) return;  // not started yet
    if (subscriptions_.empty()) Subscribe(Format::Events(*sdk_));
    Load();
  }

  void Load() {
    if (!sdk_) return;
    engine::LogInfo("{}: loading", Format::kName);
    Format::Load(*sdk_, adUnitId);
  }

  void Show() {
    if (!sdk_) return;
    if (Format::IsReady(*sdk_, adUnitId)) Format::Show(*sdk_, adUnitId);
    else engine::LogInfo("{}: none ready to show", Format::kName);
    Initialize();
  }

 private:
  using Info = const engine::AdInfo&;
  using Error = const engine::AdErrorInfo&;

  template <typename Events>
  void Subscribe(Events& e) {
    subscriptions_.Add(e.OnAdLoadedEvent, [this](const std::string&, Info) {
      retryAttempt = 0;
      engine::LogInfo("{}: loaded", Format::kName);
    });
    subscriptions_.Add(e.OnAdLoadFailedEvent, [this](const std::string&, Error error) {
      ++retryAttempt;
      float delay = AdRetryDelaySeconds(retryAttempt);
      engine::LogInfo("{}: load failed ({}, code {}); retrying in {} s", Format::kName, error.message, error.code,
                      delay);
      this->InvokeRealtime(Format::kLoadOperation, delay);
    });
    subscriptions_.Add(e.OnAdDisplayedEvent, [](const std::string&, Info) { engine::LogInfo("{}: shown", Format::kName); });
    subscriptions_.Add(e.OnAdClickedEvent, [](const std::string&, Info) {});
    if constexpr (Format::kRewarded) subscriptions_.Add(e.OnAdRevenuePaidEvent, [](const std::string&, Info) {});
    subscriptions_.Add(e.OnAdHiddenEvent, [this](const std::string&, Info) {
      engine::LogInfo("{}: closed", Format::kName);
      Load();
      if (onClosed) onClosed();
    });
    subscriptions_.Add(e.OnAdDisplayFailedEvent, [this](const std::string&, Error error, Info) {
      engine::LogInfo("{}: could not be shown ({}, code {})", Format::kName, error.message, error.code);
      Load();
    });
    if constexpr (Format::kRewarded)
      subscriptions_.Add(e.OnAdReceivedRewardEvent, [this](const std::string&, const engine::AdReward&, Info) {
        engine::LogInfo("{}: reward received", Format::kName);
        if (onRewarded) onRewarded();
      });
  }

  engine::AdSdk* sdk_ = nullptr;  // the app's, taken at start
  AdSubscriptions sdkInitialized_;
  AdSubscriptions subscriptions_;  // the format's handlers, once
};
