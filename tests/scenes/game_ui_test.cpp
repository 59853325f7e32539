// The game scene's interface, headless: the loading map, F1, the hotbar's
// slot pictures, the pause menu and its stored settings, and a layout in
// which nothing overlaps on any screen shape.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/texture.h"
#include "engine/gui/image.h"
#include "engine/gui/raw_image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game_ui_fixture.h"
#include "player/hotbar.h"
#include "player/speed_settings.h"
#include "player/touch_controls.h"
#include "render/texture_mapper.h"
#include "ui/game_layout.h"
#include "ui/loading_screen.h"
#include "ui/ui.h"
#include "world/block_types.h"

namespace game_ui_test {
namespace {

using engine::Rect;
using engine::Vec2;

// Each test starts the game itself, feeds keys and touches in through frames, and then reads scene
// objects back by name. A press and its release go into separate frames, so the game sees each as
// a change of its own.
class GameUiTest : public GameUiFixture {
 protected:
  // The rectangle comes from the layout, so after moving or showing something a caller runs a
  // frame or Layout before asking. A missing name is reported under that name.
  const Rect& RectNamed(const std::string& name) {
    engine::GameObject* o = Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o->GetComponent<engine::RectTransform>()->screenRect();
  }
};

TEST_F(GameUiTest, TheLoadingMapFillsAsChunksShowAndTheScreenLiftsAtTheEnd) {
  // Startup in the fixture; here the map it left: rd 2 covers chunks 0..1 on both axes.
  StartGame();
  engine::GameObject* object = Find("Loading Screen");
  ASSERT_NE(object, nullptr);
  EXPECT_FALSE(object->activeSelf());
  LoadingScreen* screen = object->GetComponent<LoadingScreen>();
  ASSERT_TRUE(screen->loadingTexture);
  EXPECT_EQ(screen->loadingTexture->width(), 2);
  // Point filtering keeps each texel a hard-edged square when a texture two pixels wide is
  // stretched over the map.
  EXPECT_EQ(screen->loadingTexture->filterMode, engine::FilterMode::Point);
  EXPECT_EQ(Find("Loading Map")->GetComponent<engine::RawImage>()->texture, screen->loadingTexture);
  // Startup may end with chunks shown near the camera outside the map's square.
  int white = 0;
  // Only a pixel that matches in all four channels counts as white, alpha included.
  for (const engine::Rgba32& p : screen->loadingTexture->pixels()) white += p == engine::Rgba32{255, 255, 255, 255};
  EXPECT_GE(white, 1);
  EXPECT_EQ(Find("Loading Percent")->GetComponent<engine::Text>()->text, "100%");
}

TEST_F(GameUiTest, F1TwiceHidesAndShowsThePlayingControls) {
  StartGame();
  engine::GameObject* playing = Find("Playing UI");
  ASSERT_TRUE(playing->activeSelf());
  Frame([](engine::Input& in) { in.PressKey(engine::Key::F1); });
  EXPECT_FALSE(playing->activeSelf());
  // The key has to go up before the second press, or that press would be F1 still held and not a
  // new one.
  Frame([](engine::Input& in) { in.ReleaseKey(engine::Key::F1); });
  Frame([](engine::Input& in) { in.PressKey(engine::Key::F1); });
  EXPECT_TRUE(playing->activeSelf());
}

TEST_F(GameUiTest, HotbarSlotsShowFrontTilesWithTheBlockTintAndTheSelectionFollows) {
  StartGame();
  Hotbar& hotbar = *Hotbar::init;
  EXPECT_FALSE(Find("Hotbar Slot")->activeSelf()) << "the template hides";
  TextureMapper map;
  for (int i = 0; i < Hotbar::kSlots; ++i) {
    engine::Image* g = hotbar.elementGraphics[size_t(i)];
    ASSERT_NE(g, nullptr);
    // Slots stand 20 units apart around the middle: slot 0 at -80, slot 4 at -80 + 80 = 0.
    EXPECT_EQ(g->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition, Vec2(-80 + 20 * i, 0));
    const TextureMap& m = map.Get(uint8_t(hotbar.elements[size_t(i)]));
    // Tile rectangles are fractions of an atlas eight tiles wide and high, with v counted from the
    // bottom. Row 1 from the top therefore starts at 1 - 2 * 0.125 = 0.75, the value the grass
    // check below expects.
    EXPECT_EQ(g->sprite.uvRect, Hotbar::FrontTileRect(m)) << i;
    EXPECT_EQ(g->color, Hotbar::Tint(m)) << i;
  }
  // Grass shows its side tile (column 0, row 1 from the top), leaves their green.
  EXPECT_EQ(Hotbar::FrontTileRect(map.Get(BlockTypes::GRASS)), engine::Vec4(0, 0.75f, 0.125f, 0.125f));
  engine::Vec4 leaves = Hotbar::Tint(map.Get(BlockTypes::LEAVES_OAK));
  EXPECT_GT(leaves.y, leaves.x);
  hotbar.HotBarButtons(6);
  // Index 6 lies at -80 + 20 * 6 = 40, and the frame's anchor moves at once, before any frame
  // runs.
  EXPECT_EQ(hotbar.currentSelectedGraphic->anchoredPosition.x, 40);
  Frame();
  // Object names count from one, so index 6 is "Hotbar Slot 7". The frame run just before brings
  // the screen rectangles up to the new anchor.
  EXPECT_NEAR(RectNamed("Hotbar Selection").center().x, RectNamed("Hotbar Slot 7").center().x, 0.5f);
  // -1 marks an empty slot. Rebuild carries the change over to the pictures, and the slot's image
  // stays in place but disabled.
  hotbar.elements[2] = -1;
  hotbar.Rebuild();
  EXPECT_FALSE(hotbar.elementGraphics[2]->enabled()) << "an empty slot shows nothing";
}

TEST_F(GameUiTest, ThePauseMenuShowsStoredSpeedsAndHidingItStoresWhatItShowed) {
  StartGame();
  engine::Prefs& prefs = app->runtime().prefs();
  Tap("Pause Button");
  Frame();
  auto slider = [&](const char* name) { return Find(name)->GetComponent<engine::Slider>()->value(); };
  EXPECT_EQ(slider("Walking Speed Slider"), 3000);
  EXPECT_EQ(slider("Running Speed Slider"), 7000);
  EXPECT_EQ(slider("Look Speed Slider"), 5);
  // The open slider still holds 3000 while the store says 1234. Resuming hides the menu, which
  // writes the slider's value back, so 3000 must win.
  prefs.SetFloat("WalkingSpeed", 1234);  // changed behind the menu's back
  Tap("Resume Button");
  EXPECT_EQ(prefs.GetFloat("WalkingSpeed"), 3000);
}

TEST_F(GameUiTest, PausedTheWorldStandsAndThePlayingControlsDoNotActThroughTheMenu) {
  StartGame();
  // The stick and the jump button must be on screen before the pause, or the touches below would
  // have nothing to reach.
  RevealTouchControls();
  Frames(120);
  Tap("Pause Button");
  ASSERT_TRUE(Find("Pause Menu")->activeSelf());
  EXPECT_EQ(app->runtime().time().timeScale(), 0);
  // Position and yaw are taken after the pause began, so a difference later can only come from the
  // frames and touches that follow. They are compared exactly, because at time scale 0 not even a
  // small drift is allowed.
  const engine::Vec3 at = player->transform().position();
  const float yaw = player->euler.y;
  Vec2 stick = CenterOf("Movement Stick");
  Frame([&](engine::Input& in) { in.TouchDown(1, stick); });
  // Screen y grows downwards, so this pushes the stick 100 pixels up, and the finger then holds it
  // there for 30 frames.
  Frame([&](engine::Input& in) { in.TouchMove(1, stick - Vec2(0, 100)); });
  Frames(30);
  Frame([](engine::Input& in) { in.TouchUp(1); });
  Tap("Jump Button");
  EXPECT_EQ(player->transform().position(), at);
  EXPECT_EQ(player->euler.y, yaw);
  EXPECT_FALSE(player->JumpNow);
  Frame([](engine::Input& in) { in.PressKey(engine::Key::Escape); });
  EXPECT_FALSE(Find("Pause Menu")->activeSelf()) << "Escape resumes";
  EXPECT_EQ(app->runtime().time().timeScale(), 1);
}

TEST_F(GameUiTest, EscapeFreesTheMouseAndPausesThenCapturesItAgain) {
  StartGame();
  engine::Input& input = app->runtime().input();
  // Starts from a captured mouse, so the pause has something to free and the second Escape
  // something to restore.
  input.setCursorLockState(engine::CursorLockMode::Locked);
  Frame([](engine::Input& in) { in.PressKey(engine::Key::Escape); });
  EXPECT_TRUE(Find("Pause Menu")->activeSelf());
  EXPECT_EQ(input.cursorLockState(), engine::CursorLockMode::None);
  EXPECT_TRUE(input.cursorVisible());
  Frame([](engine::Input& in) { in.ReleaseKey(engine::Key::Escape); });
  Frame([](engine::Input& in) { in.PressKey(engine::Key::Escape); });
  EXPECT_FALSE(Find("Pause Menu")->activeSelf());
  EXPECT_EQ(input.cursorLockState(), engine::CursorLockMode::Locked);
}

TEST_F(GameUiTest, TheMenuButtonGoesBackToTheSceneBefore) {
  StartGame();
  Tap("Pause Button");
  // The capture begins after the first startup, so the structure lines counted below can only come
  // from the new run.
  engine::LogCapture log;
  Tap("Menu Button");
  EXPECT_EQ(app->runtime().scenes().activeSceneIndex(), scenes::kGameIndex - 1);
  Frames(3);
  // The menu scene came (and, with a world named on the command line, went
  // straight on into a new run of the game, which starts in startup).
  EXPECT_GE(log.CountContaining("Generating structure type"), 1);
  EXPECT_TRUE(InStartup());
  // Pausing set the time scale to 0, and leaving through the menu button must undo that just as
  // resuming does.
  EXPECT_EQ(app->runtime().time().timeScale(), 1) << "the next scene does not start paused";
}

TEST_F(GameUiTest, APanoramaLeavesAShortMessage) {
  StartGame();
  engine::GameObject* message = Find("Message");
  ASSERT_NE(message, nullptr);
  EXPECT_FALSE(message->activeSelf());
  Frame([](engine::Input& in) { in.PressKey(engine::Key::F4); });  // headless: no window, no panorama
  ASSERT_TRUE(message->activeSelf());
  EXPECT_EQ(message->GetComponent<engine::Text>()->text, "No panorama without a window");
  Frame([](engine::Input& in) { in.ReleaseKey(engine::Key::F4); });
  // Stops about ten frames short of the message's full time, when it is still active but already
  // partly transparent. The 20 frames after that carry it past the end.
  for (int i = 0; i < 60 * UI::kMessageSeconds - 10; ++i) Frame();
  EXPECT_TRUE(message->activeSelf());
  EXPECT_LT(message->GetComponent<engine::Text>()->color.w, 1) << "fading out";
  Frames(20);
  EXPECT_FALSE(message->activeSelf());
}

TEST_F(GameUiTest, KeyboardPlayHidesTheOnScreenControlsAndATouchBringsThemBack) {
  StartGame();
  TouchControls* touch = app->scene().FindComponent<TouchControls>();
  ASSERT_NE(touch, nullptr);
  EXPECT_FALSE(touch->shown()) << "no touch screen here";
  RevealTouchControls();
  EXPECT_TRUE(touch->shown());
  EXPECT_TRUE(Find("Touch Controls")->activeSelf());
  Frame([](engine::Input& in) { in.PressKey(engine::Key::W); });
  EXPECT_FALSE(touch->shown());
  EXPECT_FALSE(Find("Touch Controls")->activeSelf());
}

TEST_F(GameUiTest, ThePlayingScreenDrawsInAFewCalls) {
  StartGame();
  RevealTouchControls();
  Find("No Internet Window")->SetActive(true);
  // No frame has run since the window was shown, so the batch is built here to make the stats
  // include it.
  app->runtime().gui().BuildBatch();
  const engine::GuiSystem::Stats stats = app->runtime().gui().stats();
  std::printf("playing screen: %d draw calls, %d quads\n", stats.drawCalls, stats.quads);
  EXPECT_LE(stats.drawCalls, 10) << "one per change of texture: the UI atlas, the controls' pictures, the block atlas";
  EXPECT_GT(stats.quads, 40);
}

// Nothing the player uses overlaps anything else, on phones of every shape,
// either way round.
TEST_F(GameUiTest, NothingOverlapsAtAnyScreenShape) {
  // Three landscape sizes, then the same three turned upright.
  struct Shape {
    int w, h;
  } shapes[] = {{1280, 720}, {2340, 1080}, {1024, 768}, {720, 1280}, {1080, 2340}, {768, 1024}};
  // The order matters: entries 7 and 8 are the hotbar's two ends, which are merged by index below.
  const char* parts[] = {"Movement Stick", "Look Stick", "Jump Button", "Place Button", "Remove Button",
                         "Pause Button",   "Crosshair",  "Hotbar Slot 1", "Hotbar Slot 9", "No Internet Window"};
  for (const Shape& shape : shapes) {
    StartGame(shape.w, shape.h);
    RevealTouchControls();
    Find("No Internet Window")->SetActive(true);
    Frame();
    // Shown again after the frame and then only laid out, so the window is active when measured,
    // whatever the frame did to it.
    Find("No Internet Window")->SetActive(true);
    app->runtime().gui().Layout();
    std::vector<Rect> rects;
    for (const char* part : parts) {
      Rect r = RectNamed(part);
      EXPECT_GE(r.x, 0) << part << " at " << shape.w << "x" << shape.h;
      EXPECT_GE(r.y, 0) << part << " at " << shape.w << "x" << shape.h;
      EXPECT_LE(r.xMax(), shape.w + 0.5f) << part << " at " << shape.w << "x" << shape.h;
      EXPECT_LE(r.yMax(), shape.h + 0.5f) << part << " at " << shape.w << "x" << shape.h;
      rects.push_back(r);
    }
    // The whole hotbar: from its first slot to its last.
    Rect bar = rects[7];
    // The width runs from the first slot's left edge to the last slot's right edge, so the slots
    // between are covered too.
    bar.width = rects[8].xMax() - bar.x;
    rects[7] = bar;
    // With entry 8 gone, rects[8] belongs to parts[9], which is why the failure message adds one
    // to indices from 8 up.
    rects.erase(rects.begin() + 8);
    // Taking j below i compares each pair once and no rectangle with itself.
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        EXPECT_FALSE(rects[i].Overlaps(rects[j])) << parts[i < 8 ? i : i + 1] << " and " << parts[j < 8 ? j : j + 1]
                                                   << " at " << shape.w << "x" << shape.h;
  }
}

}  // namespace
}  // namespace game_ui_test
