#pragma once
// A scrolling list: moves its child named `contentName` (anchored at its top)
// up and down under a finger or the mouse wheel, so a list longer than the
// view can be read; put a RectMask on the same object to hide what is
// outside. A finger that went down on a button inside the list and then
// moves more than kDragStartDistance reference pixels is handed over to the list
// (the button sees its pointer lift off it, so it does not click): lists of
// buttons scroll wherever they are touched. The content never scrolls past
// its ends. While the content is longer than the view, a child named
// `barName` (a thin track at the right edge, made by AddScrollBar) shows,
// its child "Thumb" as long as the view's share of the content and where
// the view is in it; it hides while everything fits. Frame thread only.
#include <string>
#include <vector>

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
  // The child that shows the position (hidden while all fits).
  std::string barName = "Scroll Bar";
  // The thumb is never shorter than this, reference pixels, so a long list
  // still shows one a finger can see.
  float shortestThumb = 40;

  // How far the content is scrolled down, reference pixels (0: at its top).
  float scrollOffset() const;
  void setScrollOffset(float offset);

  // The child named contentName (null when missing): put the list's rows
  // under it and set its height (sizeDelta.y) to the list's.
  RectTransform* content() const;

  // The tallest view not over `room` that shows a list of `rows` (each the
  // top and bottom of a row, reference pixels down from the content's top,
  // in order) going on: its bottom edge cuts a row, showing 20 % to 60 % of
  // it, so the rows plainly go on below. `room` while all rows fit (or where
  // not even the first can be cut so).
  static float PeekingHeight(float room, const std::vector<Vec2>& rows);

  bool TakesDrags() const override { return true; }
  void OnPointerDrag(const PointerEventData& e) override;
  void Update() override;
  void LateUpdate() override {
    Clamp();
    ShowBar();
  }

 private:
  void Clamp();
  void ShowBar();
};

}  // namespace engine
