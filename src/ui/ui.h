#pragma once
// The root of the in-game interface: brings up the hotbar and the loading
// screen, passes the per-frame call on to the hotbar, lets F1 hide or show
// the playing controls (F1 is this object's key alone) and F3 the developer
// line, and shows short messages (a saved panorama) that fade after a few
// seconds. While the game is paused the hotbar and both keys rest: nothing
// beneath the pause menu acts.
#include <string>

#include "engine/scene/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class GamePause;
class Hotbar;
class LoadingScreen;

class UI : public engine::Behaviour<UI> {
 public:
  static UI* instance;
  // How long a message stays, and the last part of it in which it fades (real seconds).
  static constexpr float kMessageSeconds = 3, kMessageFadeSeconds = 0.6f;

  UI() = default;
  UI(const UI& o);
  ~UI() override;

  engine::GameObject* playingUI = nullptr;  // set in the scene
  Hotbar* hotbar = nullptr;                 // set in the scene
  LoadingScreen* loadingScreen = nullptr;   // set in the scene
  engine::Text* messageText = nullptr;      // set in the scene; hidden while no message shows
  engine::Text* debugText = nullptr;        // the developer line; set in the scene
  const GamePause* pause = nullptr;         // set in the scene (null: never paused)
  bool showDebug = false;                   // set in the scene (the player's setting); F3 flips it

  // Called once by the game manager during its startup.
  void Initialize();
  // Called once per frame by the game manager.
  void UpdateUI();
  bool uiHidden() const { return hideUI_; }
  bool debugShown() const { return showDebug; }
  // Shows `text` for kMessageSeconds (replacing a message still showing).
  void ShowMessage(const std::string& text);

  void OnDestroy() override;

 private:
  bool hideUI_ = false;
  double messageShownAt_ = -1;
};
