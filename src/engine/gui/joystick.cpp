/*
 * Turns a held pointer's position into a stick value and moves the handle to match. The first
 * press claims the stick, and drags and releases of other pointers are ignored until it lifts.
 * Follow computes the value from the rectangle carried by the event, and UpdateHandle places the
 * handle from the stored value.
 */
#include "engine/gui/joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/rect_transform.h"
#include "engine/scene/game_object.h"

namespace engine {

Vec2 Joystick::ValueFor(Vec2 offset, float radius, float deadZone, Axes axes) {
  if (!(radius > 0)) return {0, 0};
  Vec2 v{offset.x / radius, -offset.y / radius};  // screen y grows downward
  if (axes == Axes::Horizontal) v.y = 0;
  if (axes == Axes::Vertical) v.x = 0;
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {0, 0};
  float length = std::hypot(v.x, v.y);
  if (length <= std::max(deadZone, 0.0f) || length == 0) return {0, 0};
  // Dividing by the length keeps the direction: offset (60, -80) at radius 50 gives (1.2, 1.6),
  // length 2, hence (0.6, 0.8).
  if (length > 1) v /= length;
  return {std::clamp(v.x, -1.0f, 1.0f), std::clamp(v.y, -1.0f, 1.0f)};
}

void Joystick::Follow(const PointerEventData& e) {
  const Rect& r = e.handlerRect;
  value_ = ValueFor(e.position - r.center(), std::min(r.width, r.height) * 0.5f, deadZone, axes);
}

void Joystick::OnPointerDown(const PointerEventData& e) {
  if (holding_) return;  // one finger steers it; others pass over it
  holding_ = true;
  pointer_ = e.pointerId;
  Follow(e);
  UpdateHandle();
}

void Joystick::OnPointerDrag(const PointerEventData& e) {
  if (!holding_ || e.pointerId != pointer_) return;
  Follow(e);
  UpdateHandle();
}

void Joystick::OnPointerUp(const PointerEventData& e) {
  if (!holding_ || e.pointerId != pointer_) return;
  holding_ = false;
  value_ = {0, 0};
  UpdateHandle();
}

void Joystick::OnDisable() {
  // An inactive handler gets no up event, so the hold ends here; otherwise OnPointerDown would
  // refuse every later press.
  holding_ = false;
  value_ = {0, 0};
  UpdateHandle();
}

void Joystick::UpdateHandle() {
  if (!attached()) return;
  GameObject* handleObject = gameObject().FindInChildren("Handle");
  auto* handle = handleObject ? handleObject->GetComponent<RectTransform>() : nullptr;
  auto* own = gameObject().GetComponent<RectTransform>();
  if (!handle || !own) return;
  // Radius in reference pixels of this stick.
  float radius = std::min(own->sizeDelta.x, own->sizeDelta.y) * 0.5f;
  const Rect& r = own->screenRect();
  // anchoredPosition is in reference pixels, so the laid-out radius is divided by the unit: 200
  // pixels across at unit 2 gives 50.
  if (r.width > 0 && own->childUnit().x > 0) radius = std::min(r.width, r.height) * 0.5f / own->childUnit().x;
  handle->anchoredPosition = value_ * radius * handleRange;
}

}  // namespace engine
