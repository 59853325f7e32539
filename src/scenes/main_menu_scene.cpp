// The main menu scene: a block world turning slowly behind the game's title,
// the Play button, the world list and the settings.
#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "engine/app/runtime.h"
#include "engine/files/assets.h"
#include "engine/gfx/texture.h"
#include "engine/gui/gui_factory.h"
#include "engine/input/input.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "player/player_settings.h"
#include "scenes/scene_list.h"
#include "scenes/scene_setup.h"
#include "scenes/world_objects.h"
#include "stream/chunk_manager.h"
#include "ui/main_menu.h"
#include "ui/menu_camera.h"
#include "ui/menu_frame_benchmark.h"
#include "ui/menu_layout.h"
#include "ui/menu_screens.h"
#include "ui/menu_style.h"
#include "ui/menu_sub_title.h"
#include "ui/no_internet_window.h"
#include "ui/settings_screen.h"
#include "ui/world_list_screen.h"

namespace scenes {
namespace {

using engine::RectOf;

// The world behind the menu: always the same, so the menu always looks the
// same, and small, so it is there within a fraction of a second.
constexpr int32_t kBackdropSeed = 1234;  // hills and oaks around the origin
constexpr int kBackdropRenderDistance = 5;

// Asks for the game scene from Start, so the switch comes once this scene runs and not while
// BuildMainMenu is still filling it.
class StartGameAtOnce : public engine::Behaviour<StartGameAtOnce> {
 public:
  void Start() override { runtime().scenes().LoadScene(kGameIndex); }
};

// The first screen: the title, its pulsing line and the three buttons.
// Where each part goes is MenuLayout's (it follows the screen's shape).
engine::GameObject& BuildHome(engine::GameObject& canvas, MenuScreens& screens, MenuLayout::Home& places) {
  engine::Scene& scene = canvas.scene();
  engine::GameObject& home = scene.CreateObject("Home Screen", &canvas);
  RectOf(home).Stretch();

  engine::Text& title = engine::CreateLabel(home, "Title", kGameTitle, 96);
  title.color = MenuStyle::kTitle;
  title.shadowOffset = {5, -5};
  title.shadowColor = {0.10f, 0.16f, 0.08f, 0.85f};
  places.title = &RectOf(title);

  engine::GameObject& subTitleObject = scene.CreateObject("Sub Title", &home);
  places.subTitle = &RectOf(subTitleObject);
  auto& subTitle = subTitleObject.AddComponent<MenuSubTitle>();
  engine::Text& shadow = engine::CreateLabel(subTitleObject, "Sub Title Shadow", "", 32);
  shadow.shadow = false;
  shadow.color = {0.25f, 0.18f, 0.0f, 0.9f};
  RectOf(shadow).Stretch(3, -3, -3, 3);
  engine::Text& text = engine::CreateLabel(subTitleObject, "Sub Title Text", "", 32);
  text.shadow = false;
  text.color = MenuStyle::kSubTitle;
  RectOf(text).Stretch();
  subTitle.text2 = &shadow;
  subTitle.text1 = &text;

  engine::Button& play = engine::CreateButton(home, "PlayButton", "Play", 44);
  places.play = &RectOf(play);
  play.gameObject().GetComponent<engine::Image>()->color = MenuStyle::kPlay;
  play.onClick.AddListener([&screens] { screens.PlayLatest(); });
  engine::Text& playWorld = engine::CreateLabel(home, "Play World", "", engine::GuiStyle::kSmallestText);
  playWorld.color = MenuStyle::kDim;
  playWorld.overflow = engine::TextOverflow::Ellipsis;
  places.playWorld = &RectOf(playWorld);
  screens.playLabel = engine::ButtonLabel(play);
  screens.playWorld = &playWorld;

  engine::Button& worlds = engine::CreateButton(home, "WorldsButton", "Worlds", 32);
  places.worlds = &RectOf(worlds);
  worlds.gameObject().GetComponent<engine::Image>()->color = MenuStyle::kButton;
  worlds.onClick.AddListener([&screens] { screens.ShowWorlds(); });
  engine::Button& settings = engine::CreateButton(home, "SettingsButton", "Settings", 32);
  places.settings = &RectOf(settings);
  settings.gameObject().GetComponent<engine::Image>()->color = MenuStyle::kButton;
  settings.onClick.AddListener([&screens] { screens.ShowSettings(); });
  return home;
}

// The back key's question on the first screen, over everything else.
engine::GameObject& BuildLeaveDialog(engine::GameObject& canvas, MenuScreens& screens) {
  engine::Image& veil = engine::CreateImage(canvas, "Leave Dialog", {0, 0, 0, 0.55f});
  RectOf(veil).Stretch();  // stops every pointer: only the question can be answered
  engine::Image& panel = engine::CreatePanel(veil.gameObject(), "Leave Panel", MenuStyle::kPanel);
  RectOf(panel).sizeDelta = {600, 280};
  engine::Text& question = engine::CreateLabel(panel.gameObject(), "Leave Question", "Leave the game?", 40);
  RectOf(question).Place({0.5f, 1}, {0.5f, 1}, {0, -36}, {540, 64});
  engine::Button& stay = engine::CreateButton(panel.gameObject(), "StayButton", "Stay", 32);
  RectOf(stay).Place({0.5f, 0}, {1, 0}, {-12, 32}, {240, 88});
  stay.gameObject().GetComponent<engine::Image>()->color = MenuStyle::kPlay;
  stay.onClick.AddListener([&screens] { screens.Stay(); });
  engine::Button& leave = engine::CreateButton(panel.gameObject(), "LeaveButton", "Leave", 32);
  RectOf(leave).Place({0.5f, 0}, {0, 0}, {12, 32}, {240, 88});
  leave.gameObject().GetComponent<engine::Image>()->color = MenuStyle::kButton;
  leave.onClick.AddListener([&screens] { screens.Leave(); });
  veil.gameObject().SetActive(false);
  return veil.gameObject();
}

}  // namespace

void BuildMainMenu(engine::Scene& scene, GameStart& start) {
  if (StraightIntoGame(scene.runtime().options())) {
    scene.CreateObject("Main Menu").AddComponent<StartGameAtOnce>();
    return;
  }

  // The settings screen lives here: a changed cap or scale holds from the next world on.
  const PlayerSettings stored = PlayerSettings::Load(scene.runtime().prefs());
  scene.runtime().frameCap = stored.frameCap;
  scene.runtime().renderScale = int(stored.RenderScaleFor(scene.runtime().input().hasTouchScreen()));
  // Just above the treetops, looking a little down, so the turn sweeps over
  // hills and trees rather than open sky.
  const CameraAndAudio basics = AddCameraAndAudio(scene, {8, 88, 8});
  AudioManager& audio = *basics.audio;
  engine::Camera& camera = *basics.camera;
  camera.transform().localRotation = engine::Euler(12, 45, 0);
  camera.gameObject().AddComponent<MenuCamera>().rotateSpeed = 10;

  WorldObjects worldObjects = AddWorldObjects(scene, camera, nullptr, false);
  auto& backdropObject = scene.CreateObject("Backdrop");
  auto& backdrop = backdropObject.AddComponent<GameManager>();
  backdrop.backdrop = true;
  backdrop.world = worldObjects.world;
  backdrop.audioManager = &audio;
  backdrop.testWorld = {"menu backdrop", kBackdropSeed};
  backdrop.gameSettings.RenderDistance = kBackdropRenderDistance;
  worldObjects.chunkManager->settings = &backdrop.gameSettings;
  backdrop.textures = engine::Texture::LoadPng(engine::Assets::Path("textures/blocks.png"));

  if (int frames = scene.runtime().options().benchMenuFrames; frames > 0)
    scene.CreateObject("Menu Frame Benchmark").AddComponent<MenuFrameBenchmark>().frames = frames;
  if (scene.runtime().options().benchMenu)
    AddStartupBenchmark(scene, "Menu Benchmark", backdrop.isInStartup, *worldObjects.chunkManager);

  engine::Canvas& canvas = engine::CreateCanvas(scene, "Menu Canvas");
  auto& screens = canvas.gameObject().AddComponent<MenuScreens>();
  auto& layout = canvas.gameObject().AddComponent<MenuLayout>();
  engine::GameObject& home = BuildHome(canvas.gameObject(), screens, layout.home);
  WorldListScreen& worlds = WorldListScreen::Create(canvas.gameObject());
  SettingsScreen& settings = SettingsScreen::Create(canvas.gameObject());
  layout.canvas = &canvas;
  layout.worldList = &worlds;
  layout.settings = &settings;
  layout.Apply(canvas.referenceResolution);  // the landscape reference until the screen is known
  screens.home = &home;
  screens.worlds = &worlds.gameObject();
  screens.settings = &settings.gameObject();
  screens.chooseWorld = [&start](const WorldInfo& world) { start.world = world; };
  if (!start.refusal.empty()) {
    // Back from a world that could not be opened: the list, saying why.
    screens.startOnWorlds = true;
    worlds.notice = start.refusal;
    start.refusal.clear();
  }
  worlds.onPlay = [&screens](const WorldInfo& world) { screens.Play(world); };
  worlds.onBack = [&screens] { screens.ShowHome(); };
  settings.onBack = [&screens] { screens.ShowHome(); };

  engine::GameObject& noInternet = NoInternetWindow::Build(canvas.gameObject());
  screens.leaveDialog = &BuildLeaveDialog(canvas.gameObject(), screens);

  auto& menu = canvas.gameObject().AddComponent<MainMenu>();
  menu.audioManager = &audio;
  menu.sceneToLoad = kGameIndex;
  menu.NoInternetWindow = &noInternet;
  menu.onArmed = [&screens, &worlds] {
    screens.OnArmed();
    worlds.OnArmed();
  };
  screens.mainMenu = &menu;
}

}  // namespace scenes
