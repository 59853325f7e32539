// The main menu's three drivers on a hand-driven clock: the two-press start,
// the menu music, the network window, the turning camera and the pulsing
// subtitle.
#include "ui/main_menu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "audio/audio_manager.h"
#include "engine/app/runtime.h"
#include "engine/gui/gui_factory.h"
#include "engine/gui/text.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "test_support.h"
#include "ui/menu_camera.h"
#include "ui/menu_sub_title.h"
#include "ui/world_list_screen.h"

namespace {

using testing_support::TestApp;

// Scene 0: a menu with an audio manager and a no-network window; scene 1: empty.
struct MenuScenes {
  // The order of creation matters: the manager and the window exist before the menu is given
  // pointers to them. The window starts inactive, so finding it active later shows that the menu
  // switched it on.
  static std::vector<engine::SceneEntry> List() {
    return {{"Menu",
             [](engine::Scene& s) {
               auto& audio = s.CreateObject("AudioManager").AddComponent<AudioManager>();
               auto& window = s.CreateObject("No Internet Window");
               window.SetActive(false);
               auto& menu = s.CreateObject("Main Menu").AddComponent<MainMenu>();
               menu.audioManager = &audio;
               menu.NoInternetWindow = &window;
             }},
            {"Game", [](engine::Scene& s) { s.CreateObject("Game"); }}};
  }
};

// Looks the menu up afresh on each call, because loading a scene replaces the object; a reference
// kept across a load would dangle.
MainMenu& Menu(TestApp& app) { return *app.scene().FindComponent<MainMenu>(); }

TEST(MainMenuTest, TheFirstStartPressOnlyArmsAndTheSecondLoadsTheGame) {
  TestApp app(MenuScenes::List());
  app.Frame();
  int armedCalls = 0;
  // The counter is captured by reference and must outlive the menu's use of the callback; it tells
  // the first press from the second.
  Menu(app).onArmed = [&] { ++armedCalls; };
  Menu(app).StartGame();
  EXPECT_TRUE(Menu(app).armed());
  EXPECT_EQ(armedCalls, 1) << "the first press shows that it was heard";
  // Three frames leave time for a load to show up, had the first press asked for one.
  app.Frames(3);
  EXPECT_EQ(app.runtime().scenes().activeSceneIndex(), 0) << "the first press loads nothing";
  Menu(app).StartGame();
  // The load is checked after a frame has run, not straight after the press.
  app.Frame();
  EXPECT_EQ(app.runtime().scenes().activeSceneIndex(), 1);
  EXPECT_EQ(armedCalls, 1);
}

TEST(MainMenuTest, SceneToLoadAndReloadingStartsUnarmed) {
  TestApp app(MenuScenes::List());
  app.Frame();
  Menu(app).StartGame();
  // The menu is armed when the reload is asked for, so finding it unarmed afterwards shows that
  // the state did not carry over.
  Menu(app).ReloadScene();
  app.Frame();
  EXPECT_EQ(app.runtime().scenes().activeSceneIndex(), 0);
  EXPECT_FALSE(Menu(app).armed()) << "a new run of the menu starts unarmed";
  // Pointing the menu at its own scene shows that the index comes from this field. Both presses
  // fall between two frames, so no frame is needed from arming to loading.
  Menu(app).sceneToLoad = 0;
  Menu(app).StartGame();
  Menu(app).StartGame();
  app.Frame();
  EXPECT_EQ(app.runtime().scenes().activeSceneIndex(), 0);
  EXPECT_NE(app.scene().FindComponent<MainMenu>(), nullptr);
}

TEST(MainMenuTest, AnEmptyMenuPlaylistIsSetAgainEveryFrame) {
  TestApp app(MenuScenes::List());
  app.Frame();
  AudioManager& audio = *app.scene().FindComponent<AudioManager>();
  // Counted through the playlist pointer: each frame it is set to the menu
  // list, and nothing else sets it here.
  for (int i = 0; i < 5; ++i) {
    audio.music.menu.clips.clear();
    // Clearing the pointer by hand makes the menu's work visible: if a frame did not set it again,
    // it would still be null.
    audio.musicPlaylist = nullptr;
    app.Frame();
    EXPECT_EQ(audio.musicPlaylist, &audio.music.menu.clips) << "frame " << i;
  }
  // The list stays empty, so choosing it as the playlist must not start a track.
  EXPECT_FALSE(audio.IsPlayingMusic());
}

TEST(MainMenuTest, OfflineShowsTheWindowAndLogsEveryFrame) {
  engine::AppOptions options;
  options.offline = true;
  TestApp app(MenuScenes::List(), options);
  // The capture starts after the app has started, so the count covers just the four frames below,
  // one message for each.
  engine::LogCapture log;
  app.Frames(4);
  EXPECT_TRUE(app.scene().Find("No Internet Window")->activeSelf());
  EXPECT_EQ(log.Count("Error. Check internet connection!"), 4);
}

// 360 degrees in 36 s is 10 degrees per second, so 9 s (540 frames of 1/60 s) make a quarter turn,
// and 27 s more complete the circle.
TEST(MenuCameraTest, AFullTurnTakesThirtySixSeconds) {
  TestApp app({{"Menu", [](engine::Scene& s) { s.CreateObject("Camera").AddComponent<MenuCamera>(); }}});
  engine::Transform& t = app.scene().Find("Camera")->transform();
  t.localRotation = engine::Euler(20, 0, 0);  // looking down a little: the turn is about the world's up
  app.Frame();                                 // the first frame has no duration
  // Taken after the first frame, so that the measured turn begins where time begins to count.
  const engine::Vec3 start = t.forward();
  app.Frames(9 * 60);
  engine::Vec3 quarter = t.forward();
  // Turning right about the vertical axis carries the forward z part into x, so the new x equals
  // the old z. With a pitch of 20 degrees that is about 0.94, not 1.
  EXPECT_NEAR(quarter.x, start.z, 1e-3f) << "a quarter turn to the right in 9 s";
  EXPECT_NEAR(quarter.y, start.y, 1e-4f) << "the pitch stays";
  app.Frames(27 * 60);
  engine::Vec3 full = t.forward();
  // The tolerance is twice the quarter turn's, since rounding adds up over 2160 small steps.
  EXPECT_NEAR(full.x, start.x, 2e-3f);
  EXPECT_NEAR(full.y, start.y, 1e-4f);
  EXPECT_NEAR(full.z, start.z, 2e-3f);
}

TEST(MenuSubTitleTest, PulseScale) {
  // The numbers here fit 1.0375 + 0.05 * sin(12 t), never below 1: the sine is 0 at the start, 1
  // at the peak (1.0875), and at -0.75 the sum is exactly 1.
  EXPECT_FLOAT_EQ(MenuSubTitle::ScaleAt(0), 1.0375f);
  const double peak = (M_PI / 2) / 12;  // sin(12 t) = 1
  EXPECT_FLOAT_EQ(MenuSubTitle::ScaleAt(peak), 1.0875f);
  // Below -0.75 the scale is exactly 1; a pulse lasts 2 pi / 12 s.
  for (double s : {-1.0, -0.9, -0.76}) {
    // asin is negative for these values, so a full turn is added to keep the time positive; for s
    // = -1 it is about 0.39 s.
    double t = (2 * M_PI + std::asin(s)) / 12;
    EXPECT_EQ(MenuSubTitle::ScaleAt(t), 1.0f) << s;
  }
  // Just above the limit the pulse shows again: a sine of -0.7 gives 1.0025.
  EXPECT_GT(MenuSubTitle::ScaleAt(std::asin(-0.7) / 12 + 2 * M_PI / 12), 1.0f);
  EXPECT_FLOAT_EQ(MenuSubTitle::ScaleAt(peak + 2 * M_PI / 12), 1.0875f);
}

TEST(MenuSubTitleTest, ShowsOneOwnLineOnBothLabelsAndPulsesWithGameTime) {
  for (int pick = 0; pick < 3; ++pick) {
    // pick is captured by value, once for the scene's builder and again for the component's own
    // function, so neither depends on the loop variable.
    TestApp app({{"Menu", [pick](engine::Scene& s) {
                    auto& sub = s.CreateObject("Sub Title").AddComponent<MenuSubTitle>();
                    engine::RectOf(sub);
                    sub.text1 = &s.CreateObject("A").AddComponent<engine::Text>();
                    sub.text2 = &s.CreateObject("B").AddComponent<engine::Text>();
                    // Replaces the random draw, so that the loop can ask for each of the three
                    // lines in turn.
                    sub.pick = [pick] { return pick; };
                  }}});
    app.Frame(0.1f);
    auto& sub = *app.scene().FindComponent<MenuSubTitle>();
    EXPECT_EQ(sub.text1->text, MenuSubTitle::titles[size_t(pick)]);
    EXPECT_EQ(sub.text2->text, sub.text1->text);
    // The expected scale comes from the game's own time, not from the 0.1 s passed in, because the
    // first frame has no duration.
    float expected = MenuSubTitle::ScaleAt(app.runtime().time().time());
    EXPECT_EQ(sub.transform().localScale, engine::Vec3(expected)) << "after " << app.runtime().time().time() << " s";
    EXPECT_EQ(engine::RectOf(sub).scale, engine::Vec2(expected)) << "on a canvas the rectangle pulses";
  }
  // The three lines are different, and none is empty.
  std::set<std::string> lines(MenuSubTitle::titles.begin(), MenuSubTitle::titles.end());
  // A set drops repeats, so three entries mean three different lines.
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines.count(""), 0u);
}

// A new app is built for each draw, as the line is chosen once per component. 60 draws give about
// 20 per line with a deviation near 3.7, so fewer than 6 is almost four deviations off and very
// unlikely by chance.
TEST(MenuSubTitleTest, TheDrawIsUniformOverTheThreeLines) {
  int seen[3] = {0, 0, 0};
  for (int i = 0; i < 60; ++i) {
    TestApp app({{"Menu", [](engine::Scene& s) { s.CreateObject("Sub Title").AddComponent<MenuSubTitle>(); }}});
    app.Frame();
    int c = app.scene().FindComponent<MenuSubTitle>()->chosen();
    // Fatal checks, because the value is used as an index into seen right after.
    ASSERT_GE(c, 0);
    ASSERT_LT(c, 3);
    ++seen[c];
  }
  for (int n : seen) EXPECT_GT(n, 5);
}

TEST(WorldListScreenText, RowDetailsSaySeedSizeAndAge) {
  const int64_t now = 1'800'000'000'000;
  struct Case {
    int64_t agoSeconds;
    const char* says;
  };
  // Ages round down to whole units: 150 s is 2.5 minutes and reads as 2. A single minute or hour
  // takes the singular, and a day plus 5 s has a word of its own.
  for (Case c : {Case{5, "just now"}, Case{60, "1 minute ago"}, Case{150, "2 minutes ago"}, Case{3600, "1 hour ago"},
                 Case{86400 + 5, "yesterday"}, Case{86400 * 3, "3 days ago"}})
    EXPECT_EQ(WorldListScreen::AgoText(now - c.agoSeconds * 1000, now), c.says) << c.agoSeconds;
  EXPECT_EQ(WorldListScreen::SizeText(512), "512 B");
  EXPECT_EQ(WorldListScreen::SizeText(24 * 1024), "24 KB");
  // 300 KB is 0.29 of a megabyte, so 3.29 is shown with one decimal as 3.3.
  EXPECT_EQ(WorldListScreen::SizeText(3 * 1024 * 1024 + 300 * 1024), "3.3 MB");
  WorldList::Entry e;
  e.seed = -77;
  e.sizeBytes = 4096;
  // Two hours in milliseconds, the unit of both now and lastPlayedMs.
  e.lastPlayedMs = now - 7200 * 1000;
  EXPECT_EQ(WorldListScreen::Details(e, now), "Seed -77  \u00b7  4 KB  \u00b7  2 hours ago");
  // The seed is optional; without one the row says so instead of showing a number. rfind from
  // position 0 finds a match just at the start, which makes it a prefix test.
  e.seed.reset();
  EXPECT_EQ(WorldListScreen::Details(e, now).rfind("Seed unknown", 0), 0u);
}

}  // namespace
