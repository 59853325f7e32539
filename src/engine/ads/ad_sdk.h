#pragma once
// The advertising mediation SDK as the game sees it: banner, interstitial and
// rewarded formats, addressed by ad unit identifier, and the events each
// raises. One SDK serves the whole app (Runtime::ads()); it outlives scenes,
// so a component that subscribes must unsubscribe when it is destroyed.
//
// Every operation and every event is on the frame thread. Operations never
// raise an event from inside the call: events are raised in the app's input
// phase of a later frame (Update), as a real SDK posts them to the main loop.
//
// The SDK key and unit identifiers are build settings: implementations never
// write them to the log.
//
// Implementations: StandInAdSdk (placeholder ads drawn by the engine, for
// development and tests). A phone build puts a real mediation SDK behind the
// same interface; see config/README.md for how that adapter is laid out.
#include <string>

#include "engine/ads/ad_event.h"
#include "engine/math/vec.h"

namespace engine {

class Graphics;
class Input;

struct AdSdkConfiguration {
  bool isSuccessfullyInitialized = false;
};

struct AdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;      // "BANNER", "INTER", "REWARDED"
  std::string networkName;   // the network that filled it
  std::string creativeIdentifier;
  double revenue = 0;        // in dollars; 0 when unknown
};

struct AdErrorInfo {
  int code = 0;
  std::string message;
};

struct AdReward {
  std::string label;
  int amount = 0;
};

enum class BannerPosition { TopCenter, BottomCenter };

class AdSdk {
 public:
  using UnitEvent = AdEvent<const std::string&, const AdInfo&>;
  using UnitErrorEvent = AdEvent<const std::string&, const AdErrorInfo&>;
  using DisplayErrorEvent = AdEvent<const std::string&, const AdErrorInfo&, const AdInfo&>;
  using RewardEvent = AdEvent<const std::string&, const AdReward&, const AdInfo&>;

  virtual ~AdSdk() = default;

  AdEvent<const AdSdkConfiguration&> OnSdkInitializedEvent;

  struct BannerEvents {
    UnitEvent OnAdLoadedEvent;
    UnitErrorEvent OnAdLoadFailedEvent;
    UnitEvent OnAdClickedEvent;
    UnitEvent OnAdRevenuePaidEvent;
    UnitEvent OnAdExpandedEvent;
    UnitEvent OnAdCollapsedEvent;
  } Banner;

  struct InterstitialEvents {
    UnitEvent OnAdLoadedEvent;
    UnitErrorEvent OnAdLoadFailedEvent;
    UnitEvent OnAdDisplayedEvent;
    DisplayErrorEvent OnAdDisplayFailedEvent;
    UnitEvent OnAdClickedEvent;
    UnitEvent OnAdRevenuePaidEvent;
    UnitEvent OnAdHiddenEvent;
  } Interstitial;

  // A rewarded ad raises everything a full-screen ad does, and the reward.
  struct RewardedEvents : InterstitialEvents {
    RewardEvent OnAdReceivedRewardEvent;
  } Rewarded;

  virtual void SetSdkKey(const std::string& key) = 0;
  // Starts initialisation; OnSdkInitializedEvent follows. Calling it again
  // after it has begun does nothing.
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;

  // Creates (or, for a unit that exists, re-creates) a banner; it loads by
  // itself and refreshes now and then, but is drawn only once shown.
  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  // Colour channels as floats, each clamped to 0..1.
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, Vec4 color) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;
  // Removes the banner: no longer drawn, loaded or refreshed (a unit never
  // created is ignored). Its controller calls it when it ends.
  virtual void DestroyBanner(const std::string& adUnitId) = 0;

  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "",
                                const std::string& customData = "") = 0;

  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "",
                              const std::string& customData = "") = 0;

  // Called by the app once per frame in the input phase: raises the events
  // that are due and lets a shown ad take the pointer. `realSeconds` is time
  // that runs whatever the game's time scale. While a full-screen ad covers
  // the game it takes the frame's input (Input::CoverFrame: lifts still let
  // go of what they held), and the back key closes it once it may be closed.
  virtual void Update(double realSeconds, Input& input, Vec2 screenSize) = 0;
  // Called by the app after everything else is drawn (window pixels).
  virtual void Draw(Graphics& graphics, int width, int height) = 0;
  // True while an interstitial or rewarded ad covers the screen.
  virtual bool fullScreenAdShowing() const = 0;
};

}  // namespace engine
