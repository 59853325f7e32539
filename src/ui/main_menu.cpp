/*
 * Runs the menu's music, its network window and the start button. Start settles which audio
 * manager Update then asks for music.
 */
#include "ui/main_menu.h"

#include "audio/audio_manager.h"
#include "engine/app/runtime.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

void MainMenu::Start() {
  // The scene's manager is initialized only if none is registered yet. The pointer then switches
  // to the registered one, and if that is null Update skips the music.
  if (!AudioManager::instance && audioManager) audioManager->Initialize();
  audioManager = AudioManager::instance;
}

void MainMenu::Update() {
  if (!runtime().NetworkReachable()) {
    if (NoInternetWindow) NoInternetWindow->SetActive(true);
    engine::LogInfo("Error. Check internet connection!");
  } else if (NoInternetWindow) {
    NoInternetWindow->SetActive(false);
  }
  if (audioManager && !audioManager->IsPlayingMusic()) audioManager->PlayNewPlaylist(audioManager->music.menu.clips);
}

void MainMenu::StartGame() {
  if (ShowAds) {
    runtime().scenes().LoadScene(sceneToLoad);
    return;
  }
  ShowAds = true;
  if (onArmed) onArmed();
}

void MainMenu::ReloadScene() { runtime().scenes().LoadScene(scene().buildIndex()); }
