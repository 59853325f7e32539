/*
 * Sums the moves of held pointers into one delta per frame.
 */
#include "engine/gui/drag_area.h"

namespace engine {

void DragArea::OnPointerDown(const PointerEventData&) { ++pointers_; }

void DragArea::OnPointerDrag(const PointerEventData& e) {
  if (!(e.unit.x > 0) || !(e.unit.y > 0)) return;
  // With unit 2, a move of (10, -6) screen pixels becomes (5, 3).
  Vec2 d{e.delta.x / e.unit.x, -e.delta.y / e.unit.y};
  delta_ += d;
  onDrag.Invoke(d);
}

void DragArea::OnPointerUp(const PointerEventData& e) {
  if (pointers_ > 0) --pointers_;
}

void DragArea::OnDisable() {
  pointers_ = 0;
  delta_ = {0, 0};
}

}  // namespace engine
