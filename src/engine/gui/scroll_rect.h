#pragma once
// A scrolling list: moves its child named `contentName` (anchored at its top)
// up and down under a finger or the mouse wheel, so a list longer than the
// view can be read; put a RectMask on the same object to hide what is
// outside. A finger that went down on a button inside the list and then
// moves more than kDragStartDistance reference pixels is handed over to the list
// (the button sees its pointer lift off it, so it does not click): lists of
// buttons scroll wherever they are touched. The content never scrolls past
// its ends. Frame thread only.
#include <string>

#include "engine/gui/pointer_handler.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class RectTransform;

class ScrollRect : public Behaviour<ScrollRect>, public PointerHandler {
 public:
  // Reference pixels per wheel notch.
  float wheelStep = 60;
  // The child that holds the rows and moves.
  std::string contentName = "Content";

  // How far the content is scrolled down, reference pixels (0: at its top).
  float scrollOffset() const;
  void setScrollOffset(float offset);

  // The child named contentName (null when missing): put the list's rows
  // under it and set its height (sizeDelta.y) to the list's.
  RectTransform* content() const;

  bool TakesDrags() const override { return true; }
  void OnPointerDrag(const PointerEventData& e) override;
  void Update() override;
  void LateUpdate() override { Clamp(); }

 private:
  void Clamp();
};

}  // namespace engine
