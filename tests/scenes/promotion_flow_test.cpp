// The menu's services and the promotion scenes end to end, tapped through
// the UI, against a loopback server and the stand-in ad SDK.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/ads/stand_in_ad_sdk.h"
#include "engine/app/runtime.h"
#include "engine/gfx/texture.h"
#include "engine/gui/button.h"
#include "engine/gui/canvas.h"
#include "engine/gui/gui_factory.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/slider.h"
#include "engine/gui/image.h"
#include "engine/gui/slider.h"
#include "engine/net/http_client.h"
#include "engine/net/link_opener.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene.h"
#include "net/local_http_server.h"
#include "scenes/menu_services.h"
#include "scenes/scene_list.h"
#include "services/interstitial_pacing.h"
#include "services/play_time_counter.h"
#include "services/rate_system.h"
#include "storage/world_list.h"
#include "test_support.h"

namespace {

using testing_support::FramesUntil;
using testing_support::LocalHttpServer;
using testing_support::TestApp;

// A menu as small as the services need: a canvas with a start button.
void SmallMenu(engine::Scene& scene, const ServicesConfig& config, scenes::ServicesLaunch& launch) {
  // The services get the address of this start button; the interstitial tests press it by its
  // name, PlayButton, and look for an ad.
  engine::Canvas& canvas = engine::CreateCanvas(scene, "Menu Canvas");
  engine::Button& play = engine::CreateButton(canvas.gameObject(), "PlayButton", "Play");
  scenes::AddMenuServices(scene, config, canvas.gameObject(), canvas.gameObject(), &play, launch);
}

// What the small scenes share over one launch: the services' memory and the
// world the promotion's Play chose for the game.
struct Launch {
  // Lives outside the scenes, so it outlasts a scene change. It holds the interstitial pacing and
  // the memory that the scene switch has already sent the player away.
  scenes::ServicesLaunch services;
  // Empty until the promotion's Play picks or makes a world; the game stub then records "(none)".
  std::optional<WorldInfo> chosen;
  std::vector<std::string> opened;  // the worlds the game stub was given, in order
};

// The configuration is copied here, so a test must make its changes to it before this call. The
// builders share that copy and the launch through shared pointers, which keeps both alive as long
// as the scene list. Without a launch from the caller a fresh one is made. The order matters: the
// menu is entry 0 and the game entry 1, which the interstitial test replaces by index.
std::vector<engine::SceneEntry> Scenes(const ServicesConfig& config, std::shared_ptr<Launch> launch = nullptr) {
  auto c = std::make_shared<ServicesConfig>(config);
  if (!launch) launch = std::make_shared<Launch>();
  return {{"Main Menu", [c, launch](engine::Scene& s) { SmallMenu(s, *c, launch->services); }},
          {scenes::kGameSceneName,
           [launch](engine::Scene& s) {
             s.CreateObject("Game");
             launch->opened.push_back(launch->chosen ? launch->chosen->name : "(none)");
           }},
          {scenes::kSendTrafficScene, scenes::BuildSendTraffic},
          {scenes::kPromotionEndScene,
           [c, launch](engine::Scene& s) {
             scenes::BuildPromotionEnd(s, *c, [launch](const WorldInfo& w) { launch->chosen = w; });
           }},
          {scenes::kPromotionLoadingScene, scenes::BuildPromotionLoading}};
}

// Taps the active control of that name: a finger down in one frame, up in the next.
bool Tap(TestApp& app, const std::string& name) {
  engine::Vec2 at;
  app.Frame();  // lays the UI out
  // A missing control gives false and sends no touch, so callers wrap the call in ASSERT_TRUE to
  // stop at the control that wasn't there.
  if (!app.runtime().gui().FindControlCenter(name, at)) return false;
  // Down and up use the same finger number and the same point, so they make one press. A tap that
  // succeeds moves the app on by three frames in all.
  app.Frame(1.0f / 60, [&](engine::Input& in) { in.TouchDown(7, at); });
  app.Frame(1.0f / 60, [&](engine::Input& in) { in.TouchUp(7, at); });
  return true;
}

class PromotionFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.running());
    engine::Files::SetPersistentDataPath(scratch.path());
    // The width of 8 is what the promotion test later looks for on the button, as proof that this
    // very picture arrived.
    engine::Texture picture(8, 4);
    picture.SetPixel(0, 0, {1, 2, 3, 255});
    std::vector<uint8_t> png;
    ASSERT_TRUE(picture.EncodePng(png));
    server.Put("promo.png", std::string(png.begin(), png.end()));
    // The picture's address is inside this JSON, so the promotion needs two downloads, the second
    // known only once the first is read.
    server.Put("promo.json", R"({"buttonImageURL":")" + server.Url("/promo.png") +
                                 R"(","buttonLink":"https://example.com/another-game"})");
    server.Put("switch-yes.json", R"({"sendtraffic":"yes","since":"2026"})");
    server.Put("switch-no.json", R"({"sendtraffic":"no"})");
    server.Put("rate-yes.json", R"({"rate":"yes"})");
    config.promotionUrl = server.Url("/promo.json");
    // By default the rate switch fails with a 404 and the scene switch says no, so the menu stays
    // put and shows no rate panel. Tests that want either one point the address at a "yes" file
    // first.
    config.rateSwitchUrl = server.Url("/status/404");
    config.sceneSwitchUrl = server.Url("/switch-no.json");
    config.storePackage = "com.example.voxel";
    config.interstitialAdUnit = "inter";
    config.rewardedAdUnit = "rewarded";
  }
  // Needs a built app, because it replaces parts of that app's runtime. The runtime owns the ad
  // SDK; standIn is a plain pointer to it and must not be used after the app is gone.
  void Start(TestApp& app) {
    engine::StandInAdConfig ads;
    // A fill rate of 1 and a fixed load time of 0.1 s make ads predictable: the 30 frames of 1/60
    // s that tests run afterwards are ample for one to load.
    ads.fillRate = 1;
    ads.minLoadSeconds = ads.maxLoadSeconds = 0.1f;
    auto sdk = std::make_unique<engine::StandInAdSdk>(ads);
    standIn = sdk.get();
    app.runtime().setAds(std::move(sdk));
    // Records the address and reports success, so a test can compare links without anything being
    // opened.
    app.runtime().links().SetOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  // Waits until no request is left with the worker, then runs two frames so the answers are
  // handled. One round isn't enough where an answer starts another request, as the promotion's
  // JSON does for its picture, hence three.
  void Settle(TestApp& app) {
    for (int i = 0; i < 3; ++i) {
      ASSERT_GE(FramesUntil(app, [&] { return app.runtime().http().pendingOnWorker() == 0; }), 0);
      app.Frames(2);
    }
  }

  testing_support::TempDir scratch;
  LocalHttpServer server;
  ServicesConfig config;
  // Null until Start has run.
  engine::StandInAdSdk* standIn = nullptr;
  std::vector<std::string> opened;
};

// Menu and game are loaded by index elsewhere, so new scenes belong after these two. The name "3"
// is a real scene name, not a position.
TEST_F(PromotionFlow, TheSceneListKeepsMenuAndGameFirst) {
  auto list = scenes::SceneList(config);
  std::vector<std::string> names;
  for (auto& e : list) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Main Menu", "Game", "send traffic", "3", "Loading"}));
}

// Follows one launch all the way: the switch sends the player to the promotion, its pages lead to
// the end scene, and Play there opens the world played last. Coming back to the menu, the switch
// still answers yes, but the shared launch remembers and the player stays.
TEST_F(PromotionFlow, OnceThroughThePromotionIntoThePlayersWorldAndBackToTheMenu) {
  config.sceneSwitchUrl = server.Url("/switch-yes.json");
  auto launch = std::make_shared<Launch>();
  engine::LogCapture log;
  TestApp app(Scenes(config, launch));
  // The player's worlds: the one played last is where the promotion's Play leads.
  WorldList worlds(WorldList::DefaultDirectory());
  ASSERT_TRUE(worlds.Create("Older", "1"));
  ASSERT_TRUE(worlds.Create("Castle", "77"));
  // Setting the files of "Older" back an hour makes "Castle" clearly the latest, however coarse
  // the file system's times are; the two are created too close together to rely on.
  for (const auto& f : std::filesystem::recursive_directory_iterator(WorldList::DefaultDirectory() + "/Older"))
    std::filesystem::last_write_time(f.path(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  Start(app);
  // The scene change waits for an answer from the server, so the test runs frames until it happens
  // rather than a fixed number; a negative result means it never did.
  ASSERT_GE(FramesUntil(app, [&] { return app.scene().name() == "send traffic"; }), 0);
  EXPECT_EQ(log.Count("Value is yes, loading scene send traffic"), 1);

  // A loading panel first, the pages after two seconds, "Next" a second later
  // (frames of a quarter second: the first is the scene's start).
  app.Frame(0.25f);
  // Seven quarter-second frames after the first make 1.75 s, just short of the two seconds, so the
  // loading panel must still show. The next frame completes them.
  app.Frames(7, 0.25f);
  EXPECT_TRUE(app.scene().Find("Loading Panel")->activeSelf());
  EXPECT_FALSE(app.scene().Find("Promotion Content")->activeSelf());
  app.Frame(0.25f);
  EXPECT_TRUE(app.scene().Find("Promotion Content")->activeSelf());
  EXPECT_FALSE(app.scene().Find("Loading Panel")->activeSelf());
  app.Frame(0.25f);
  EXPECT_FALSE(app.scene().Find("Next Button")->activeSelf());
  // One frame after the pages appeared is 0.25 s, too early for "Next"; four more make 1.25 s,
  // past its one-second wait.
  app.Frames(4, 0.25f);
  ASSERT_TRUE(app.scene().Find("Next Button")->activeSelf());
  EXPECT_FALSE(app.scene().Find("Back Button")->GetComponent<engine::Button>()->interactable);

  ASSERT_TRUE(Tap(app, "Next Button"));
  EXPECT_TRUE(app.scene().Find("Back Button")->GetComponent<engine::Button>()->interactable);
  ASSERT_TRUE(Tap(app, "Back Button"));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap(app, "Next Button"));
  app.Frame();
  ASSERT_EQ(app.scene().name(), "3") << "three steps forward from the first page (after one back)";

  // Lets both the promotion's JSON and the picture it names arrive before the button is examined.
  Settle(app);
  auto* promotion = app.scene().Find("Promotion Button");
  ASSERT_TRUE(promotion);
  auto picture = promotion->GetComponent<engine::Image>()->sprite.texture;
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 8);
  ASSERT_TRUE(Tap(app, "Promotion Button"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/another-game"});

  ASSERT_TRUE(Tap(app, "Continue Button"));
  app.Frame();
  EXPECT_EQ(app.scene().name(), "Loading");
  app.Frames(40);
  EXPECT_EQ(app.scene().name(), "Game");
  ASSERT_TRUE(launch->chosen);
  EXPECT_EQ(launch->chosen->name, "Castle");
  EXPECT_EQ(launch->chosen->seed, 77);

  // The pause menu's Menu: the menu this time, with its worlds, not the promotion again.
  app.runtime().scenes().LoadScene("Main Menu");
  Settle(app);
  app.Frames(30);
  EXPECT_EQ(app.scene().name(), "Main Menu");
  EXPECT_EQ(log.Count("Value is yes, loading scene send traffic"), 1);
  EXPECT_EQ(log.Count("The scene switch has already sent the player to send traffic in this run; staying"), 1);
  EXPECT_EQ(launch->opened, std::vector<std::string>{"Castle"});
}

TEST_F(PromotionFlow, TheBackKeyGoesAPageBackThenToTheMenu) {
  TestApp app(Scenes(config));
  Start(app);
  // Press and release need separate frames, and the third frame lets a scene change asked for by
  // the key take place.
  auto back = [&] {
    app.Frame(1.0f / 60, [](engine::Input& in) { in.PressKey(engine::Key::Escape); });
    app.Frame(1.0f / 60, [](engine::Input& in) { in.ReleaseKey(engine::Key::Escape); });
    app.Frame();
  };
  app.runtime().scenes().LoadScene(scenes::kSendTrafficScene);
  app.Frame();
  // Fourteen quarter-second frames make 3.5 s, more than the two seconds of loading and the one
  // second before "Next" together.
  app.Frames(14, 0.25f);  // the pages and their Next button are up
  ASSERT_TRUE(Tap(app, "Next Button"));
  // The slider belongs to this scene, so the pointer may be read after the first step back but not
  // after the second, which leaves for the menu.
  auto* pages = app.scene().Find("Page Slider")->GetComponent<engine::Slider>();
  ASSERT_GT(pages->value(), 0.3f);
  back();
  EXPECT_EQ(app.scene().name(), "send traffic");
  EXPECT_EQ(pages->value(), 0) << "a page back";
  back();
  EXPECT_EQ(app.scene().name(), "Main Menu") << "from the first page, the menu";

  app.runtime().scenes().LoadScene(scenes::kPromotionEndScene);
  app.Frame();
  back();
  EXPECT_EQ(app.scene().name(), "Main Menu");
}

// The promotion's Play with no world to go back to makes one by the world
// list's rules, beside whatever is there, never over it.
TEST_F(PromotionFlow, ThePromotionsPlayMakesANewWorldWhenThereIsNone) {
  struct Case {
    const char* name;
    std::vector<std::string> damagedFolders;  // folders without an info file
    std::string expected;
  };
  // In the second case a folder "My World" exists without an info file. It still takes up the
  // name, so the new world has to become "My World 2".
  const Case cases[] = {{"no worlds", {}, "My World"}, {"a damaged My World", {"My World"}, "My World 2"}};
  for (const Case& c : cases) {
    testing_support::TempDir data;
    // Comes before the folders are made, and options.dataDir below names the same directory, so
    // the test and the app work on one world list.
    engine::Files::SetPersistentDataPath(data.path());
    for (const std::string& folder : c.damagedFolders)
      ASSERT_TRUE(engine::Files::CreateDirectories(WorldList::DefaultDirectory() + "/" + folder));
    auto launch = std::make_shared<Launch>();
    engine::AppOptions options;
    options.dataDir = data.path();
    TestApp app(Scenes(config, launch), options);
    Start(app);
    app.runtime().scenes().LoadScene(scenes::kPromotionEndScene);
    app.Frame();
    ASSERT_TRUE(Tap(app, "Continue Button")) << c.name;
    ASSERT_TRUE(launch->chosen) << c.name;
    EXPECT_EQ(launch->chosen->name, c.expected) << c.name;
    EXPECT_NE(launch->chosen->seed, 0) << c.name << ": a seed drawn and stored, as the list's New does";
    // A separate list, refreshed from disk, shows that the world was really stored and not merely
    // handed to the callback.
    WorldList worlds(WorldList::DefaultDirectory());
    worlds.Refresh();
    const WorldList::Entry* made = worlds.Find(c.expected);
    ASSERT_TRUE(made) << c.name;
    EXPECT_EQ(made->seed, launch->chosen->seed) << c.name;
    for (const std::string& folder : c.damagedFolders) {
      ASSERT_TRUE(worlds.Find(folder)) << c.name;
      EXPECT_TRUE(worlds.Find(folder)->damaged) << c.name << ": left as it was";
    }
  }
}

// Runs on the fixture's defaults: the scene switch answers no and the rate switch fails with a
// 404. Each must leave its single log line and the menu as it was.
TEST_F(PromotionFlow, TheMenuStaysOnNoAndShowsNoInterstitialBeforeTheFirstWorld) {
  engine::LogCapture log;
  TestApp app(Scenes(config));
  Start(app);
  Settle(app);
  EXPECT_EQ(app.scene().name(), "Main Menu");
  EXPECT_EQ(log.Count("Value is not yes"), 1);
  EXPECT_EQ(log.Count("Failed to fetch JSON data: HTTP error 404"), 1);
  EXPECT_TRUE(app.scene().Find("Rate Button")->activeSelf()) << "no rate panel: its button stays";
  EXPECT_FALSE(app.scene().Find("Rate Panel")->activeSelf());

  app.Frames(30);  // half a second: the stand-in has started and filled its banner and interstitial
  EXPECT_TRUE(standIn->bannerVisible(config.bannerAdUnit)) << "the banner shows in the menu";
  // An ad has to be ready here, or its absence after the tap would prove nothing about the pacing.
  ASSERT_TRUE(standIn->IsInterstitialReady("inter"));
  ASSERT_TRUE(Tap(app, "PlayButton"));
  EXPECT_FALSE(standIn->fullScreenAdShowing()) << "no interstitial on the way into the first world";
  EXPECT_EQ(app.scene().name(), "Main Menu");
}

// The interstitial rule over one launch on the hand-driven clock: play time
// is counted in the game scene (here a stub holding the counter), the click
// counter comes round there, and the menu's Play shows one only when both
// allow it.
TEST_F(PromotionFlow, InterstitialsComeAtMostOnceEveryFewMinutesOfPlay) {
  auto launch = std::make_shared<Launch>();
  launch->services.interstitials.minPlaySeconds = 180;
  std::vector<engine::SceneEntry> list = Scenes(config, launch);
  // Replaces the game stub with one that counts play time into the launch's pacing. The counter
  // keeps a plain pointer, which stays valid because the builder holds the launch; this stub no
  // longer records opened worlds.
  list[1].build = [launch](engine::Scene& s) {
    auto& counter = s.CreateObject("Game").AddComponent<PlayTimeCounter>();
    counter.pacing = &launch->services.interstitials;
  };
  TestApp app(std::move(list));
  Start(app);
  app.Frames(30);
  ASSERT_TRUE(standIn->IsInterstitialReady("inter"));
  int shown = 0;
  standIn->Interstitial.OnAdDisplayedEvent.Subscribe([&](auto&&...) { ++shown; });

  // Plays `seconds` in a world (the click counter coming round there or
  // not), then presses the menu's Play once; whether an interstitial showed.
  auto playThenPressPlay = [&](int seconds, bool clicksCameRound) {
    app.runtime().scenes().LoadScene(scenes::kGameSceneName);
    app.Frame();
    // Four frames of 0.25 s make one second, so 100 seconds are 400 frames, each short enough to
    // be counted in full.
    app.Frames(seconds * 4, 0.25f);  // frames longer than a third of a second are cut short
    if (clicksCameRound) launch->services.interstitials.ClickCounterCameRound();
    app.runtime().scenes().LoadScene("Main Menu");
    app.Frame();
    // One second of frames, well over the 0.1 s load time, so a refusal afterwards comes from the
    // pacing and not from a missing ad.
    app.Frames(60);  // a fresh interstitial has loaded
    int before = shown;
    EXPECT_TRUE(Tap(app, "PlayButton"));
    app.Frame();
    bool showed = standIn->fullScreenAdShowing();
    // The displayed event and the ad on screen must agree: one event if it shows, none if it
    // doesn't.
    EXPECT_EQ(shown - before, showed ? 1 : 0);
    if (showed) {
      // Waits at most 300 frames, five seconds, for the close button. The ad must be closed before
      // returning, or it would still cover the menu on the next call.
      for (int i = 0; i < 5 * 60 && !standIn->closeButtonShown(); ++i) app.Frame();
      app.Frame(1.0f / 60, [](engine::Input& in) { in.PressKey(engine::Key::Escape); });
      app.Frame(1.0f / 60, [](engine::Input& in) { in.ReleaseKey(engine::Key::Escape); });
      EXPECT_FALSE(standIn->fullScreenAdShowing()) << "the back key closes it once its close button shows";
    }
    return showed;
  };
  // The calls build on each other. Play adds up to 100 s, then 180 s, where the round from the
  // first call still counts and an ad shows. That resets both: 100 s with a round is too soon, 200
  // s is enough with that same round, and the last 200 s fail for want of a new round.
  EXPECT_FALSE(playThenPressPlay(100, true)) << "100 s of play: too soon";
  EXPECT_TRUE(playThenPressPlay(80, false)) << "180 s of play, and the counter came round";
  EXPECT_FALSE(playThenPressPlay(100, true)) << "100 s since the last one";
  EXPECT_TRUE(playThenPressPlay(100, false)) << "200 s since the last one, and a round since";
  EXPECT_FALSE(playThenPressPlay(200, false)) << "enough play, but no round of clicks since";
  EXPECT_EQ(shown, 2);
}

TEST(InterstitialPacing, NeedsPlayAndARoundOfClicksSinceTheLastOne) {
  struct Step {
    double play;
    bool round;
    bool mayShow;
  };
  // Play adds up over the steps: 0, 179, 180, 680 seconds. The round from the first step is kept
  // until it is used, and exactly 180 s is already enough. Asking MayShow uses nothing up, so the
  // last step may show as well.
  const Step steps[] = {{0, true, false}, {179, false, false}, {1, false, true}, {500, false, true}};
  InterstitialPacing pacing;
  for (const Step& s : steps) {
    pacing.AddPlay(s.play);
    if (s.round) pacing.ClickCounterCameRound();
    EXPECT_EQ(pacing.MayShow(), s.mayShow) << "after " << pacing.playSeconds() << " s";
  }
  // Showing an ad clears both conditions, so play and a round of clicks must each be earned again.
  pacing.Shown();
  EXPECT_FALSE(pacing.MayShow());
  pacing.ClickCounterCameRound();
  // 179.5 and 0.5 add up to exactly 180 in a double, so this tests the limit itself without
  // rounding.
  pacing.AddPlay(179.5);
  EXPECT_FALSE(pacing.MayShow());
  pacing.AddPlay(0.5);
  EXPECT_TRUE(pacing.MayShow());
}

// The panel stops the game by setting the time scale to 0, yet its buttons must still answer taps.
// Submitting stores IsRated, opens the store page, hides the panel and sets the scale back to 1.
TEST_F(PromotionFlow, TheRatePanelPausesAndSubmittingOpensTheStore) {
  config.rateSwitchUrl = server.Url("/rate-yes.json");
  TestApp app(Scenes(config));
  Start(app);
  Settle(app);
  ASSERT_TRUE(app.scene().Find("Rate Panel")->activeSelf());
  EXPECT_FALSE(app.scene().Find("Rate Button")->activeSelf());
  EXPECT_EQ(app.runtime().time().timeScale(), 0) << "the game waits while the panel shows";

  ASSERT_TRUE(Tap(app, "Star Button 1"));
  EXPECT_FALSE(app.scene().Find("Submit Button")->activeSelf()) << "one star: no submit";
  // Four stars bring up the submit button that one star did not. "Star 4" and "Star 5" are the lit
  // stars, separate objects from the "Star Button" controls that are tapped.
  ASSERT_TRUE(Tap(app, "Star Button 4"));
  ASSERT_TRUE(app.scene().Find("Submit Button")->activeSelf());
  EXPECT_TRUE(app.scene().Find("Star 4")->activeSelf());
  EXPECT_FALSE(app.scene().Find("Star 5")->activeSelf());
  ASSERT_TRUE(Tap(app, "Submit Button"));
  // The address ends in the configuration's storePackage.
  EXPECT_EQ(opened, std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.example.voxel"});
  EXPECT_EQ(app.runtime().prefs().GetInt("IsRated"), 1);
  EXPECT_FALSE(app.scene().Find("Rate Panel")->activeSelf());
  EXPECT_EQ(app.runtime().time().timeScale(), 1);
}

// Declining must also restart time, or the menu would stay paused. No link is opened, and the
// button that comes back can show the panel again.
TEST_F(PromotionFlow, NotNowClosesThePanelAndBringsBackItsButton) {
  config.rateSwitchUrl = server.Url("/rate-yes.json");
  TestApp app(Scenes(config));
  Start(app);
  Settle(app);
  ASSERT_TRUE(Tap(app, "Not Now Button"));
  EXPECT_FALSE(app.scene().Find("Rate Panel")->activeSelf());
  EXPECT_TRUE(app.scene().Find("Rate Button")->activeSelf());
  EXPECT_EQ(app.runtime().time().timeScale(), 1);
  EXPECT_TRUE(opened.empty());
  ASSERT_TRUE(Tap(app, "Rate Button"));
  EXPECT_TRUE(app.scene().Find("Rate Panel")->activeSelf());
}

// Watches the ad to its end and then checks that nothing was gained: the stored preferences and
// the time scale are as they were before.
TEST_F(PromotionFlow, ThePauseMenuOffersARewardedAdThatGrantsNothing) {
  auto c = std::make_shared<ServicesConfig>(config);
  TestApp app({{"game", [c](engine::Scene& s) {
    engine::Canvas& canvas = engine::CreateCanvas(s, "UI");
    engine::Image& panel = engine::CreatePanel(canvas.gameObject(), "Pause Panel");
    scenes::AddPauseMenuRewardButton(s, *c, panel.gameObject());
  }}});
  Start(app);
  app.Frames(30);
  ASSERT_TRUE(standIn->IsRewardedAdReady("rewarded"));
  // A value stored before the ad; finding it unchanged afterwards shows that watching did not
  // touch it.
  app.runtime().prefs().SetInt("Probe", 1);
  ASSERT_TRUE(Tap(app, "Rewarded Ad Button"));
  EXPECT_TRUE(standIn->fullScreenAdShowing());
  // Six seconds of frames, enough for the ad's countdown to finish and its close button to appear.
  app.Frames(6 * 60);
  ASSERT_TRUE(standIn->closeButtonShown()) << "the countdown ran out";
  // The rectangle holds x, y, width and height in x, y, z, w, so its centre is the corner plus
  // half the size. The touch goes to that point directly because Tap looks controls up by name in
  // the app's own UI.
  engine::Vec4 close = engine::StandInAdSdk::CloseButtonRect(app.runtime().input().windowSize());
  engine::Vec2 at{close.x + close.z / 2, close.y + close.w / 2};
  app.Frame(1.0f / 60, [&](engine::Input& in) { in.TouchDown(3, at); });
  app.Frame(1.0f / 60, [&](engine::Input& in) { in.TouchUp(3, at); });
  EXPECT_FALSE(standIn->fullScreenAdShowing());
  EXPECT_EQ(app.runtime().prefs().GetInt("Probe"), 1);
  EXPECT_FALSE(app.runtime().prefs().HasKey("IsRated"));
  EXPECT_EQ(app.runtime().time().timeScale(), 1);
}

// Without a network the requests fail with three differently worded log lines, each expected once.
// The menu must stay usable, with no rate panel over it.
TEST_F(PromotionFlow, OfflineTheMenuGoesOnWithItsLogLines) {
  engine::LogCapture log;
  engine::AppOptions options;
  options.offline = true;
  TestApp app(Scenes(config), options);
  Start(app);
  app.Frames(30);
  EXPECT_EQ(app.scene().name(), "Main Menu");
  EXPECT_EQ(log.Count("Error retrieving JSON from " + config.sceneSwitchUrl + ": No network connection"), 1);
  EXPECT_EQ(log.Count("Failed to fetch JSON data: No network connection"), 1);
  EXPECT_EQ(log.Count("Failed to download JSON: No network connection"), 1);
  EXPECT_FALSE(app.scene().Find("Rate Panel")->activeSelf());
}

// Also presses the key while the loading panel still shows, which must do nothing: there is no
// page to turn yet, and leaving is not allowed at that point.
TEST_F(PromotionFlow, TheBackKeyTurnsAPageBackThenLeavesForTheMenu) {
  TestApp app(Scenes(config));
  Start(app);
  auto back = [&app] {
    app.Frame(0.25f, [](engine::Input& in) { in.PressKey(engine::Key::Escape); });
    app.Frame(0.25f, [](engine::Input& in) { in.ReleaseKey(engine::Key::Escape); });
  };
  app.runtime().scenes().LoadScene(scenes::kSendTrafficScene);
  ASSERT_GE(FramesUntil(app, [&] { return app.scene().name() == scenes::kSendTrafficScene; }), 0);
  back();  // still loading: nothing
  EXPECT_EQ(app.scene().name(), scenes::kSendTrafficScene);
  // Sixteen quarter-second frames make four seconds, past the three after which "Next" appears.
  app.Frames(16, 0.25f);
  ASSERT_TRUE(app.scene().Find("Next Button")->activeSelf());
  ASSERT_TRUE(Tap(app, "Next Button"));
  auto* slider = app.scene().Find("Page Slider")->GetComponent<engine::Slider>();
  ASSERT_GT(slider->value(), 0);
  back();
  EXPECT_EQ(slider->value(), 0) << "a page back";
  back();
  app.Frame();
  EXPECT_EQ(app.scene().name(), "Main Menu") << "from the first page: the menu";

  // The end scene has no pages to turn back, so a single press leads straight to the menu.
  app.runtime().scenes().LoadScene(scenes::kPromotionEndScene);
  ASSERT_GE(FramesUntil(app, [&] { return app.scene().name() == scenes::kPromotionEndScene; }), 0);
  back();
  app.Frame();
  EXPECT_EQ(app.scene().name(), "Main Menu");
}

}  // namespace
