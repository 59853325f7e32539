#pragma once
// An on/off switch (a settings check box): a pointer that went down on it and
// lifts over it flips it (a cancelled lift does not). onValueChanged is raised only when the value really
// changes (a tap, or setIsOn); SetIsOnWithoutNotify changes it silently
// (loading stored settings). The object named "Checkmark" under it shows
// while it is on. Frame thread only.
#include "engine/gui/pointer_handler.h"
#include "engine/gui/ui_event.h"
#include "engine/scene/component.h"

namespace engine {

class Toggle : public Behaviour<Toggle>, public PointerHandler {
 public:
  bool interactable = true;
  UiEvent<bool> onValueChanged;

  bool isOn() const { return on_; }
  void setIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerUp(const PointerEventData& e) override;
  void OnEnable() override { UpdateVisuals(); }
  void LateUpdate() override { UpdateVisuals(); }

 private:
  void UpdateVisuals();
  bool on_ = false;
};

}  // namespace engine
