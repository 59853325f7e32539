/*
 * Simulates ad loading, display and rewards on the frame clock, using seeded random draws in place
 * of a network. Operations only change slots and append closures to due_; Update advances the
 * clock, finishes loads, applies input to the shown ad or a banner, then raises what has queued.
 * Interstitial and rewarded units share the Slot logic, while a banner wraps a Slot and reloads on
 * a timer. showing_ holds the one full-screen ad, and Draw reads this state without advancing it.
 * Times are compared with now_, which holds the time of the last Update, so nothing progresses
 * unless Update runs.
 */
#include "engine/ads/stand_in_ad_sdk.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/graphics.h"
#include "engine/gfx/texture.h"
#include "engine/input/input.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// The ad "density": reference pixels of a 360-pixel-high phone screen.
float Scale(Vec2 screen) { return std::max(1.0f, std::min(screen.x, screen.y) / 360.0f); }

// The rectangle is x, y, width, height. The left and top edges count as inside, the right and
// bottom do not, so two touching rectangles never both claim a point.
bool Inside(Vec4 r, Vec2 p) { return p.x >= r.x && p.y >= r.y && p.x < r.x + r.z && p.y < r.y + r.w; }

// Where the first finger or mouse button of this frame went down.
std::optional<Vec2> FirstPress(const Input& input) {
  // Moves and lifts are skipped, and two fingers that go down in the same frame count as one tap,
  // the first in the list.
  for (const PointerInput& p : input.pointerEvents())
    if (p.phase == PointerPhase::Down) return p.position;
  return std::nullopt;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Cells of controls.png, left to right: the digits 0-9, the close cross, the "AD" badge.
constexpr int kControlCells = 12;
constexpr int kCloseCell = 10;
constexpr int kBadgeCell = 11;
// The result is an offset and a size in texture units: cell 3 gives x 0.25 and width 1/12, at full
// height.
Vec4 CellUv(int cell) { return {float(cell) / kControlCells, 0, 1.0f / kControlCells, 1}; }

// Takes an int because the Format enum is private to the class. The cases must follow its order:
// Banner 0, Interstitial 1, Rewarded 2.
const char* FormatName(int format) {
  switch (format) {
    case 0: return "BANNER";
    case 1: return "INTER";
    default: return "REWARDED";
  }
}

}  // namespace

// random_ is seeded from the config_ member, not the moved-from parameter, so config_ must stay
// declared before random_ in the class.
StandInAdSdk::StandInAdSdk(StandInAdConfig config) : config_(std::move(config)), random_(config_.seed) {
  // Settings come from a file: keep them in the ranges the behaviour makes sense in.
  auto seconds = [](float& v) { v = std::isfinite(v) ? std::clamp(v, 0.0f, 3600.0f) : 0.0f; };
  // NaN compares false with both bounds and would pass through the clamp unchanged, so it is
  // tested first. An infinite rate also becomes 0 here, not 1.
  config_.fillRate = std::isfinite(config_.fillRate) ? Clamp01(config_.fillRate) : 0.0f;
  config_.displayFailRate = std::isfinite(config_.displayFailRate) ? Clamp01(config_.displayFailRate) : 0.0f;
  for (float* v : {&config_.initSeconds, &config_.minLoadSeconds, &config_.maxLoadSeconds, &config_.closeAfterSeconds,
                   &config_.rewardSeconds, &config_.bannerRefreshSeconds, &config_.bannerRetrySeconds})
    seconds(*v);
  // Runs after both values are clamped. A minimum of 2 with a maximum of 1 becomes 2 and 2, a
  // fixed latency, where StartLoad would otherwise scale a negative span.
  config_.maxLoadSeconds = std::max(config_.maxLoadSeconds, config_.minLoadSeconds);
}

StandInAdSdk::~StandInAdSdk() = default;

// Keeps the top 24 of the generator's 32 bits, which a float holds exactly, and divides by 2^24.
// The largest result is 16777215/16777216, below 1, so a "draw < rate" test always passes at rate
// 1 and never at rate 0.
float StandInAdSdk::Draw01() { return float(random_() >> 8) * (1.0f / 16777216.0f); }

// Only whether a key was given is remembered; the key itself is not stored.
void StandInAdSdk::SetSdkKey(const std::string& key) { keySet_ = !key.empty(); }

void StandInAdSdk::InitializeSdk() {
  // A repeated call must not move initDoneAt_, which loads already started have used for their own
  // finish time.
  if (initStarted_) return;
  initStarted_ = true;
  // now_ is 0 until the first Update, so a call made before it is timed from 0.
  initDoneAt_ = now_ + config_.initSeconds;
  // A real SDK refuses to start without its key; the stand-in needs none, but
  // says so once, so a build that forgot the setting is noticed.
  if (!keySet_) LogInfo("Ad SDK: no SDK key is set; serving stand-in ads");
}

void StandInAdSdk::StartLoad(Slot& slot) {
  slot.loading = true;
  slot.ready = false;
  // With the default 0.5 and 1.5 seconds, a draw of 0.25 gives a latency of 0.75 seconds.
  float latency = config_.minLoadSeconds + (config_.maxLoadSeconds - config_.minLoadSeconds) * Draw01();
  // Loads asked for before initialisation completes wait for it, as with a real SDK.
  slot.doneAt = std::max(now_, initStarted_ ? initDoneAt_ : now_) + latency;
  ++loadsStarted_;
}

void StandInAdSdk::Load(std::map<std::string, Slot>& slots, const std::string& unit) {
  // Creates the slot the first time a unit is asked for; it then stays in the map and is reused by
  // later loads.
  Slot& slot = slots[unit];
  // An ignored call queues no event: the caller hears of the load already running, or already has
  // an ad to show.
  if (slot.loading || slot.ready) return;  // one ad per unit at a time
  StartLoad(slot);
}

AdInfo StandInAdSdk::Info(Format format, const std::string& unit, int creative) const {
  // revenue keeps its default of 0, which AdInfo defines as unknown.
  AdInfo info;
  info.adUnitIdentifier = unit;
  info.adFormat = FormatName(int(format));
  info.networkName = "Stand-in";
  info.creativeIdentifier = std::string("stand-in-") + FormatName(int(format)) + "-" + std::to_string(creative);
  return info;
}

void StandInAdSdk::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  BannerSlot& b = banners_[adUnitId];
  b.position = position;
  // Creating an existing banner again updates its position and starts a fresh load unless one is
  // running. Its shown flag, background and current creative are kept.
  if (!b.load.loading) StartLoad(b.load);
}

void StandInAdSdk::SetBannerBackgroundColor(const std::string& adUnitId, Vec4 color) {
  banners_[adUnitId].background = {Clamp01(color.x), Clamp01(color.y), Clamp01(color.z), Clamp01(color.w)};
}

void StandInAdSdk::ShowBanner(const std::string& adUnitId) {
  auto it = banners_.find(adUnitId);
  if (it == banners_.end()) return;  // a real SDK ignores units never created
  it->second.shown = true;
}

void StandInAdSdk::HideBanner(const std::string& adUnitId) {
  auto it = banners_.find(adUnitId);
  if (it != banners_.end()) it->second.shown = false;
}

void StandInAdSdk::DestroyBanner(const std::string& adUnitId) { banners_.erase(adUnitId); }

void StandInAdSdk::LoadInterstitial(const std::string& adUnitId) { Load(interstitials_, adUnitId); }

bool StandInAdSdk::IsInterstitialReady(const std::string& adUnitId) const { return IsReady(interstitials_, adUnitId); }

void StandInAdSdk::ShowInterstitial(const std::string& adUnitId, const std::string&, const std::string&) {
  Show(Format::Interstitial, interstitials_, adUnitId);
}

void StandInAdSdk::LoadRewardedAd(const std::string& adUnitId) { Load(rewarded_, adUnitId); }

bool StandInAdSdk::IsRewardedAdReady(const std::string& adUnitId) const { return IsReady(rewarded_, adUnitId); }

void StandInAdSdk::ShowRewardedAd(const std::string& adUnitId, const std::string&, const std::string&) {
  Show(Format::Rewarded, rewarded_, adUnitId);
}

void StandInAdSdk::Show(Format format, std::map<std::string, Slot>& slots, const std::string& unit) {
  auto& events = format == Format::Interstitial ? Interstitial.OnAdDisplayFailedEvent : Rewarded.OnAdDisplayFailedEvent;
  // Looks before indexing, so showing a unit that was never loaded does not add a slot for it.
  Slot* slot = slots.count(unit) ? &slots[unit] : nullptr;
  if (showing_ || !slot || !slot->ready) {
    AdInfo info = Info(format, unit, 0);
    AdErrorInfo error{-23, showing_ ? "Another ad is showing" : "No ad is ready"};
    // The closure refers to the event, a member of the same object that owns due_, but copies the
    // unit, error and info, since the caller's string may be gone by the next Update.
    due_.push_back([&events, unit, error, info] { events.Raise(unit, error, info); });
    return;
  }
  // The ad is used up before the display draw, so a failed display also spends it and the unit has
  // to be loaded again.
  slot->ready = false;
  AdInfo info = Info(format, unit, slot->creative);
  if (Draw01() < config_.displayFailRate) {
    AdErrorInfo error{-4205, "The ad could not be displayed"};
    due_.push_back([&events, unit, error, info] { events.Raise(unit, error, info); });
    return;
  }
  // Set at once, so fullScreenAdShowing() is true and a second show is refused even before the
  // displayed event has been raised.
  showing_ = Showing{format, unit, now_, slot->creative};
  auto& displayed = format == Format::Interstitial ? Interstitial.OnAdDisplayedEvent : Rewarded.OnAdDisplayedEvent;
  auto& revenue = format == Format::Interstitial ? Interstitial.OnAdRevenuePaidEvent : Rewarded.OnAdRevenuePaidEvent;
  // One entry raises both events, which keeps revenue directly after displayed.
  due_.push_back([&displayed, &revenue, unit, info] {
    displayed.Raise(unit, info);
    revenue.Raise(unit, info);
  });
}

bool StandInAdSdk::IsReady(const std::map<std::string, Slot>& slots, const std::string& unit) {
  auto it = slots.find(unit);
  return it != slots.end() && it->second.ready;
}

void StandInAdSdk::FinishLoads() {
  // Ends a load that is due and returns true if it did, filled or not. Slot state changes here,
  // before the event is raised, so a handler of the loaded event already finds the unit ready. The
  // creative is drawn only when the load fills.
  auto finish = [&](Format format, const std::string& unit, Slot& slot, auto& loaded, auto& failed) {
    if (!slot.loading || now_ < slot.doneAt) return false;
    slot.loading = false;
    bool filled = Draw01() < config_.fillRate;
    if (filled) {
      slot.ready = true;
      slot.creative = int(random_() % kCreatives);
      AdInfo info = Info(format, unit, slot.creative);
      due_.push_back([&loaded, unit, info] { loaded.Raise(unit, info); });
    } else {
      AdErrorInfo error{204, "No fill"};
      due_.push_back([&failed, unit, error] { failed.Raise(unit, error); });
    }
    return true;
  };
  // Maps iterate in key order, so loads due in the same Update take their random draws in a fixed
  // sequence. Changing the order of these loops changes what a given seed produces.
  for (auto& [unit, slot] : interstitials_)
    finish(Format::Interstitial, unit, slot, Interstitial.OnAdLoadedEvent, Interstitial.OnAdLoadFailedEvent);
  for (auto& [unit, slot] : rewarded_)
    finish(Format::Rewarded, unit, slot, Rewarded.OnAdLoadedEvent, Rewarded.OnAdLoadFailedEvent);
  for (auto& [unit, b] : banners_) {
    // A failed refresh leaves filled and shownCreative alone, so the previous creative stays up
    // until a later load fills.
    if (finish(Format::Banner, unit, b.load, Banner.OnAdLoadedEvent, Banner.OnAdLoadFailedEvent)) {
      if (b.load.ready) {
        // A banner's creative is on screen as soon as it has loaded.
        b.filled = true;
        b.shownCreative = b.load.creative;
        // A banner does not hold a ready ad as the other formats do: the creative has moved to
        // shownCreative.
        b.load.ready = false;
        b.nextLoadAt = now_ + config_.bannerRefreshSeconds;
      } else {
        b.nextLoadAt = now_ + config_.bannerRetrySeconds;
      }
    } else if (!b.load.loading && b.nextLoadAt >= 0 && now_ >= b.nextLoadAt) {
      // -1 means no reload is scheduled; the end of the load sets the next time.
      b.nextLoadAt = -1;
      StartLoad(b.load);
    }
  }
}

bool StandInAdSdk::closeButtonShown() const {
  if (!showing_) return false;
  double elapsed = now_ - showing_->startedAt;
  // Tied to the flag rather than the elapsed time, so a rewarded ad cannot be closed before its
  // reward has been queued.
  if (showing_->format == Format::Rewarded) return showing_->rewarded;
  return elapsed >= config_.closeAfterSeconds;
}

int StandInAdSdk::rewardSecondsLeft() const {
  if (!showing_ || showing_->format != Format::Rewarded || showing_->rewarded) return 0;
  // Rounds up: 3.2 seconds into a 5 second countdown shows 2. The floor of 1 matters when
  // rewardSeconds is 0, where the ad is up but the next Update has yet to grant the reward.
  return std::max(1, int(std::ceil(config_.rewardSeconds - (now_ - showing_->startedAt))));
}

bool StandInAdSdk::bannerVisible(const std::string& adUnitId) const {
  auto it = banners_.find(adUnitId);
  return it != banners_.end() && it->second.shown && it->second.filled;
}

void StandInAdSdk::HandleShownAd(Input& input, Vec2 screen) {
  Showing& s = *showing_;
  bool rewarded = s.format == Format::Rewarded;
  // Copied because close() resets showing_, after which s no longer refers to a live object.
  std::string unit = s.unit;
  AdInfo info = Info(s.format, unit, s.creative);
  // Comes before the close handling: if the countdown ends in the same frame as a back key press,
  // the reward is queued ahead of the hidden event. The flag makes it a single reward per showing.
  if (rewarded && !s.rewarded && now_ - s.startedAt >= config_.rewardSeconds) {
    s.rewarded = true;
    AdReward reward{"reward", 1};
    due_.push_back([this, unit, reward, info] { Rewarded.OnAdReceivedRewardEvent.Raise(unit, reward, info); });
  }
  auto close = [&] {
    auto& hidden = rewarded ? Rewarded.OnAdHiddenEvent : Interstitial.OnAdHiddenEvent;
    due_.push_back([&hidden, unit, info] { hidden.Raise(unit, info); });
    showing_.reset();
  };
  if (closeButtonShown() && input.GetKeyDown(Key::Escape)) {
    // The back key does what the close button does, once it is there.
    close();
  } else if (std::optional<Vec2> tap = FirstPress(input)) {
    Vec2 p = *tap;
    if (closeButtonShown() && Inside(CloseButtonRect(screen), p)) {
      close();
    } else {
      auto& clicked = rewarded ? Rewarded.OnAdClickedEvent : Interstitial.OnAdClickedEvent;
      due_.push_back([&clicked, unit, info] { clicked.Raise(unit, info); });
    }
  }
  // The ad's own screen is on top: nothing of this frame's input reaches the
  // game, except that fingers and keys lifted now let go of what they held.
  input.CoverFrame();
}

void StandInAdSdk::Update(double realSeconds, Input& input, Vec2 screenSize) {
  // Set before anything else, since the steps below and any operation called by a handler measure
  // time from it.
  now_ = realSeconds;
  // Queued ahead of FinishLoads, so the initialised event comes before those of loads that end in
  // the same Update.
  if (initStarted_ && !initialized_ && now_ >= initDoneAt_) {
    initialized_ = true;
    due_.push_back([this] { OnSdkInitializedEvent.Raise(AdSdkConfiguration{true}); });
  }
  FinishLoads();
  // Banners are tested only when no full-screen ad was up, so the tap that closes an ad cannot
  // also click a banner.
  if (showing_) {
    HandleShownAd(input, screenSize);
  } else if (std::optional<Vec2> tap = FirstPress(input)) {
    for (auto& [unit, b] : banners_) {
      if (!b.shown || !b.filled || !Inside(BannerRect(screenSize), *tap)) continue;
      AdInfo info = Info(Format::Banner, unit, b.shownCreative);
      // A C++17 lambda cannot capture a structured binding by name, and the queued call needs its
      // own string in case a handler destroys the banner.
      std::string u = unit;
      due_.push_back([this, u, info] { Banner.OnAdClickedEvent.Raise(u, info); });
    }
  }
  // Handlers may call into the SDK; what they cause is raised next frame.
  std::vector<std::function<void()>> now;
  // Handlers then append to an emptied due_ and not to the vector being walked, which a push could
  // reallocate.
  now.swap(due_);
  for (auto& raise : now) raise();
}

Vec4 StandInAdSdk::BannerRect(Vec2 screen) {
  // On a 1280x720 window the scale is 2, giving a banner 640 by 100 at x 320. Below 360 pixels the
  // scale stays 1, and the width is cut to the window's if that is narrower than 320.
  float s = Scale(screen);
  float w = std::min(screen.x, 320 * s), h = 50 * s;
  return {std::floor((screen.x - w) / 2), 0, w, h};
}

Vec4 StandInAdSdk::CloseButtonRect(Vec2 screen) {
  float s = Scale(screen);
  float size = 36 * s, margin = 10 * s;
  return {screen.x - size - margin, margin, size, size};
}

void StandInAdSdk::LoadCreatives() {
  // Set first, so the files are tried once and not again on each frame when the folder is unset or
  // incomplete.
  creativesLoaded_ = true;
  if (config_.creativesDir.empty()) return;
  // Each result is appended in order, so the list index equals the creative number.
  auto load = [&](const char* stem, std::vector<std::shared_ptr<Texture>>& out) {
    for (int i = 0; i < kCreatives; ++i) out.push_back(Texture::LoadPng(config_.creativesDir + "/" + stem + std::to_string(i) + ".png"));
  };
  load("banner_", banners_png_);
  load("interstitial_", interstitials_png_);
  load("rewarded_", rewarded_png_);
  controls_png_ = Texture::LoadPng(config_.creativesDir + "/controls.png");
}

std::shared_ptr<Texture> StandInAdSdk::Creative(Format format, int index) const {
  const auto& list = format == Format::Banner ? banners_png_ : format == Format::Interstitial ? interstitials_png_ : rewarded_png_;
  // The lists are empty when no folder is configured; null then makes Draw use a flat colour.
  return index >= 0 && index < int(list.size()) ? list[index] : nullptr;
}

void StandInAdSdk::Draw(Graphics& g, int width, int height) {
  if (!creativesLoaded_) LoadCreatives();
  Vec2 screen{float(width), float(height)};
  const Vec4 whole{0, 0, 1, 1};
  const Vec4 white{1, 1, 1, 1};
  // A flat stand-in when a creative file is missing, so the ad is still seen.
  auto picture = [&](Vec4 rect, const std::shared_ptr<Texture>& t, Vec4 fallback) {
    if (t) g.DrawScreenQuad(rect, t, whole, white);
    else g.DrawScreenQuad(rect, nullptr, whole, fallback);
  };
  auto control = [&](Vec4 rect, int cell) {
    if (controls_png_) g.DrawScreenQuad(rect, controls_png_, CellUv(cell), white);
    else g.DrawScreenQuad(rect, nullptr, whole, {0.1f, 0.1f, 0.1f, 0.8f});
  };

  if (!showing_) {
    for (auto& [unit, b] : banners_) {
      if (!b.shown || !b.filled) continue;
      Vec4 r = BannerRect(screen);
      // r.w is the banner's height here, so this rests it on the bottom edge.
      if (b.position == BannerPosition::BottomCenter) r.y = screen.y - r.w;
      // The strip spans the whole window width behind the banner. The default background has alpha
      // 0 and draws none.
      if (b.background.w > 0) g.DrawScreenQuad({0, r.y, screen.x, r.w}, nullptr, whole, b.background);
      picture(r, Creative(Format::Banner, b.shownCreative), {0.95f, 0.75f, 0.2f, 1});
      break;  // one banner on screen at a time
    }
    return;
  }

  // Full screen: a dark backdrop, the creative fitted inside, then the controls.
  g.DrawScreenQuad({0, 0, screen.x, screen.y}, nullptr, whole, {0.05f, 0.05f, 0.08f, 1});
  auto t = Creative(showing_->format, showing_->creative);
  float aspect = t ? float(t->width()) / float(t->height()) : 16.0f / 9.0f;
  float w = screen.x, h = w / aspect;
  // Fits by width first, then by height if that is too tall. A 16:9 creative on 2400x1080 would be
  // 1350 high, so it becomes 1920 by 1080, centred at x 240.
  if (h > screen.y) {
    h = screen.y;
    w = h * aspect;
  }
  picture({std::floor((screen.x - w) / 2), std::floor((screen.y - h) / 2), w, h}, t, {0.2f, 0.5f, 0.9f, 1});
  float s = Scale(screen);
  control({10 * s, 10 * s, 36 * s, 36 * s}, kBadgeCell);
  Vec4 close = CloseButtonRect(screen);
  if (closeButtonShown()) {
    control(close, kCloseCell);
  } else if (showing_->format == Format::Rewarded) {
    // The countdown: one or two digits where the close button will appear.
    int left = std::min(99, rewardSecondsLeft());
    // A digit's value is also its cell index, so 12 draws cells 1 and 2. Longer countdowns stay at
    // 99 until they drop below it.
    if (left >= 10) {
      control({close.x - close.z * 0.5f, close.y, close.z, close.w}, left / 10);
      control({close.x + close.z * 0.5f, close.y, close.z, close.w}, left % 10);
    } else {
      control(close, left);
    }
  }
}

}  // namespace engine
