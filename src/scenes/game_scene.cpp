// The game scene: which objects exist, their components, field values and wiring.
#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "core/world.h"
#include "engine/app/runtime.h"
#include "engine/files/assets.h"
#include "engine/gfx/texture.h"
#include "engine/gui/text.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "player/block_highlight.h"
#include "player/desktop_controls.h"
#include "player/game_pause.h"
#include "player/hotbar.h"
#include "player/joystick_input.h"
#include "player/player.h"
#include "player/player_settings.h"
#include "player/touch_controls.h"
#include "scenes/game_ui.h"
#include "scenes/scene_list.h"
#include "scenes/scene_setup.h"
#include "scenes/world_objects.h"
#include "stream/chunk_manager.h"
#include "ui/loading_screen.h"
#include "ui/ui.h"
#include "world/block_types.h"

namespace scenes {
namespace {

// What feeds the player's two inputs: keys and mouse, then the on-screen
// controls (in this order, before the player), and the marker on the block in
// reach.
struct Controls {
  DesktopControls* desktop = nullptr;
  JoystickInput* keysMove = nullptr;
  JoystickInput* mouseLook = nullptr;
  TouchControls* touch = nullptr;
  JoystickInput* moveStick = nullptr;
  JoystickInput* lookStick = nullptr;
  engine::GameObject* highlight = nullptr;
};

Controls AddControls(engine::Scene& scene) {
  Controls c;
  auto& desktopObject = scene.CreateObject("Desktop Controls");
  c.desktop = &desktopObject.AddComponent<DesktopControls>();
  c.keysMove = &desktopObject.AddComponent<JoystickInput>();
  c.mouseLook = &scene.CreateObject("Mouse Look").AddComponent<JoystickInput>();
  c.touch = &scene.CreateObject("Touch Input").AddComponent<TouchControls>();
  c.moveStick = &scene.CreateObject("Movement Joystick").AddComponent<JoystickInput>();
  c.lookStick = &scene.CreateObject("Camera Joystick").AddComponent<JoystickInput>();
  c.highlight = &scene.CreateObject("Block Highlight");
  BlockHighlight::Attach(*c.highlight);
  c.highlight->SetActive(false);
  return c;
}

// The player. Feel, the same at every frame rate (the horizontal rules run
// per physics step of 0.02 s, the limits were tuned per 60 Hz frame):
// - walking: limit 200 / 60 = 3.3 units/s plus what the stored force (3000,
//   3000 * 0.02 * 0.02 / mass per step) adds before each move: 4.5 units/s;
// - running: limit 280 / 60 = 4.7 plus 7000's share 2.8, about 7.5 units/s;
// - the body has no engine gravity: the fall force 1500 alone pulls it down
//   at 0.02 * 1500 / mass = 30 units/s^2, so flying hovers exactly;
// - a jump at 9 units/s rises 9^2 / 60 = 1.35 blocks: over a one-block step,
//   not over two;
// - falls stop at 40 units/s (0.8 blocks per physics step; the box sweep
//   never passes through a block at any speed).
// Body: 0.6 x 1.8 x 0.6 with the eye (position + 0.5) 1.6 above the feet, so
// it walks through one-wide, two-high gaps; mass 1, no drag (the player damps
// its own horizontal speed).
Player& AddPlayer(engine::Scene& scene, World& world, engine::Camera& camera, const Controls& controls, Hotbar& hotbar) {
  auto& playerObject = scene.CreateObject("Player");
  playerObject.setLayer(Player::playerLayer);
  playerObject.transform().localPosition = {0.5f, 90.0f, 0.5f};  // above the highest terrain (80) and its trees
  auto& playerBox = playerObject.AddComponent<engine::BoxCollider>();
  playerBox.size = {0.6f, 1.8f, 0.6f};
  playerBox.center = {0, -0.2f, 0};
  auto& playerBody = playerObject.AddComponent<engine::Rigidbody>();
  playerBody.setMass(1);
  playerBody.useGravity = false;
  playerBody.drag = 0;
  auto& player = playerObject.AddComponent<Player>();
  player.state = Player::State::Creative_Walking;
  player.setup.world = &world;
  player.setup.mainCamera = &camera;
  player.setup.walkSpeed = 200;
  player.setup.runSpeed = 280;
  player.setup.fallSpeed = 40;
  player.setup.fallForce = 1500;
  player.setup.jumpVelocity = 9;
  player.setup.fieldOfView = 60;
  player.setup.myBody = &playerBody;
  player.setup.feetBelow = -(playerBox.center.y - playerBox.size.y / 2);
  player.setup.headAbove = playerBox.center.y + playerBox.size.y / 2;
  player.setup.halfWidth = playerBox.size.x / 2;
  player.setup.highlightObject = controls.highlight;
  player.setup.hotbar = &hotbar;
  player.Movmentsjoystick = controls.moveStick;
  player.CameraJoystick = controls.lookStick;
  DesktopControls& desktop = *controls.desktop;
  desktop.player = &player;
  desktop.moveStick = controls.keysMove;
  desktop.lookStick = controls.mouseLook;
  desktop.hotbar = &hotbar;
  TouchControls& touch = *controls.touch;
  touch.desktopMove = controls.keysMove;
  touch.desktopLook = controls.mouseLook;
  touch.moveInput = controls.moveStick;
  touch.lookInput = controls.lookStick;
  return player;
}

}  // namespace

void BuildGame(engine::Scene& scene, GameStart& start) {
  const engine::AppOptions& options = scene.runtime().options();

  // First, so every ray and body sweep finds the collider list at once.
  scene.CreateObject("Physics").AddComponent<engine::PhysicsWorld>();

  const CameraAndAudio basics = AddCameraAndAudio(scene, {0, 90, 0});
  AudioManager& audio = *basics.audio;
  engine::Camera& camera = *basics.camera;

  auto& screenshotObject = scene.CreateObject("Screenshot Camera");
  auto& screenshotCamera = screenshotObject.AddComponent<engine::Camera>();
  screenshotCamera.setEnabled(false);

  std::shared_ptr<engine::Texture> blockAtlas = engine::Texture::LoadPng(engine::Assets::Path("textures/blocks.png"));
  GameUi gameUi = BuildGameUi(scene, blockAtlas);
  UI& ui = *gameUi.ui;
  Hotbar& hotbar = *gameUi.hotbar;
  hotbar.elements = {BlockTypes::GRASS, BlockTypes::DIRT,       BlockTypes::STONE,
                     BlockTypes::COBBLESTONE, BlockTypes::PLANKS_OAK, BlockTypes::LOG_OAK,
                     BlockTypes::GLOWSTONE, BlockTypes::LEAVES_OAK, BlockTypes::GRANITE};

  WorldObjects worldObjects = AddWorldObjects(scene, camera, gameUi.debugText, true);
  World& world = *worldObjects.world;
  ChunkManager& chunkManager = *worldObjects.chunkManager;

  const Controls controls = AddControls(scene);
  Player& player = AddPlayer(scene, world, camera, controls, hotbar);

  // After the player: pausing switches off what turns input into play.
  auto& pause = scene.CreateObject("Pause").AddComponent<GamePause>();
  pause.stopWhilePaused = {&player, controls.desktop, controls.touch};
  BindGameUi(gameUi, player, pause, *controls.touch);

  auto& managerObject = scene.CreateObject("GameManager");
  auto& manager = managerObject.AddComponent<GameManager>();
  manager.world = &world;
  manager.ui = &ui;
  manager.audioManager = &audio;
  manager.screenshotCamera = &screenshotCamera;
  manager.NoInternetWindow = gameUi.noInternetWindow;
  manager.PauseMenu = gameUi.pauseMenuObject;
  manager.HowManyClicksToShowAds = 3;
  manager.testWorld = start.world.value_or(WorldInfo{options.world.value_or("world"), options.seed.value_or(0)});
  // The player's settings; a render distance on the command line wins.
  const PlayerSettings settings = PlayerSettings::Load(scene.runtime().prefs());
  manager.gameSettings.RenderDistance = options.renderDistance.value_or(settings.renderDistance);
  if (options.buildBudgetMs) manager.gameSettings.chunkBuildBudgetMs = *options.buildBudgetMs;
  scene.runtime().frameCap = settings.frameCap;
  scene.runtime().renderScale = int(settings.RenderScaleFor(scene.runtime().input().hasTouchScreen()));
  player.setup.fieldOfView = settings.fieldOfView;
  camera.fieldOfView = settings.fieldOfView;
  player.invertLook = settings.invertLook;
  player.setup.autoJumpTouch = settings.AutoJumpFor(true);
  player.setup.autoJumpKeys = settings.AutoJumpFor(false);
  ui.pause = &pause;
  chunkManager.settings = &manager.gameSettings;
  // The player's place is saved on the same cycle as the chunks' changes.
  chunkManager.onSaveCycle = [&player] { player.SaveToWorldIfMoved(); };
  player.setup.inStartup = &manager.isInStartup;
  pause.inStartup = &manager.isInStartup;
  manager.textures = blockAtlas;
  // The player takes its stored place once the world's saves are open and
  // before the first chunks are chosen around the camera.
  manager.onWorldOpened = [&player] { player.RestoreFromWorld(); };
  manager.readyToStart = [&player] { return player.ReadyToStart(); };
  // A world chosen in the menu that cannot be opened sends the player back to
  // the list with the reason; only a --world run ends on it.
  if (start.world) {
    manager.onWorldRefused = [&start, &scene](const std::string& why) {
      start.refusal = why;
      scene.runtime().scenes().LoadScene(kMainMenuIndex);
    };
  }

  if (options.benchStartup) AddStartupBenchmark(scene, "Startup Benchmark", manager.isInStartup, chunkManager);
}

}  // namespace scenes
