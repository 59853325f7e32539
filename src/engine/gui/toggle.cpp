/*
 * Keeps one on/off state, changed by taps or by code, and makes the check mark's active flag
 * follow it.
 */
#include "engine/gui/toggle.h"

#include "engine/scene/game_object.h"

namespace engine {

void Toggle::setIsOn(bool on) {
  if (on == on_) return;
  // Stored before the event, so listeners reading isOn() see the new state.
  on_ = on;
  UpdateVisuals();
  onValueChanged.Invoke(on_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  on_ = on;
  UpdateVisuals();
}

void Toggle::OnPointerUp(const PointerEventData& e) {
  if (interactable && e.over && !e.cancelled) setIsOn(!on_);
}

void Toggle::UpdateVisuals() {
  if (!attached()) return;
  if (GameObject* check = gameObject().FindInChildren("Checkmark"))
    if (check->activeSelf() != on_) check->SetActive(on_);
}

}  // namespace engine
