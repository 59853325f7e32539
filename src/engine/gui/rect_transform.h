#pragma once
// The rectangle of a UI object, anchored to its parent's rectangle.
//
// All lengths are reference pixels (the canvas maps them to the screen, see
// canvas.h), and y points up, as layout tools count it:
//   - anchorMin / anchorMax: corners of the anchor box as fractions (0-1) of
//     the parent's width and height, (0, 0) its bottom left. Equal anchors pin
//     the object to a point; different ones stretch it with the parent.
//   - sizeDelta: the size added to the anchor box (the whole size when the
//     anchors are equal).
//   - pivot: the point of the rectangle (0-1 of its own size) that sits at
//     the anchor point plus anchoredPosition; it is also the centre of `scale`.
//   - scale: multiplies the rectangle and everything under it.
// An object of a canvas without a RectTransform fills its parent.
// Inactive objects are neither laid out, drawn nor hit.
//
// The GUI system lays every canvas out in the event phase and again before
// drawing; screenRect() is the result of the last layout. Frame thread only.
#include "engine/gui/rect.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class RectTransform : public Behaviour<RectTransform> {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  Vec2 scale{1, 1};

  // Anchors, pivot and position in one call: pinned at `anchor`, `size` big.
  void Place(Vec2 anchor, Vec2 pivotPoint, Vec2 position, Vec2 size);
  // Fills the parent, inset by these reference pixels on each side.
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  // Screen pixels (origin top left) of the last layout; empty before one.
  const Rect& screenRect() const { return screenRect_; }
  // Screen pixels per reference pixel of this object's children (canvas
  // scale times the scales above and of this object).
  Vec2 childUnit() const { return childUnit_; }

  // The layout rule: this rectangle inside `parent` (screen pixels, top-left
  // origin), where a reference pixel of the parent is `parentUnit` screen
  // pixels. Writes the rectangle and the unit for the children.
  static void Compute(const RectTransform& t, const Rect& parent, Vec2 parentUnit, Rect& out, Vec2& outChildUnit);

 private:
  friend class GuiSystem;
  Rect screenRect_;
  Vec2 childUnit_{1, 1};
};

}  // namespace engine
