// The main menu's services (scene switch, rating, promotion button, ads) and
// the pause menu's rewarded-ad button: which objects, their fields, wiring.
#include "scenes/menu_services.h"

#include <functional>

#include "core/game_manager.h"
#include "engine/files/assets.h"
#include "engine/gfx/texture.h"
#include "engine/gui/button.h"
#include "engine/gui/gui_factory.h"
#include "engine/gui/image.h"
#include "engine/gui/text.h"
#include "engine/scene/scene.h"
#include "services/banner_applovine.h"
#include "services/button_image_loader.h"
#include "services/check_json_value.h"
#include "services/inter_applovine.h"
#include "services/play_time_counter.h"
#include "services/rate_checker.h"
#include "services/rate_system.h"
#include "services/reward_applovine.h"
#include "services/rewarded_ad_button.h"

namespace scenes {
namespace {

using engine::RectOf;

constexpr engine::Vec4 kGold{1.0f, 0.80f, 0.25f, 1};
constexpr engine::Vec4 kDim{0, 0, 0, 0.6f};
constexpr int kStars = 5;

// Runs a call when its scene starts (after the components before it on the
// same object): the scene's way of pressing a control once at start.
class CallAtStart : public engine::Behaviour<CallAtStart> {
 public:
  std::function<void()> call;
  void Start() override {
    if (call) call();
  }
};

// The rating panel: a dimmed screen with a dialog of five star buttons,
// "Submit" and "Not now". Hidden until the rate switch or the "Rate us"
// button shows it.
RateSystem& BuildRatePanel(engine::GameObject& canvas, const ServicesConfig& config, engine::GameObject& rateButton) {
  engine::Image& dim = engine::CreateImage(canvas, "Rate Panel", kDim);
  RectOf(dim).Stretch();
  engine::GameObject& panel = dim.gameObject();
  RateSystem& rate = panel.AddComponent<RateSystem>();
  rate.pakagename = config.storePackage;

  engine::Image& dialog = engine::CreatePanel(panel, "Rate Dialog", {0.10f, 0.12f, 0.16f, 0.97f});
  RectOf(dialog).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {660, 400});
  engine::GameObject& d = dialog.gameObject();
  d.SetActive(false);  // the panel's first child: shown by the panel when it starts
  engine::Text& title = engine::CreateLabel(d, "Rate Title", "Enjoying the game?", 40);
  RectOf(title).Place({0.5f, 1}, {0.5f, 1}, {0, -28}, {600, 56});
  engine::Text& line = engine::CreateLabel(d, "Rate Line", "Tap the stars to rate it", engine::GuiStyle::kSmallestText);
  line.color = {1, 1, 1, 0.75f};
  RectOf(line).Place({0.5f, 1}, {0.5f, 1}, {0, -88}, {600, 40});

  for (int i = 0; i < kStars; ++i) {
    engine::Button& star = engine::CreateButton(d, "Star Button " + std::to_string(i + 1), "\u2606", 64);
    RectOf(star).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {float(i - 2) * 104, 10}, {96, 96});
    star.gameObject().GetComponent<engine::Image>()->color = {1, 1, 1, 0.08f};
    engine::Text& fill = engine::CreateLabel(star.gameObject(), "Star " + std::to_string(i + 1), "\u2605", 64);
    fill.color = kGold;
    RectOf(fill).Stretch();
    rate.Stars.push_back(&fill.gameObject());
    star.onClick.AddListener([&rate, i] { rate.SetStarTo(i); });
  }

  engine::Button& submit = engine::CreateButton(d, "Submit Button", "Submit", 32);
  RectOf(submit).Place({0.5f, 0}, {0, 0}, {12, 28}, {240, 88});  // 7 mm on a small phone
  submit.gameObject().GetComponent<engine::Image>()->color = engine::GuiStyle::kAccent;
  submit.onClick.AddListener([&rate] { rate.Submite(); });
  rate.SubmiteButton = &submit.gameObject();

  engine::Button& later = engine::CreateButton(d, "Not Now Button", "Not now", 32);
  RectOf(later).Place({0.5f, 0}, {1, 0}, {-12, 28}, {240, 88});
  // Closing the panel without a rating: the "Rate us" button comes back.
  later.onClick.AddListener([&panel, &rateButton] {
    panel.SetActive(false);
    rateButton.SetActive(true);
  });
  rate.NextButton = &later.gameObject();

  panel.SetActive(false);
  return rate;
}

}  // namespace

engine::Button& AddPromotionButton(engine::GameObject& parent, const ServicesConfig& config) {
  engine::Button& promotion = engine::CreateButton(parent, "Promotion Button", "", engine::GuiStyle::kSmallestText);
  engine::Image& image = *promotion.gameObject().GetComponent<engine::Image>();
  image.sprite = engine::Sprite{engine::Texture::LoadPng(engine::Assets::Path("ads/promotion.png"))};
  image.type = engine::Image::Type::Simple;
  image.color = {1, 1, 1, 1};  // the picture as it is, not tinted like a plain button
  image.preserveAspect = true;  // a remote picture of any shape keeps it
  ButtonImageLoader& loader = promotion.gameObject().AddComponent<ButtonImageLoader>();
  loader.button = &promotion;
  loader.jsonURL = config.promotionUrl;
  return promotion;
}

void AddMenuServices(engine::Scene& scene, const ServicesConfig& config, engine::GameObject& canvas,
                     engine::GameObject& home, engine::Button* startButton, ServicesLaunch& launch) {
  // The scene switch: "yes" in the document replaces the menu by "send
  // traffic", once a launch: coming back, the player reaches the menu.
  auto& switchObject = scene.CreateObject("Scene Switch");
  auto& sceneSwitch = switchObject.AddComponent<CheckJsonValue>();
  sceneSwitch.jsonUrl = config.sceneSwitchUrl;
  sceneSwitch.redirectedThisLaunch = &launch.sceneSwitchRedirected;

  // Ads: the banner at the top, shown once the menu runs; an interstitial on
  // the first press of the start button, when one is ready and the pacing
  // allows (never on the way into the launch's first world, then at most one
  // per few minutes of play, once the click counter has come round).
  auto& adsObject = scene.CreateObject("Menu Ads");
  BannerApplovine& banner = adsObject.AddComponent<BannerApplovine>();
  banner.bannerAdUnitId = config.bannerAdUnit;
  InterApplovine& inter = adsObject.AddComponent<InterApplovine>();
  inter.adUnitId = config.interstitialAdUnit;
  adsObject.AddComponent<CallAtStart>().call = [&banner] { banner.bannerapplovine(); };
  // Only the first press: it arms the start (the second loads the game), so
  // the ad gives that press something to show without a second ad on the way in.
  InterstitialPacing& pacing = launch.interstitials;
  if (startButton)
    startButton->onClick.AddListener([&inter, &pacing, first = true]() mutable {
      if (!first) return;
      first = false;
      if (!pacing.MayShow()) return;
      if (inter.isReady()) pacing.Shown();
      inter.ShowInterAd();
    });

  // The promotion button, bottom left.
  RectOf(AddPromotionButton(home, config)).Place({0, 0}, {0, 0}, {24, 24}, {220, 124});

  // The rate switch, its "Rate us" button (bottom right) and the panel.
  engine::Button& rateButton = engine::CreateButton(home, "Rate Button", "Rate us", 32);
  RectOf(rateButton).Place({1, 0}, {1, 0}, {-24, 24}, {200, 88});
  rateButton.gameObject().SetActive(false);  // the rate checker shows it
  RateSystem& rate = BuildRatePanel(canvas, config, rateButton.gameObject());
  rateButton.onClick.AddListener([&rate, &rateButton] {
    rate.gameObject().SetActive(true);
    rateButton.gameObject().SetActive(false);
  });
  auto& checker = scene.CreateObject("Rate Checker").AddComponent<RateChecker>();
  checker.ratePanel = &rate.gameObject();
  checker.laterButton = &rateButton.gameObject();
  checker.jsonUrl = config.rateSwitchUrl;
}

void AddPauseMenuRewardButton(engine::Scene& scene, const ServicesConfig& config, engine::GameObject& pausePanel) {
  // On an object of its own that is active from the start, so the first ad
  // loads while the player plays, not only once the menu opens.
  auto& adsObject = scene.CreateObject("Rewarded Ads");
  RewardApplovine& reward = adsObject.AddComponent<RewardApplovine>();
  reward.adUnitId = config.rewardedAdUnit;

  // In the panel's top right corner, beside the title: clear of the settings
  // rows and of the playing controls around the panel. Two short lines, so
  // the honest caption fits beside the title.
  engine::Button& button =
      engine::CreateButton(pausePanel, "Rewarded Ad Button", RewardedAdButton::kReady, engine::GuiStyle::kSmallestText);
  RectOf(button).Place({1, 1}, {1, 1}, {-16, -14}, {330, 88});
  engine::Text* caption = engine::ButtonLabel(button);
  if (caption) {
    caption->wrap = true;
    RectOf(*caption).Stretch(6, 2, 6, 2);
  }
  auto& feedback = button.gameObject().AddComponent<RewardedAdButton>();
  feedback.controller = &reward;
  feedback.label = caption;
  feedback.background = button.gameObject().GetComponent<engine::Image>();
  button.onClick.AddListener([&feedback] { feedback.Press(); });
}

void AddPlayPacing(engine::Scene& scene, ServicesLaunch& launch) {
  GameManager* manager = scene.FindComponent<GameManager>();
  if (!manager) return;
  InterstitialPacing& pacing = launch.interstitials;
  manager->onClicksCameRound = [&pacing] { pacing.ClickCounterCameRound(); };
  if (engine::GameObject* pause = scene.Find("Pause Button"))
    if (auto* button = pause->GetComponent<engine::Button>())
      button->onClick.AddListener([manager] { manager->ShowAdsByClickCount(); });
  auto& counter = manager->gameObject().AddComponent<PlayTimeCounter>();
  counter.pacing = &pacing;
  counter.inStartup = &manager->isInStartup;
}

}  // namespace scenes
