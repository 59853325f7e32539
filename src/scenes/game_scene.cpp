// The game scene: which objects exist, their components, field values and wiring.
#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "core/world.h"
#include "engine/app/runtime.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/physics/mesh_collider.h"
#include "engine/gfx/texture.h"
#include "engine/gui/text.h"
#include "engine/scene/scene.h"
#include "player/hotbar.h"
#include "render/chunk.h"
#include "render/chunk_manager.h"
#include "render/startup_benchmark.h"
#include "scenes/scene_list.h"
#include "ui/loading_screen.h"
#include "ui/ui.h"
#include "world/block_types.h"

namespace scenes {

void BuildGame(engine::Scene& scene) {
  const engine::AppOptions& options = scene.runtime().options();

  auto& audioObject = scene.CreateObject("AudioManager");
  auto& audio = audioObject.AddComponent<AudioManager>();

  auto& cameraObject = scene.CreateObject("Main Camera");
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.fieldOfView = 60;
  camera.farClip = 1000;
  cameraObject.transform().localPosition = {0, 90, 0};

  auto& screenshotObject = scene.CreateObject("Screenshot Camera");
  auto& screenshotCamera = screenshotObject.AddComponent<engine::Camera>();
  screenshotCamera.setEnabled(false);

  auto& uiObject = scene.CreateObject("UI");
  auto& ui = uiObject.AddComponent<UI>();
  auto& debugObject = scene.CreateObject("Debug Text", &uiObject);
  auto& debugText = debugObject.AddComponent<engine::Text>();
  auto& playingUI = scene.CreateObject("Playing UI", &uiObject);
  ui.playingUI = &playingUI;
  auto& hotbarObject = scene.CreateObject("Hotbar", &playingUI);
  auto& hotbar = hotbarObject.AddComponent<Hotbar>();
  hotbar.elements = {BlockTypes::GRASS, BlockTypes::DIRT,       BlockTypes::STONE,
                     BlockTypes::COBBLESTONE, BlockTypes::PLANKS_OAK, BlockTypes::LOG_OAK,
                     BlockTypes::GLOWSTONE, BlockTypes::LEAVES_OAK, BlockTypes::GRANITE};
  ui.hotbar = &hotbar;
  auto& loadingObject = scene.CreateObject("Loading Screen", &uiObject);
  ui.loadingScreen = &loadingObject.AddComponent<LoadingScreen>();
  loadingObject.SetActive(false);
  auto& noInternet = scene.CreateObject("No Internet Window", &uiObject);
  noInternet.SetActive(false);

  auto& worldObject = scene.CreateObject("World");
  auto& chunkManager = worldObject.AddComponent<ChunkManager>();
  // The object the chunk pool copies; it stays hidden itself.
  auto& chunksObject = scene.CreateObject("Chunks");
  auto& chunkObject = scene.CreateObject("Chunk", &chunksObject);
  chunkObject.AddComponent<engine::MeshFilter>();
  chunkObject.AddComponent<engine::MeshRenderer>().material = "block";
  chunkObject.AddComponent<engine::MeshCollider>();
  chunkManager.chunkTemplate = &chunkObject.AddComponent<Chunk>();
  chunkObject.SetActive(false);
  auto& world = worldObject.AddComponent<World>();
  world.mainCamera = &camera;
  world.chunkManager = &chunkManager;
  world.debugText = &debugText;

  auto& managerObject = scene.CreateObject("GameManager");
  auto& manager = managerObject.AddComponent<GameManager>();
  manager.world = &world;
  manager.ui = &ui;
  manager.audioManager = &audio;
  manager.screenshotCamera = &screenshotCamera;
  manager.NoInternetWindow = &noInternet;
  manager.HowManyClicksToShowAds = 3;
  manager.testWorld = {options.world.value_or("world"), options.seed.value_or(0)};
  if (options.renderDistance) manager.gameSettings.RenderDistance = *options.renderDistance;
  manager.textures = engine::Texture::LoadPng(std::string(GAME_ASSET_DIR) + "/textures/blocks.png");

  if (options.benchStartup) {
    auto& bench = scene.CreateObject("Startup Benchmark").AddComponent<StartupBenchmark>();
    bench.gameManager = &manager;
    bench.chunkManager = &chunkManager;
  }
}

}  // namespace scenes
