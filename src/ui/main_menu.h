#pragma once
// The main menu's driver: keeps the menu music going, shows the no-network
// window while the device is offline, and starts the game scene from the start
// button. Frame thread only.
//
// StartGame takes two presses: the first only arms it (and shows so through
// onArmed, the moment an interstitial ad may be bound to), every later press
// loads the scene sceneToLoad.
#include <cstdint>
#include <functional>

#include "engine/scene/component.h"

namespace engine {
class GameObject;
}
class AudioManager;

class MainMenu : public engine::Behaviour<MainMenu> {
 public:
  AudioManager* audioManager = nullptr;            // the scene's; set in the scene
  int32_t sceneToLoad = 1;                         // build index StartGame loads
  engine::GameObject* NoInternetWindow = nullptr;  // set in the scene
  // Set in the scene: what the first, arming press shows the player.
  std::function<void()> onArmed;

  // For the start button: the first press arms, later presses load sceneToLoad.
  void StartGame();
  // For scene controls: loads the active scene again.
  void ReloadScene();
  bool armed() const { return ShowAds; }

  void Start() override;   // takes the registered audio manager
  void Update() override;  // network window, then the menu playlist when none plays

 private:
  bool ShowAds = false;
};
