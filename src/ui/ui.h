#pragma once
// The root of the in-game interface: brings up the hotbar and the loading
// screen, passes the per-frame call on to the hotbar, and lets F1 hide or show
// the playing controls.
#include "engine/scene/component.h"

namespace engine {
class GameObject;
}
class Hotbar;
class LoadingScreen;

class UI : public engine::Behaviour<UI> {
 public:
  static UI* instance;

  UI() = default;
  UI(const UI& o);
  ~UI() override;

  engine::GameObject* playingUI = nullptr;  // set in the scene
  Hotbar* hotbar = nullptr;                 // set in the scene
  LoadingScreen* loadingScreen = nullptr;   // set in the scene

  // Called once by the game manager during its startup.
  void Initialize();
  // Called once per frame by the game manager.
  void UpdateUI();
  bool uiHidden() const { return hideUI_; }

  void OnDestroy() override;

 private:
  bool hideUI_ = false;
};
