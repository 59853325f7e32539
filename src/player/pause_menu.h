#pragma once
// The pause menu panel's settings side: three sliders (walking force, running
// force, look speed) whose values live in the stored settings.
//
// The first time the panel is active (Start) the sliders take the stored
// values; setting them raises their value-changed events when a value
// changes, so the player's slider handlers bound to them run as well. Each
// time the panel becomes inactive (hidden, or its scene unloaded) the three
// shown values are stored. ReloadTheScene loads the scene one before this one
// in the scene list (the game's menu). The panel is shown and hidden by
// scene controls (GamePause). Frame thread only.
#include <array>

#include "engine/scene/component.h"

namespace engine {
class Slider;
}
struct SpeedSetting;

class PauseMenu : public engine::Behaviour<PauseMenu> {
 public:
  engine::Slider* WalkSlider = nullptr;    // "WalkingSpeed"; set in the scene
  engine::Slider* RunSlider = nullptr;     // "RunningSpeed"
  engine::Slider* CameraSlider = nullptr;  // "CameraSpeed"

  // Bound to the menu button.
  void ReloadTheScene();

  void Start() override;
  void OnDisable() override;

 private:
  struct Binding {
    engine::Slider* slider;
    const SpeedSetting* setting;
  };
  std::array<Binding, 3> Bindings() const;
};
