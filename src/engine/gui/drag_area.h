#pragma once
// An invisible area that reports how its pointers move: the free screen space
// a finger drags to turn the view. delta() is the movement of every pointer
// it holds since the start of this frame's event phase, in reference pixels
// with y up (divide by nothing: the canvas scale is already out). Usually
// stretched behind the other controls, so presses on them never reach it.
// Frame thread only.
#include "engine/gui/pointer_handler.h"
#include "engine/gui/ui_event.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class DragArea : public Behaviour<DragArea>, public PointerHandler {
 public:
  // Raised for each move of a held pointer, with its movement (as delta()).
  UiEvent<Vec2> onDrag;

  Vec2 delta() const { return delta_; }
  int pointerCount() const { return pointers_; }

  void OnEventPhase() override { delta_ = {0, 0}; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnDisable() override;

 private:
  Vec2 delta_{0, 0};
  int pointers_ = 0;
};

}  // namespace engine
