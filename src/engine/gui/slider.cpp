/*
 * Turns a pointer position or a value set by code into one cleaned number, then moves the fill and
 * handle anchors to it. Presses and drags end in setValue and so notify listeners; the silent
 * setter shares the cleaning and the redraw but skips the event. Visuals are derived from the
 * stored value alone.
 */
#include "engine/gui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/rect_transform.h"
#include "engine/scene/game_object.h"

namespace engine {
float Slider::Clean(float v) const {
  // The ends may be given in reverse; std::clamp needs them in order.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  // Rounding can leave the range: with 0.4 to 2.6, 2.6 rounds to 3 and is brought back to 2.
  if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
  return v;
}

void Slider::setValue(float v) {
  float cleaned = Clean(v);
  if (cleaned == value_) return;
  value_ = cleaned;
  UpdateVisuals();
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clean(v);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetFromPointer(const PointerEventData& e) {
  if (!interactable) return;
  const Rect& r = e.handlerRect;
  if (!(r.width > 0)) return;
  // A track 200 wide starting at x 100, pressed at 150, gives 0.25.
  float t = std::clamp((e.position.x - r.x) / r.width, 0.0f, 1.0f);
  setValue(minValue + t * (maxValue - minValue));
}

void Slider::OnPointerDown(const PointerEventData& e) { SetFromPointer(e); }
void Slider::OnPointerDrag(const PointerEventData& e) { SetFromPointer(e); }

void Slider::UpdateVisuals() {
  if (!attached()) return;
  const float t = normalizedValue();
  GameObject* fillObject = gameObject().FindInChildren("Fill");
  if (RectTransform* fill = fillObject ? fillObject->GetComponent<RectTransform>() : nullptr) {
    fill->anchorMin = {0, fill->anchorMin.y};
    fill->anchorMax = {t, fill->anchorMax.y};
  }
  GameObject* handleObject = gameObject().FindInChildren("Handle");
  if (RectTransform* handle = handleObject ? handleObject->GetComponent<RectTransform>() : nullptr) {
    handle->anchorMin = {t, handle->anchorMin.y};
    handle->anchorMax = {t, handle->anchorMax.y};
  }
}

}  // namespace engine
