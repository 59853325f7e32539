#pragma once
// The build settings of the services around the game: where the three remote
// documents are, which store package the rating opens, the ad SDK's key and
// ad units, and how the stand-in ad SDK behaves. They are chosen by whoever
// builds and publishes the game (config/README.md), embedded by the build, and
// read once. The SDK key and the unit identifiers are never logged.
//
// An empty address means "not configured": the component that needs it fails
// with its own log line and the game goes on as if offline.
#include <memory>
#include <string>
#include <string_view>

#include "engine/ads/stand_in_ad_sdk.h"

namespace engine {
class AdSdk;
class JsonRecord;
}  // namespace engine

struct ServicesConfig {
  std::string sceneSwitchUrl;  // document with "sendtraffic"
  std::string rateSwitchUrl;   // document with "rate"
  std::string promotionUrl;    // document with "buttonImageURL" and "buttonLink"
  std::string storePackage;    // the app the rating panel sends to the store
  std::string adSdkKey;
  std::string bannerAdUnit = "Ad_Unit_ID";
  std::string interstitialAdUnit;
  std::string rewardedAdUnit;
  // Play between two interstitials at least (and before the first).
  float interstitialMinutes = 3;
  engine::StandInAdConfig standIn;

  // Reads a settings file; members it lacks keep their defaults. False (with
  // `error`) when the text is not a JSON object.
  static bool Parse(std::string_view json, ServicesConfig& out, std::string& error);
  // The settings of a file, or the defaults with a log line (that never
  // quotes the file) when it is damaged.
  static ServicesConfig Read(std::string_view json);
  // This build's settings, parsed on first use (a damaged embedded file is
  // logged once and gives the defaults).
  static const ServicesConfig& Build();
  // The embedded settings file (made by the build).
  static std::string_view EmbeddedJson();

  // The ad SDK these settings ask for: the stand-in, drawing the creatives of
  // assets/ads. A phone build would return its real SDK adapter here.
  std::unique_ptr<engine::AdSdk> MakeAdSdk() const;

  void Map(engine::JsonRecord& r);
};
