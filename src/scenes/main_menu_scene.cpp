// The main menu scene: a block world turning slowly behind the game's title,
// the start button, the world list and the settings.
#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "engine/app/runtime.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/texture.h"
#include "engine/gui/text.h"
#include "engine/scene/scene.h"
#include "scenes/scene_list.h"
#include "render/chunk_manager.h"
#include "render/startup_benchmark.h"
#include "scenes/world_objects.h"
#include "ui/main_menu.h"
#include "ui/menu_camera.h"
#include "ui/menu_sub_title.h"

namespace scenes {
namespace {

// The world behind the menu: always the same, so the menu always looks the
// same, and small, so it is there within a fraction of a second.
constexpr int32_t kBackdropSeed = 1234;  // hills and oaks around the origin
constexpr int kBackdropRenderDistance = 5;

class StartGameAtOnce : public engine::Behaviour<StartGameAtOnce> {
 public:
  void Start() override { runtime().scenes().LoadScene(kGameIndex); }
};

}  // namespace

void BuildMainMenu(engine::Scene& scene, GameStart& start) {
  if (StraightIntoGame(scene.runtime().options())) {
    scene.CreateObject("Main Menu").AddComponent<StartGameAtOnce>();
    return;
  }

  auto& audioObject = scene.CreateObject("AudioManager");
  auto& audio = audioObject.AddComponent<AudioManager>();

  auto& cameraObject = scene.CreateObject("Main Camera");
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.fieldOfView = 60;
  camera.farClip = 1000;
  // Just above the treetops, looking a little down, so the turn sweeps over
  // hills and trees rather than open sky.
  cameraObject.transform().localPosition = {8, 88, 8};
  cameraObject.transform().localRotation = engine::Euler(12, 45, 0);
  cameraObject.AddComponent<MenuCamera>().rotateSpeed = 10;

  WorldObjects worldObjects = AddWorldObjects(scene, camera, nullptr, false);
  auto& backdropObject = scene.CreateObject("Backdrop");
  auto& backdrop = backdropObject.AddComponent<GameManager>();
  backdrop.backdrop = true;
  backdrop.world = worldObjects.world;
  backdrop.audioManager = &audio;
  backdrop.testWorld = {"menu backdrop", kBackdropSeed};
  backdrop.gameSettings.RenderDistance = kBackdropRenderDistance;
  worldObjects.chunkManager->settings = &backdrop.gameSettings;
  backdrop.textures = engine::Texture::LoadPng(std::string(GAME_ASSET_DIR) + "/textures/blocks.png");

  if (scene.runtime().options().benchMenu) {
    auto& bench = scene.CreateObject("Menu Benchmark").AddComponent<StartupBenchmark>();
    bench.inStartup = &backdrop.isInStartup;
    bench.chunkManager = worldObjects.chunkManager;
  }

  auto& canvas = scene.CreateObject("Menu Canvas");
  auto& noInternet = scene.CreateObject("No Internet Window", &canvas);
  noInternet.SetActive(false);

  auto& menuObject = scene.CreateObject("Main Menu", &canvas);
  auto& menu = menuObject.AddComponent<MainMenu>();
  menu.audioManager = &audio;
  menu.sceneToLoad = kGameIndex;
  menu.NoInternetWindow = &noInternet;

  auto& subTitleObject = scene.CreateObject("Sub Title", &canvas);
  auto& subTitle = subTitleObject.AddComponent<MenuSubTitle>();
  subTitle.text2 = &scene.CreateObject("Sub Title Shadow", &subTitleObject).AddComponent<engine::Text>();
  subTitle.text1 = &scene.CreateObject("Sub Title Text", &subTitleObject).AddComponent<engine::Text>();
  (void)start;
}

}  // namespace scenes
