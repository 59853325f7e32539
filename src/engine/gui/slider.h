#pragma once
// A horizontal slider from minValue (left) to maxValue (right). A pointer
// pressed on it sets the value under it and drags it while held. The value
// is clamped to the range (NaN goes to minValue) and rounded with
// wholeNumbers; onValueChanged is raised only when the stored value really
// changes, whoever changes it (a drag or setValue); SetValueWithoutNotify
// changes it silently (loading stored settings).
//
// Looks: the children named "Fill" (stretched from the left edge to the
// value) and "Handle" (centred on the value) follow the value when present;
// everything else is the scene's (the factory in gui_factory.h builds a
// rounded track, fill and knob). Frame thread only.
#include "engine/gui/pointer_handler.h"
#include "engine/gui/ui_event.h"
#include "engine/scene/component.h"

namespace engine {

class RectTransform;

class Slider : public Behaviour<Slider>, public PointerHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;

  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  void setValue(float v);
  void SetValueWithoutNotify(float v);
  // The value as 0-1 of the range.
  float normalizedValue() const;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerDrag(const PointerEventData& e) override;
  // The finger stays the slider's inside a scrolling list too (a list would
  // take it as soon as it moved; the slider moves sideways).
  bool TakesDrags() const override { return true; }

  void LateUpdate() override { UpdateVisuals(); }
  void OnEnable() override { UpdateVisuals(); }

 private:
  float Clean(float v) const;
  void SetFromPointer(const PointerEventData& e);
  void UpdateVisuals();

  float value_ = 0;
};

}  // namespace engine
