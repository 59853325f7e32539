/*
 * Moves a position between 0 and 1 in thirds and mirrors it to the slider; reaching 1 loads the
 * next scene.
 */
#include "services/slider_controller.h"

#include <algorithm>

#include "engine/app/runtime.h"
#include "engine/gui/button.h"
#include "engine/gui/slider.h"
#include "engine/scene/scene_manager.h"

void SliderController::MoveSlider() {
  currentPosition += kStep;  // not clamped: three steps from 0 reach exactly 1
  if (slider) slider->setValue(currentPosition);
  if (backButton) backButton->interactable = currentPosition > 0;
  if (currentPosition >= 1) runtime().scenes().LoadScene("3");
}

void SliderController::GoBack() {
  // The clamp also absorbs rounding: three steps back from 1 end about 0.00000003 below zero,
  // which becomes exactly 0.
  currentPosition = std::clamp(currentPosition - kStep, 0.0f, 1.0f);
  if (slider) slider->setValue(currentPosition);
}
