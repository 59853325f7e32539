#pragma once
// The root of the in-game interface: brings up the hotbar and the loading
// screen, passes the per-frame call on to the hotbar, lets F1 hide or show
// the playing controls (F1 is this object's key alone), and shows short
// messages (a saved panorama) that fade after a few seconds.
#include <string>

#include "engine/scene/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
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

  // Called once by the game manager during its startup.
  void Initialize();
  // Called once per frame by the game manager.
  void UpdateUI();
  bool uiHidden() const { return hideUI_; }
  // Shows `text` for kMessageSeconds (replacing a message still showing).
  void ShowMessage(const std::string& text);

  void OnDestroy() override;

 private:
  bool hideUI_ = false;
  double messageShownAt_ = -1;
};
