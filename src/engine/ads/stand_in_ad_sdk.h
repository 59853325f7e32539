#pragma once
// A stand-in for a mediation SDK that behaves like one, without a network:
// initialisation and loads finish after a latency, loads fill or fail at a
// fill rate, shown ads raise the events a real SDK raises. The draws come from
// one generator seeded by the configuration, so a run (and a test) is exact.
//
// It draws placeholder creatives (PNGs made by tools/adgen) over everything:
// a banner at the top centre, interstitials full screen with a close button
// that appears after a few seconds, rewarded ads with a countdown after which
// the reward is granted and the close button appears; the back key (Escape)
// closes a full-screen ad once its close button shows. While a full-screen ad
// is up it takes the frame's input, as a real SDK's own screen would, except
// lifts: a finger that lifts under the ad lets go of the control it held.
//
// Frame thread only. Never logs the SDK key or unit identifiers.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/ads/ad_sdk.h"

namespace engine {

class Texture;

struct StandInAdConfig {
  uint32_t seed = 1;
  float fillRate = 0.9f;          // share of loads that fill (0..1)
  float displayFailRate = 0;      // share of shows that fail to display (0..1)
  float initSeconds = 0.2f;       // initialisation latency
  float minLoadSeconds = 0.5f;    // a load takes between these two
  float maxLoadSeconds = 1.5f;
  float closeAfterSeconds = 3;    // interstitial: the close button appears after this
  float rewardSeconds = 5;        // rewarded: the countdown before the reward and the close button
  float bannerRefreshSeconds = 30;
  float bannerRetrySeconds = 10;  // a banner whose load failed tries again after this
  std::string creativesDir;       // banner_N.png, interstitial_N.png, rewarded_N.png, controls.png
};

class StandInAdSdk final : public AdSdk {
 public:
  static constexpr int kCreatives = 3;  // of each format

  explicit StandInAdSdk(StandInAdConfig config = {});
  ~StandInAdSdk() override;

  void SetSdkKey(const std::string& key) override;
  void InitializeSdk() override;
  bool IsInitialized() const override { return initialized_; }

  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, Vec4 color) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;
  void DestroyBanner(const std::string& adUnitId) override;

  void LoadInterstitial(const std::string& adUnitId) override;
  bool IsInterstitialReady(const std::string& adUnitId) const override;
  void ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                        const std::string& customData) override;

  void LoadRewardedAd(const std::string& adUnitId) override;
  bool IsRewardedAdReady(const std::string& adUnitId) const override;
  void ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                      const std::string& customData) override;

  void Update(double realSeconds, Input& input, Vec2 screenSize) override;
  void Draw(Graphics& graphics, int width, int height) override;
  bool fullScreenAdShowing() const override { return showing_.has_value(); }

  // Where things are drawn, in window pixels (x, y from the top left, w, h).
  static Vec4 BannerRect(Vec2 screen);
  static Vec4 CloseButtonRect(Vec2 screen);
  // Whether the close button of the shown ad is up.
  bool closeButtonShown() const;
  // Seconds left of a rewarded ad's countdown (0 when none runs).
  int rewardSecondsLeft() const;
  // Loads started so far (every format), for tests.
  int loadsStarted() const { return loadsStarted_; }
  // Banner shown and filled (what Draw would draw).
  bool bannerVisible(const std::string& adUnitId) const;
  // Banners created and not destroyed (each loads and refreshes by itself).
  int bannerCount() const { return int(banners_.size()); }

 private:
  enum class Format { Banner, Interstitial, Rewarded };
  struct Slot {
    bool loading = false;
    double doneAt = 0;
    bool ready = false;
    int creative = 0;
  };
  struct BannerSlot {
    Slot load;
    bool shown = false;
    bool filled = false;  // has a creative to draw
    int shownCreative = 0;
    double nextLoadAt = -1;
    Vec4 background{0, 0, 0, 0};
    BannerPosition position = BannerPosition::TopCenter;
  };
  struct Showing {
    Format format;
    std::string unit;
    double startedAt;
    int creative;
    bool rewarded = false;
  };

  float Draw01();
  void StartLoad(Slot& slot);
  void Load(std::map<std::string, Slot>& slots, const std::string& unit);
  void Show(Format format, std::map<std::string, Slot>& slots, const std::string& unit);
  static bool IsReady(const std::map<std::string, Slot>& slots, const std::string& unit);
  AdInfo Info(Format format, const std::string& unit, int creative) const;
  void FinishLoads();
  void HandleShownAd(Input& input, Vec2 screen);
  void LoadCreatives();
  std::shared_ptr<Texture> Creative(Format format, int index) const;

  StandInAdConfig config_;
  std::mt19937 random_;
  double now_ = 0;
  bool keySet_ = false;
  bool initStarted_ = false;
  bool initialized_ = false;
  double initDoneAt_ = 0;
  int loadsStarted_ = 0;
  std::map<std::string, BannerSlot> banners_;
  std::map<std::string, Slot> interstitials_;
  std::map<std::string, Slot> rewarded_;
  std::optional<Showing> showing_;
  std::vector<std::function<void()>> due_;  // events to raise in the next Update

  bool creativesLoaded_ = false;
  std::vector<std::shared_ptr<Texture>> banners_png_, interstitials_png_, rewarded_png_;
  std::shared_ptr<Texture> controls_png_;
};

}  // namespace engine
