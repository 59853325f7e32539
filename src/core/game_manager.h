#pragma once
// Owns one run of the game scene.
//
// Before the first frame (Start) it brings every subsystem up in a fixed order:
// save folder, block tables, texture map, audio, block atlas, structure
// templates, world, UI, shader globals; then it enters startup with the loading
// screen shown. Each frame (Update) it picks the music playlist (none while the
// world loads, the game list after), ends startup
// once enough chunks are shown, updates the UI, takes a panorama on F4 and shows
// the no-network window while the device is offline. Frame thread only.
// In a backdrop (see below) it only brings up and shows a world.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/scene/component.h"
#include "world/game_settings.h"
#include "world/world_info.h"

namespace engine {
class Camera;
class GameObject;
class Texture;
}  // namespace engine
class AudioManager;
class SaveDataManager;
class TextureMapper;
class UI;
class World;

class GameManager : public engine::Behaviour<GameManager> {
 public:
  static GameManager* instance;

  GameManager();
  GameManager(const GameManager& o);
  ~GameManager() override;

  bool showLoadingScreen = true;
  World* world = nullptr;                           // set in the scene
  GameSettings gameSettings;                        // scene may override
  UI* ui = nullptr;                                 // set in the scene
  std::unique_ptr<SaveDataManager> saveDataManager; // created at startup
  std::unique_ptr<TextureMapper> textureMapper;     // created at startup
  AudioManager* audioManager = nullptr;             // the scene's; taken at startup
  bool isInStartup = false;
  WorldInfo testWorld{"world", 0};                  // the world to open; set in the scene
  std::shared_ptr<engine::Texture> textures;        // the block atlas; set in the scene
  engine::Camera* screenshotCamera = nullptr;       // set in the scene
  std::shared_ptr<engine::Texture> latestScreenshot;
  engine::GameObject* PauseMenu = nullptr;          // set in the scene
  int32_t HowManyClicksToShowAds = 0;               // set in the scene
  engine::GameObject* NoInternetWindow = nullptr;   // set in the scene
  // Set in the main menu scene: the world is only the view behind the menu.
  // Nothing is read from or written to the saves folder (so no player world
  // is ever made or touched); music and the network window are left to the
  // menu. It is covered while it builds, as the game's world is.
  bool backdrop = false;
  // Set in the scene: runs once the world's saves are open and before its
  // chunk manager starts choosing chunks around the camera (the player takes
  // its stored place here, so the first chunks built are the ones around it).
  std::function<void()> onWorldOpened;
  // Set in the scene: startup also waits until it answers true (the player
  // stands on a shown chunk); asked once a frame once enough chunks are shown.
  std::function<bool()> readyToStart;
  // Set in the scene when the player chose the world in the menu: the world
  // could not be opened (another window has it open, its folder cannot be
  // made...), with the sentence why. The scene goes back to the menu instead
  // of ending the game; this scene's world then runs in memory only, touching
  // no file, until it is gone. Unset, the error reaches the caller (a
  // --world run ends with it).
  std::function<void(const std::string& why)> onWorldRefused;

  void InitializeWorld(const WorldInfo& worldInfo);
  // For scene controls: advances the click counter (0..limit, then 0 again).
  // It shows no ad itself; when it goes back to 0 it tells onClicksCameRound,
  // which the scene may use to allow the next interstitial.
  void ShowAdsByClickCount();
  std::function<void()> onClicksCameRound;  // set in the scene
  int32_t adsClicksRemaining() const { return AdsClicksRemaining_; }
  // For scene controls: loads the active scene again.
  void ReloadScene();
  // The current UTC time in milliseconds since the Unix epoch.
  static int64_t TimeStamp();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Initialize();
  void CreateTextures();
  void DebugStuff();
  void UpdateMusic();

  int32_t AdsClicksRemaining_ = 0;
};
