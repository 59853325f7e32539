#pragma once
// A three-step page slider: MoveSlider (a "next" button) moves a third of
// the way on and, at the end, loads the scene named "3"; GoBack moves a third
// back, not below the start. The back button is usable only away from the
// start. Frame thread only.
#include "engine/scene/component.h"

namespace engine {
class Button;
class Slider;
}  // namespace engine

class SliderController : public engine::Behaviour<SliderController> {
 public:
  static constexpr float kStep = 1.0f / 3.0f;  // 0.33333334 in single precision

  engine::Button* backButton = nullptr;  // set in the scene
  engine::Slider* slider = nullptr;      // set in the scene
  float currentPosition = 0;

  // For scene controls.
  void MoveSlider();
  void GoBack();
};
