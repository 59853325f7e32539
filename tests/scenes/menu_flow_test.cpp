// The main menu as a player meets it, headless, by tapping its controls: the
// two-press Play, the world list's create / rename / copy / delete with its
// dialogs and refusals, and a whole round trip menu -> world -> menu -> the
// same world, where the block and the player are found where they were left.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/game_manager.h"
#include "core/world.h"
#include "engine/gui/gui_factory.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"
#include "engine/gui/text_field.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene.h"
#include "menu_fixture.h"
#include "player/game_pause.h"
#include "player/hotbar.h"
#include "player/player.h"
#include "player/player_settings.h"
#include "scenes/scene_list.h"
#include "storage/world_list.h"
#include "stream/chunk_manager.h"
#include "test_support.h"
#include "ui/main_menu.h"
#include "ui/settings_screen.h"
#include "ui/world_list_screen.h"
#include "world/block_types.h"

namespace {

namespace fs = std::filesystem;
using engine::Input;
using engine::Key;
using testing_support::TestApp;

class MenuFlowTest : public menu_test::MenuFixture {
 protected:
  void Open() {
    engine::AppOptions o;
    o.dataDir = data.path();
    app = std::make_unique<TestApp>(scenes::SceneList(), o);
    app->Frames(2);
    ASSERT_EQ(app->runtime().scenes().activeSceneIndex(), scenes::kMainMenuIndex);
  }
  // Scrolls the settings' rows until `name` is in the middle of the list,
  // as a finger dragging them would.
  void ScrollTo(const char* name) {
    engine::GameObject& list = *app->scene().Find("Settings Rows");
    const engine::Rect view = engine::RectOf(list).screenRect();
    const engine::Rect r = engine::RectOf(*app->scene().Find(name)).screenRect();
    auto* scroll = list.GetComponent<engine::ScrollRect>();
    scroll->setScrollOffset(scroll->scrollOffset() + (r.center().y - view.center().y) / engine::RectOf(list).childUnit().y);
    app->Frame(kFrame);
  }
  // The phone's back key, as SDL reports it.
  void Back() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    e.key.keysym.sym = SDLK_AC_BACK;
    app->Frame(kFrame, [e](Input& in) { in.HandleEvent(e); });
    SDL_Event up = e;
    up.type = SDL_KEYUP;
    app->Frame(kFrame, [up](Input& in) { in.HandleEvent(up); });
  }
  void Press(Key k) {
    app->Frame(kFrame, [k](Input& in) { in.PressKey(k); });
    app->Frame(kFrame, [k](Input& in) { in.ReleaseKey(k); });
  }
  // Empties the field being typed in, one Backspace at a time.
  void EraseAll() {
    for (int i = 0; i < 80; ++i) Press(Key::Backspace);
  }
  WorldListScreen& List() { return *app->scene().FindComponent<WorldListScreen>(); }
  std::string Text(const char* object) { return app->scene().Find(object)->GetComponent<engine::Text>()->text; }
  std::string Saves() { return data.path() + "/Worlds/"; }
  // Runs frames until the game scene's startup ends.
  void WaitForTheWorld() {
    for (int i = 0; i < 200 && app->runtime().scenes().activeSceneIndex() != scenes::kGameIndex; ++i) app->Frame();
    ASSERT_EQ(app->runtime().scenes().activeSceneIndex(), scenes::kGameIndex);
    app->Frame();
    for (int i = 0; i < 20000 && GameManager::instance->isInStartup; ++i) app->Frame(kFrame);
    ASSERT_FALSE(GameManager::instance->isInStartup);
  }
  // Startup ends with whichever chunks were ready first; on a loaded machine
  // the ground under the player may still be on its way, so a test that walks
  // waits for the whole (small) view first.
  void WaitForTheWholeView() {
    for (int i = 0; i < 20000 && !World::activeWorld->chunkManager->Settled(); ++i) {
      app->Frame(kFrame);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(World::activeWorld->chunkManager->Settled());
  }

};

TEST_F(MenuFlowTest, PlayArmsFirstAndThenOpensAFirstWorld) {
  Open();
  EXPECT_EQ(Text("Play World"), "A new world");
  Tap("PlayButton");
  EXPECT_TRUE(app->scene().FindComponent<MainMenu>()->armed());
  EXPECT_EQ(Text("Label"), "Tap again to play") << "the first press shows it was heard";
  app->Frames(5);
  EXPECT_EQ(app->runtime().scenes().activeSceneIndex(), scenes::kMainMenuIndex);
  EXPECT_FALSE(fs::exists(Saves() + "My World")) << "arming makes nothing";
  Tap("PlayButton");
  WaitForTheWorld();
  EXPECT_EQ(World::activeWorld->info.name, "My World");
  EXPECT_TRUE(fs::exists(Saves() + "My World/Info.json"));
}

TEST_F(MenuFlowTest, TheWorldListCreatesRenamesCopiesAndDeletesByTaps) {
  Open();
  Tap("WorldsButton");
  ASSERT_TRUE(Showing("WorldsNew"));
  EXPECT_TRUE(Showing("No Worlds"));

  // New: a name with spaces and non-ASCII letters and a text seed.
  Tap("WorldsNew");
  ASSERT_TRUE(Showing("NameField"));
  EraseAll();
  Type("Café Ölberg");
  Tap("SeedField");
  Type("hello world");
  Tap("DialogOK");
  EXPECT_FALSE(Showing("NameField")) << "the dialog closed";
  ASSERT_EQ(List().worlds().entries().size(), 1u);
  EXPECT_EQ(List().worlds().entries()[0].seed, WorldList::SeedFromText("hello world"));
  EXPECT_EQ(List().selected(), "Café Ölberg");
  EXPECT_TRUE(Showing("WorldRow0"));

  // A refused name: the reason shows, the dialog stays, nothing changes.
  Tap("WorldsRename");
  EraseAll();
  Type("up/down");
  Tap("DialogOK");
  EXPECT_TRUE(Showing("NameField"));
  EXPECT_NE(Text("Name Error").find("path separator"), std::string::npos) << Text("Name Error");
  EraseAll();
  Type("Bergdorf");
  Press(Key::Return);  // Return in the name field of a rename confirms
  EXPECT_FALSE(Showing("NameField"));
  EXPECT_TRUE(fs::exists(Saves() + "Bergdorf/Info.json"));
  EXPECT_FALSE(fs::exists(Saves() + "Café Ölberg"));

  // Copy keeps the seed; the offered name is the original's plus " copy".
  Tap("WorldsCopy");
  Tap("DialogOK");
  ASSERT_TRUE(fs::exists(Saves() + "Bergdorf copy/Info.json"));
  EXPECT_EQ(List().worlds().entries().size(), 2u);
  EXPECT_EQ(List().worlds().Find("Bergdorf copy")->seed, List().worlds().Find("Bergdorf")->seed);

  // Delete asks; keeping it changes nothing, confirming removes only it.
  Tap("WorldsDelete");
  ASSERT_TRUE(Showing("ConfirmDelete"));
  EXPECT_NE(Text("Delete Question").find("Bergdorf copy"), std::string::npos);
  Tap("ConfirmCancel");
  EXPECT_TRUE(fs::exists(Saves() + "Bergdorf copy"));
  Tap("WorldsDelete");
  Tap("ConfirmDelete");
  EXPECT_FALSE(fs::exists(Saves() + "Bergdorf copy"));
  EXPECT_TRUE(fs::exists(Saves() + "Bergdorf/Info.json"));
  EXPECT_EQ(List().worlds().entries().size(), 1u);

  Tap("WorldsBack");
  EXPECT_TRUE(Showing("PlayButton"));
  EXPECT_EQ(Text("Play World"), "Bergdorf") << "Play opens the world played last";
}

TEST_F(MenuFlowTest, ADamagedWorldIsMarkedAndARefreshLeavesIt) {
  fs::create_directories(Saves() + "Torn");
  { std::ofstream(Saves() + "Torn/Info.json") << "{\"na"; }
  Open();
  Tap("WorldsButton");
  EXPECT_TRUE(Showing("World Damaged"));
  Tap("WorldsBack");
  Tap("WorldsButton");
  EXPECT_EQ(engine::Files::ReadAll(Saves() + "Torn/Info.json"), "{\"na");
}

TEST_F(MenuFlowTest, ALongListScrollsByDraggingStopsAtItsEndsAndSelectsOnlyOnATap) {
  fs::create_directories(Saves());
  WorldList maker(Saves().substr(0, Saves().size() - 1));
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(maker.Create("World " + std::to_string(i), std::to_string(i + 1)));
  Open();
  Tap("WorldsButton");
  const std::string chosen = List().selected();
  ASSERT_FALSE(chosen.empty());
  engine::RectTransform& content = engine::RectOf(*app->scene().Find("World Rows Content"));
  engine::Vec2 row;
  ASSERT_TRUE(app->runtime().gui().FindControlCenter("WorldRow1", row));
  // A finger drags the list up by 2000 window pixels: it stops at the last row.
  app->Frame(kFrame, [row](Input& in) { in.TouchDown(3, row); });
  for (int i = 1; i <= 20; ++i)
    app->Frame(kFrame, [row, i](Input& in) { in.TouchMove(3, {row.x, row.y - 100.0f * float(i)}); });
  app->Frame(kFrame, [](Input& in) { in.TouchUp(3); });
  const float most = content.sizeDelta.y - engine::RectOf(*app->scene().Find("World Rows")).sizeDelta.y;
  ASSERT_GT(most, 0);
  EXPECT_FLOAT_EQ(content.anchoredPosition.y, most);
  // And back down past the top: it stops at the first.
  ASSERT_TRUE(app->runtime().gui().FindControlCenter("WorldRow8", row));
  app->Frame(kFrame, [row](Input& in) { in.TouchDown(3, row); });
  for (int i = 1; i <= 20; ++i)
    app->Frame(kFrame, [row, i](Input& in) { in.TouchMove(3, {row.x, row.y + 100.0f * float(i)}); });
  app->Frame(kFrame, [](Input& in) { in.TouchUp(3); });
  EXPECT_FLOAT_EQ(content.anchoredPosition.y, 0);
  // A short drag: the row follows the finger, which lifts over it again.
  ASSERT_TRUE(app->runtime().gui().FindControlCenter("WorldRow2", row));
  app->Frame(kFrame, [row](Input& in) { in.TouchDown(3, row); });
  for (int i = 1; i <= 4; ++i)
    app->Frame(kFrame, [row, i](Input& in) { in.TouchMove(3, {row.x, row.y - 15.0f * float(i)}); });
  app->Frame(kFrame, [](Input& in) { in.TouchUp(3); });
  EXPECT_GT(content.anchoredPosition.y, 0);
  // No drag selected the row it started on; Delete asks about the chosen world.
  EXPECT_EQ(List().selected(), chosen);
  Tap("WorldsDelete");
  EXPECT_NE(Text("Delete Question").find(chosen), std::string::npos) << Text("Delete Question");
  Tap("ConfirmCancel");
  // A tap does select.
  const std::string second = app->scene().Find("WorldRow1")->FindInChildren("World Name")->GetComponent<engine::Text>()->text;
  ASSERT_NE(second, chosen);
  Tap("WorldRow1");
  EXPECT_EQ(List().selected(), second);
}

TEST_F(MenuFlowTest, SettingsAreStoredAsTheyChange) {
  Open();
  Tap("SettingsButton");
  ASSERT_TRUE(Showing("InvertLook"));
  ScrollTo("InvertLook");
  Tap("InvertLook");
  EXPECT_EQ(app->runtime().prefs().GetInt("InvertLook"), 1);
  EXPECT_EQ(app->scene().Find("InvertLook")->transform().children().front()->gameObject().GetComponent<engine::Text>()->text,
            "On");
  SettingsScreen& screen = *app->scene().FindComponent<SettingsScreen>();
  ScrollTo("Render distance");
  // A press on the render distance slider's right end sets it to the most.
  engine::Vec2 at;
  ASSERT_TRUE(app->runtime().gui().FindControlCenter("Render distance", at));
  const engine::Rect r = engine::RectOf(*screen.SliderFor("Render distance")).screenRect();
  engine::Vec2 end{r.x + r.width - 1, at.y};
  app->Frame(kFrame, [end](Input& in) { in.TouchDown(4, end); });
  app->Frame(kFrame, [](Input& in) { in.TouchUp(4); });
  EXPECT_EQ(app->runtime().prefs().GetInt("RenderDistance"), 32);
  EXPECT_EQ(Text("Render distance Value"), "32 chunks");
  screen.SliderFor("Music volume")->setValue(0.25f);
  EXPECT_FLOAT_EQ(app->runtime().prefs().GetFloat("MusicVolume"), 0.25f);
  EXPECT_EQ(Text("Music volume Value"), "25%");
  EXPECT_EQ(Text("Render scale Value"), "100%") << "never chosen: this device's own, no touch screen";
  screen.SliderFor("Render scale")->setValue(60);
  EXPECT_EQ(app->runtime().prefs().GetInt("RenderScale"), 60);
  Press(Key::Escape);
  EXPECT_TRUE(Showing("PlayButton"));
  // Shown again, the screen reads what is stored.
  Tap("SettingsButton");
  EXPECT_EQ(screen.SliderFor("Render distance")->value(), 32);
  EXPECT_EQ(PlayerSettings::Load(app->runtime().prefs()).renderDistance, 32);
}

TEST_F(MenuFlowTest, TheBackKeyLeavesADialogThenTheScreenAndPausesTheGame) {
  Open();
  app->runtime().prefs().SetInt("RenderDistance", 2);  // a small world, quickly built
  Tap("WorldsButton");
  Tap("WorldsNew");
  ASSERT_TRUE(Showing("NameField"));
  Back();
  EXPECT_FALSE(Showing("NameField")) << "back closes the dialog first";
  EXPECT_TRUE(Showing("WorldsNew")) << "and stays on the list";
  EXPECT_EQ(List().worlds().entries().size(), 0u) << "a dialog left by back makes nothing";
  Back();
  EXPECT_TRUE(Showing("PlayButton"));
  Tap("SettingsButton");
  ASSERT_TRUE(Showing("SettingsBack"));
  Back();
  EXPECT_TRUE(Showing("PlayButton"));

  Tap("PlayButton");
  Tap("PlayButton");
  WaitForTheWorld();
  GamePause* pause = app->scene().FindComponent<GamePause>();
  ASSERT_NE(pause, nullptr);
  EXPECT_FALSE(pause->paused());
  Back();
  EXPECT_TRUE(pause->paused()) << "back pauses the game";
  EXPECT_TRUE(Showing("Resume Button"));
  Back();
  EXPECT_FALSE(pause->paused()) << "and back again goes on playing";
}

TEST_F(MenuFlowTest, TheBackKeyClosesTheRatePanelAsksBeforeLeavingAndWaitsOutTheLoading) {
  Open();
  Back();
  EXPECT_TRUE(Showing("LeaveButton")) << "the first screen asks whether to leave";
  Back();
  EXPECT_FALSE(Showing("LeaveButton")) << "back again stays";
  Back();
  Tap("StayButton");
  EXPECT_FALSE(Showing("LeaveButton"));
  // A panel over the first screen goes first.
  engine::GameObject* rate = app->scene().Find("Rate Panel");
  ASSERT_NE(rate, nullptr);
  rate->SetActive(true);
  Back();
  EXPECT_FALSE(rate->activeSelf()) << "back closes the rating panel";
  EXPECT_FALSE(Showing("LeaveButton"));
  // Back from a screen to the first one does not also ask.
  for (const char* screen : {"WorldsButton", "SettingsButton"}) {
    Tap(screen);
    Back();
    EXPECT_TRUE(Showing("PlayButton")) << screen;
    EXPECT_FALSE(Showing("LeaveButton")) << screen;
  }
  // Back while the world loads is no pause.
  app->runtime().prefs().SetInt("RenderDistance", 2);
  Tap("PlayButton");
  Tap("PlayButton");
  auto loading = [this] {
    return app->runtime().scenes().activeSceneIndex() == scenes::kGameIndex && GameManager::instance &&
           GameManager::instance->isInStartup;
  };
  for (int i = 0; i < 10 && !loading(); ++i) app->Frame(0);
  ASSERT_TRUE(loading());
  Back();
  WaitForTheWorld();
  EXPECT_FALSE(app->scene().FindComponent<GamePause>()->paused()) << "the world opens playing";
  EXPECT_FALSE(app->runtime().quitRequested);
}

TEST_F(MenuFlowTest, TheAutoJumpAndDebugInfoSwitchesAreStored) {
  Open();
  Tap("SettingsButton");
  engine::Prefs& prefs = app->runtime().prefs();
  EXPECT_FALSE(prefs.HasKey("AutoJump")) << "never chosen: on for touch, off for keys";
  ScrollTo("AutoJump");
  Tap("AutoJump");  // no touch screen here: it showed off
  EXPECT_EQ(prefs.GetInt("AutoJump"), 1);
  Tap("AutoJump");
  EXPECT_EQ(prefs.GetInt("AutoJump"), 0);
  ScrollTo("ShowDebugInfo");
  Tap("ShowDebugInfo");
  EXPECT_EQ(prefs.GetInt("ShowDebugInfo"), 1);
}

TEST_F(MenuFlowTest, LeaveOnTheQuestionQuits) {
  Open();
  Back();
  Tap("LeaveButton");
  EXPECT_TRUE(app->runtime().quitRequested);
}

// The whole round trip: pick a world in the list, play, walk away from the
// start and place a block, go back to the menu, open the same world again.
TEST_F(MenuFlowTest, BackToTheMenuAndIntoTheSameWorldFindsTheBlockAndThePlayer) {
  fs::create_directories(Saves());
  ASSERT_TRUE(WorldList(Saves().substr(0, Saves().size() - 1)).Create("Trip", "12345"));
  Open();
  app->runtime().prefs().SetInt("RenderDistance", 3);  // a small world, quickly built
  Tap("WorldsButton");
  Tap("WorldRow0");
  EXPECT_EQ(List().selected(), "Trip");
  Tap("WorldsPlay");
  EXPECT_EQ(app->runtime().scenes().activeSceneIndex(), scenes::kMainMenuIndex) << "armed only";
  Tap("WorldsPlay");
  WaitForTheWorld();
  ASSERT_EQ(World::activeWorld->info, (WorldInfo{"Trip", 12345}));
  WaitForTheWholeView();

  Player* player = Player::init;
  // Double taps are judged on the game's clock, which these frames advance by hand.
  player->timeSource = testing_support::GameTimeMs(app->runtime());
  for (int i = 0; i < 600 && player->setup.myBody->velocity.y != 0; ++i) app->Frame(kFrame);
  const engine::Vec3 start = player->transform().position();
  for (int i = 0; i < 120; ++i)
    app->Frame(kFrame, [i](Input& in) {
      in.PressKey(Key::W);
      if (i % 60 == 5) in.PressKey(Key::Space);
      if (i % 60 == 7) in.ReleaseKey(Key::Space);
    });
  app->Frame(kFrame, [](Input& in) { in.ReleaseKey(Key::W); });
  app->Frames(60, kFrame);
  const engine::Vec3 walked = player->transform().position();
  ASSERT_GT(glm::length(engine::Vec2(walked.x - start.x, walked.z - start.z)), 2.0f) << "walked away from the start";

  // Capture the mouse, look down ahead and place the selected block on the ground.
  app->Frame(kFrame, [](Input& in) { in.PressMouse(engine::MouseButton::Left); });
  app->Frame(kFrame, [](Input& in) { in.ReleaseMouse(engine::MouseButton::Left); });
  for (int i = 0; i < 5; ++i) app->Frame(kFrame, [](Input& in) { in.MoveMouse(0, 100); });
  app->Frames(5, kFrame);
  // The world may refuse a change while chunks around it are still being
  // rebuilt; the player just clicks again.
  const uint8_t block = Hotbar::init->GetCurrentHighlighted();
  engine::Int3 placed{0, 0, 0};
  bool done = false;
  for (int attempt = 0; attempt < 30 && !done; ++attempt) {
    app->Frames(2, kFrame);
    if (!player->setup.highlightObject->activeSelf()) continue;
    engine::Vec3 c = player->setup.highlightObject->transform().position();
    placed = {int(std::floor(c.x)), int(std::floor(c.y)) + 1, int(std::floor(c.z))};
    app->Frame(kFrame, [](Input& in) { in.PressMouse(engine::MouseButton::Right); });
    app->Frame(kFrame, [](Input& in) { in.ReleaseMouse(engine::MouseButton::Right); });
    done = World::activeWorld->GetBlock(placed.x, placed.y, placed.z) == block;
  }
  ASSERT_TRUE(done) << "no block placed; looking " << player->euler.x << " from " << player->transform().position().y;
  const engine::Vec3 left = player->transform().position();
  const engine::Vec3 look = player->euler;

  // The pause menu's menu button: back to the menu.
  Tap("Pause Button");
  Tap("Menu Button");
  app->Frames(2);
  ASSERT_EQ(app->runtime().scenes().activeSceneIndex(), scenes::kMainMenuIndex);
  EXPECT_TRUE(fs::exists(Saves() + "Trip/Player.json"));
  EXPECT_EQ(Text("Play World"), "Trip");

  Tap("PlayButton");
  Tap("PlayButton");
  WaitForTheWorld();
  ASSERT_EQ(World::activeWorld->info.name, "Trip");
  player = Player::init;
  EXPECT_NEAR(player->transform().position().x, left.x, 1e-3f);
  EXPECT_NEAR(player->transform().position().z, left.z, 1e-3f);
  EXPECT_NEAR(player->transform().position().y, left.y, 1e-3f);
  EXPECT_FLOAT_EQ(player->euler.x, look.x);
  EXPECT_FLOAT_EQ(player->euler.y, look.y);
  engine::Int2 chunk = World::ChunkPositionOf(placed.x, placed.z);
  auto shown = [&] {
    for (engine::Int2 p : World::activeWorld->chunkManager->GetActiveChunkPositions())
      if (p == chunk) return true;
    return false;
  };
  for (int i = 0; i < 20000 && !shown(); ++i) app->Frame(kFrame);
  EXPECT_EQ(World::activeWorld->GetBlock(placed.x, placed.y, placed.z), block);
}

}  // namespace
