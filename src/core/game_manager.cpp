#include "core/game_manager.h"

#include <algorithm>
#include <filesystem>

#include "audio/audio_manager.h"
#include "core/world.h"
#include "engine/app/app_options.h"
#include "engine/app/runtime.h"
#include "engine/files/files.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/shader_globals.h"
#include "engine/gfx/texture.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/draw_list_collector.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "player/hotbar.h"
#include "render/chunk_vertex_layout.h"
#include "render/texture_mapper.h"
#include "storage/save_data_manager.h"
#include "stream/chunk_manager.h"
#include "ui/loading_screen.h"
#include "ui/ui.h"
#include "world/block_types.h"
#include "world/structure.h"

GameManager* GameManager::instance = nullptr;

GameManager::GameManager() = default;

GameManager::GameManager(const GameManager& o)
    : engine::Behaviour<GameManager>(o),
      showLoadingScreen(o.showLoadingScreen),
      world(o.world),
      gameSettings(o.gameSettings),
      ui(o.ui),
      audioManager(o.audioManager),
      testWorld(o.testWorld),
      textures(o.textures),
      screenshotCamera(o.screenshotCamera),
      PauseMenu(o.PauseMenu),
      HowManyClicksToShowAds(o.HowManyClicksToShowAds),
      NoInternetWindow(o.NoInternetWindow),
      backdrop(o.backdrop),
      onWorldOpened(o.onWorldOpened),
      readyToStart(o.readyToStart),
      onClicksCameRound(o.onClicksCameRound) {}

GameManager::~GameManager() {
  if (instance == this) instance = nullptr;
}

void GameManager::OnDestroy() {
  // The chunk manager (an earlier object of the scene) has handed every change
  // over by now; what the disk still refuses after the bounded retries is lost,
  // and the app must say so rather than end as if all were well.
  if (saveDataManager) {
    for (std::string& what : saveDataManager->Close()) runtime().ReportLostChanges(std::move(what));
  }
  // Cleared only while it still names this object, because a newer manager may have taken it over
  // in Start.
  if (instance == this) instance = nullptr;
}

void GameManager::Start() {
  instance = this;
  Initialize();
  BlockTypes::Initialize();
  textureMapper = std::make_unique<TextureMapper>();
  if (world && world->chunkManager) world->chunkManager->textureMapper = textureMapper.get();
  if (!AudioManager::instance && audioManager) audioManager->Initialize();
  audioManager = AudioManager::instance;
  CreateTextures();
  Structure::Initialize();
  InitializeWorld(testWorld);
  if (ui) {
    // The UI may not reach the game manager: it is handed what it shows.
    if (ui->hotbar) ui->hotbar->textureMapper = textureMapper.get();
    if (ui->loadingScreen) {
      ui->loadingScreen->chunkManager = world ? world->chunkManager : nullptr;
      ui->loadingScreen->renderDistance = gameSettings.RenderDistance;
      // The map centres on the chunk the startup loads around: the restored
      // player's or the placed camera's, not always the spawn's.
      if (world && world->mainCamera)
        ui->loadingScreen->centre = ChunkManager::CameraChunk(world->mainCamera->transform().position());
    }
    ui->Initialize();
  }

  auto& globals = runtime().shaderGlobals();
  globals.SetFloat("_MinLightLevel", gameSettings.minimumLightLevel);
  float fogEnd = GameSettings::FogEnd(gameSettings.RenderDistance);
  globals.SetFloat("_FogEnd", fogEnd);
  globals.SetFloat("_FogStart", fogEnd * 0.5f);

  showLoadingScreen = true;
  isInStartup = true;
  if (world && world->chunkManager) world->chunkManager->isInStartup = true;
  if (ui && ui->loadingScreen) ui->loadingScreen->gameObject().SetActive(true);
  runtime().graphics().worldCovered = true;
}

void GameManager::Initialize() {
  if (!backdrop) saveDataManager = std::make_unique<SaveDataManager>();
}

void GameManager::InitializeWorld(const WorldInfo& worldInfo) {
  // The chunks' changes go to this run's save files (none for a backdrop).
  if (world->chunkManager) world->chunkManager->changeStore = saveDataManager.get();
  if (!saveDataManager) {  // a backdrop: the world lives in memory only
    world->Initialize(worldInfo);
    return;
  }
  WorldInfo info;
  try {
    info = saveDataManager->Initialize(worldInfo);
  } catch (const std::exception& e) {
    if (!onWorldRefused) throw;
    engine::LogWarning("Could not open the world \"{}\": {}; back to the menu", worldInfo.name, e.what());
    saveDataManager.reset();
    world->Initialize(worldInfo);
    onWorldRefused(e.what());
    return;
  }
  if (onWorldOpened) onWorldOpened();
  bool drawSeed = info.seed == 0;
  world->Initialize(info);
  // A world stored without a seed keeps the one drawn now, so its terrain stays
  // the same under its stored changes at the next start.
  if (drawSeed) saveDataManager->WriteWorldInfo(world->info);
}

void GameManager::CreateTextures() {
  if (!textures) return;
  // The settings below go on a copy, so the texture object the scene supplied stays as it was. The
  // member then points to the copy, which both the shader global and the tile search use.
  auto copy = std::make_shared<engine::Texture>(textures->width(), textures->height(), true);
  copy->maxMipmapLevels = 5;
  copy->SetPixels(textures->pixels());
  copy->filterMode = engine::FilterMode::Point;
  copy->Apply();
  textures = copy;
  runtime().shaderGlobals().SetTexture("_BlockTextures", textures);
  if (textureMapper) textureMapper->seeThroughTiles = ChunkVertexLayout::FindSeeThroughTiles(*textures);
}

void GameManager::UpdateMusic() {
  // While the world loads no track starts: the menu's music fades out over its
  // second (the sound layer carries it past the scene change), and the game's
  // music begins with the world, not after a stretch of another menu track.
  if (!audioManager || isInStartup) return;
  if (!audioManager->IsPlayingMusic() || audioManager->musicPlaylist != &audioManager->music.game.clips)
    audioManager->PlayNewPlaylist(audioManager->music.game.clips);
}

void GameManager::Update() {
  if (!backdrop) UpdateMusic();

  ChunkManager* chunks = world ? world->chunkManager : nullptr;
  // The chunk manager's startup area ends first; the loading screen stays
  // until the scene is ready too (the player's chunk may lie just outside
  // that area and is loaded by the ordinary rule then).
  if (isInStartup && chunks && chunks->isInStartup && chunks->StartupFinished()) chunks->isInStartup = false;
  // A camera held by the command line (pictures) is not the player's view: the
  // world loads around it, not under the player.
  const bool heldCamera = runtime().options().cameraPose.has_value();
  if (isInStartup && chunks && !chunks->isInStartup && (!readyToStart || heldCamera || readyToStart())) {
    isInStartup = false;
    if (ui && ui->loadingScreen) ui->loadingScreen->gameObject().SetActive(false);
    runtime().graphics().worldCovered = false;
    if (audioManager && !backdrop) audioManager->PlayNewPlaylist(audioManager->music.game.clips);
  }

  if (ui) ui->UpdateUI();
  DebugStuff();
  if (backdrop) return;

  if (!runtime().NetworkReachable()) {
    if (NoInternetWindow) NoInternetWindow->SetActive(true);
    engine::LogInfo("Error. Check internet connection!");
  } else if (NoInternetWindow) {
    NoInternetWindow->SetActive(false);
  }
}

void GameManager::DebugStuff() {
  if (!runtime().input().GetKeyDown(engine::Key::F4)) return;
  if (!world || !world->mainCamera) return;
  engine::Vec3 from = world->mainCamera->transform().position();
  if (screenshotCamera) screenshotCamera->transform().setPosition(from);
  engine::DrawList list;
  engine::CollectDrawList(scene(), list);
  latestScreenshot = runtime().graphics().RenderPanorama(list, from, 4096, 4096, 2048);
  if (!latestScreenshot) {
    engine::LogWarning("Panorama needs a window; none was taken");
    if (ui) ui->ShowMessage("No panorama without a window");
    return;
  }
  std::string path = engine::Files::FullPath(engine::Files::PersistentDataPath() + "/" + std::to_string(TimeStamp()) + ".png");
  if (latestScreenshot->SavePng(path)) {
    engine::LogInfo("Panorama saved to {}", path);
    if (ui) ui->ShowMessage("Panorama saved: " + std::filesystem::path(path).filename().string());
  } else if (ui) {
    ui->ShowMessage("The panorama could not be saved");
  }
}

void GameManager::ShowAdsByClickCount() {
  if (AdsClicksRemaining_ == HowManyClicksToShowAds) {
    AdsClicksRemaining_ = 0;
    if (onClicksCameRound) onClicksCameRound();
  } else {
    ++AdsClicksRemaining_;
  }
}

void GameManager::ReloadScene() { runtime().scenes().LoadScene(scene().buildIndex()); }

int64_t GameManager::TimeStamp() { return engine::UnixTimeMs(); }
