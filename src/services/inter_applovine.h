/*
 * Ties the shared full-screen ad controller to interstitials. InterstitialFormat holds no state:
 * its static functions give the template the SDK calls and events to use, while InterApplovine
 * supplies the ad unit and forwards its own method names to the base's Initialize, Load and Show.
 */
#pragma once
// Full-screen interstitial ads: FullScreenAdController for the SDK's
// interstitial format, under the names its scene controls use.
#include "services/full_screen_ad_controller.h"

struct InterstitialFormat {
  static constexpr const char* kName = "Interstitial ad";
  static constexpr const char* kLoadOperation = "LoadInterstitial";
  static constexpr bool kRewarded = false;
  static engine::AdSdk::InterstitialEvents& Events(engine::AdSdk& sdk) { return sdk.Interstitial; }
  static void Load(engine::AdSdk& sdk, const std::string& unit) { sdk.LoadInterstitial(unit); }
  static bool IsReady(const engine::AdSdk& sdk, const std::string& unit) { return sdk.IsInterstitialReady(unit); }
  static void Show(engine::AdSdk& sdk, const std::string& unit) { sdk.ShowInterstitial(unit, "", ""); }
};

class InterApplovine : public FullScreenAdController<InterApplovine, InterstitialFormat> {
 public:
  // Set during construction, so the unit is in place before a caller can reach Initialize, Load or
  // Show.
  InterApplovine() { adUnitId = ServicesConfig::Build().interstitialAdUnit; }

  void InitializeInterstitialAds() { Initialize(); }
  void LoadInterstitial() { Load(); }
  // For scene controls.
  void ShowInterAd() { Show(); }
};
