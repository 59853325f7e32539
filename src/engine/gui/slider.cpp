#include "engine/gui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/rect_transform.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

RectTransform* ChildRect(const GameObject& o, const char* name) {
  for (Transform* child : o.transform().children()) {
    GameObject& c = child->gameObject();
    if (c.name() == name)
      if (auto* rt = c.GetComponent<RectTransform>()) return rt;
    if (RectTransform* deeper = ChildRect(c, name)) return deeper;
  }
  return nullptr;
}

}  // namespace

float Slider::Clean(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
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
  float t = std::clamp((e.position.x - r.x) / r.width, 0.0f, 1.0f);
  setValue(minValue + t * (maxValue - minValue));
}

void Slider::OnPointerDown(const PointerEventData& e) { SetFromPointer(e); }
void Slider::OnPointerDrag(const PointerEventData& e) { SetFromPointer(e); }

void Slider::UpdateVisuals() {
  if (!attached()) return;
  const float t = normalizedValue();
  if (RectTransform* fill = ChildRect(gameObject(), "Fill")) {
    fill->anchorMin = {0, fill->anchorMin.y};
    fill->anchorMax = {t, fill->anchorMax.y};
  }
  if (RectTransform* handle = ChildRect(gameObject(), "Handle")) {
    handle->anchorMin = {t, handle->anchorMin.y};
    handle->anchorMax = {t, handle->anchorMax.y};
  }
}

}  // namespace engine
