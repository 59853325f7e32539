#include "engine/gui/scroll_rect.h"

#include <algorithm>

#include "engine/gui/gui_system.h"
#include "engine/gui/rect_transform.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

RectTransform* ScrollRect::content() const {
  GameObject* o = gameObject().FindInChildren(contentName);
  return o ? o->GetComponent<RectTransform>() : nullptr;
}

float ScrollRect::scrollOffset() const {
  RectTransform* c = attached() ? content() : nullptr;
  return c ? c->anchoredPosition.y : 0;
}

void ScrollRect::setScrollOffset(float offset) {
  if (RectTransform* c = attached() ? content() : nullptr) {
    c->anchoredPosition.y = offset;
    Clamp();
  }
}

void ScrollRect::OnPointerDrag(const PointerEventData& e) {
  if (!(e.unit.y > 0)) return;
  // A finger moving up (screen y falling) pulls the list up.
  setScrollOffset(scrollOffset() - e.delta.y / e.unit.y);
}

void ScrollRect::Update() {
  const Input& input = scene().input();
  const float wheel = input.mouseScrollDelta().y;
  if (wheel == 0 || input.cursorLockState() != CursorLockMode::None) return;
  auto* own = gameObject().GetComponent<RectTransform>();
  if (!own || !own->screenRect().Contains(scene().gui().ToScreen(input.mousePosition()))) return;
  // Scrolling up (away from the user) goes towards the top.
  setScrollOffset(scrollOffset() - wheel * wheelStep);
}

void ScrollRect::Clamp() {
  RectTransform* c = content();
  auto* own = gameObject().GetComponent<RectTransform>();
  if (!c || !own) return;
  const float unit = own->childUnit().y;
  // Not laid out yet (a scene setting the offset as it is built): kept as set.
  if (!(unit > 0) || own->screenRect() == Rect{}) return;
  // What sticks out below the view, in reference pixels.
  const float overflow = (c->screenRect().height - own->screenRect().height) / unit;
  c->anchoredPosition.y = std::clamp(c->anchoredPosition.y, 0.0f, std::max(overflow, 0.0f));
}

}  // namespace engine
