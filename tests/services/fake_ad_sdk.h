/*
 * Requests from the controllers end up in one list, calls, each stamped by the now function at the
 * moment it is made; tests read the list back by name through TimesOf and Count. No ad ever loads
 * here: a load request is only noted, and a test sets interReady or rewardedReady itself to make
 * an ad available. The events are members of the engine::AdSdk base.
 */
#pragma once
// An ad SDK that records what the game asks of it, with the time of each
// request, and raises events only when a test raises them.
#include <functional>
#include <string>
#include <vector>

#include "engine/ads/ad_sdk.h"

class FakeAdSdk final : public engine::AdSdk {
 public:
  struct Call {
    std::string what;  // "key", "init", "create banner", "banner colour", "show banner", "load inter", ...
    std::string unit;
    double at;
  };

  // Reads 0 until a test supplies a clock; one that measures gaps must do so before the requests
  // it wants to time.
  std::function<double()> now = [] { return 0.0; };
  std::vector<Call> calls;
  bool interReady = false;
  bool rewardedReady = false;
  engine::Vec4 lastBannerColor{-1, -1, -1, -1};

  // Times come in the order of the requests, so back() is the latest. Names must match in full:
  // "create banner" does not find "create banner top centre".
  std::vector<double> TimesOf(const std::string& what) const {
    std::vector<double> out;
    for (const Call& c : calls)
      if (c.what == what) out.push_back(c.at);
    return out;
  }
  int Count(const std::string& what) const { return int(TimesOf(what).size()); }

  void SetSdkKey(const std::string& key) override { Add("key", key); }
  void InitializeSdk() override { Add("init", ""); }
  bool IsInitialized() const override { return true; }
  void CreateBanner(const std::string& u, engine::BannerPosition p) override {
    // The position becomes part of the name, so a test can check it by counting.
    Add(p == engine::BannerPosition::TopCenter ? "create banner top centre" : "create banner", u);
  }
  void SetBannerBackgroundColor(const std::string& u, engine::Vec4 c) override {
    lastBannerColor = c;
    Add("banner colour", u);
  }
  void ShowBanner(const std::string& u) override { Add("show banner", u); }
  void HideBanner(const std::string& u) override { Add("hide banner", u); }
  void DestroyBanner(const std::string& u) override { Add("destroy banner", u); }
  void LoadInterstitial(const std::string& u) override { Add("load inter", u); }
  bool IsInterstitialReady(const std::string&) const override { return interReady; }
  void ShowInterstitial(const std::string& u, const std::string&, const std::string&) override {
    // A show uses up the ad, so the next one needs the flag set again.
    interReady = false;
    Add("show inter", u);
  }
  void LoadRewardedAd(const std::string& u) override { Add("load rewarded", u); }
  bool IsRewardedAdReady(const std::string&) const override { return rewardedReady; }
  void ShowRewardedAd(const std::string& u, const std::string&, const std::string&) override {
    rewardedReady = false;
    Add("show rewarded", u);
  }
  void Update(double, engine::Input&, engine::Vec2) override {}
  void Draw(engine::Graphics&, int, int) override {}
  bool fullScreenAdShowing() const override { return false; }

 private:
  void Add(const std::string& what, const std::string& unit) { calls.push_back({what, unit, now()}); }
};
