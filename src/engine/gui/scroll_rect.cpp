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


void ScrollRect::ShowBar() {
  GameObject* bar = nullptr;
  for (Transform* child : gameObject().transform().children())
    if (child->gameObject().name() == barName) bar = &child->gameObject();
  RectTransform* c = content();
  auto* own = gameObject().GetComponent<RectTransform>();
  if (!bar || !c || !own) return;
  const float unit = own->childUnit().y;
  const float view = own->screenRect().height, length = c->screenRect().height;
  if (!(unit > 0) || !(view > 0)) return;
  // Half a reference pixel over is rounding, not a list that goes on.
  const bool overflows = length > view + 0.5f * unit;
  if (bar->activeSelf() != overflows) bar->SetActive(overflows);
  GameObject* thumbObject = overflows ? bar->FindInChildren("Thumb") : nullptr;
  auto* thumb = thumbObject ? thumbObject->GetComponent<RectTransform>() : nullptr;
  auto* track = bar->GetComponent<RectTransform>();
  if (!thumb || !track || !(track->screenRect().height > 0)) return;
  const float shown = view / length;
  const float least = std::min(1.0f, shortestThumb * unit / track->screenRect().height);
  const float share = std::max(shown, least);
  // How far down the view is, 0 at the top to 1 at the end.
  const float along = std::clamp(c->anchoredPosition.y * unit / (length - view), 0.0f, 1.0f);
  const float top = along * (1 - share);
  thumb->anchorMin = {thumb->anchorMin.x, 1 - top - share};
  thumb->anchorMax = {thumb->anchorMax.x, 1 - top};
}

float ScrollRect::PeekingHeight(float room, const std::vector<Vec2>& rows) {
  if (rows.empty() || rows.back().y <= room) return room;
  // A fifth of a row is the least that reads as one; over 60 % shown, it
  // looks like the list's last.
  constexpr float kLeast = 0.2f, kMost = 0.6f;
  float height = room;
  for (const Vec2& r : rows) {
    const float tall = r.y - r.x;
    if (r.x + kLeast * tall > room) break;
    height = std::min(room, r.x + kMost * tall);
  }
  return height;
}

}  // namespace engine
