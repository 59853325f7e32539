#include "engine/gui/rect_transform.h"

namespace engine {

void RectTransform::Place(Vec2 anchor, Vec2 pivotPoint, Vec2 position, Vec2 size) {
  anchorMin = anchorMax = anchor;
  pivot = pivotPoint;
  anchoredPosition = position;
  sizeDelta = size;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  sizeDelta = {-(left + right), -(bottom + top)};
  anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

void RectTransform::Compute(const RectTransform& t, const Rect& parent, Vec2 parentUnit, Rect& out,
                            Vec2& outChildUnit) {
  // Worked with y up (yUp = -yScreen), so the anchors count from the bottom.
  const Vec2 parentMin{parent.x, -(parent.y + parent.height)};
  const Vec2 parentSize{parent.width, parent.height};
  const Vec2 a0 = parentMin + t.anchorMin * parentSize;
  const Vec2 a1 = parentMin + t.anchorMax * parentSize;
  const Vec2 anchorPoint = a0 + (a1 - a0) * t.pivot;
  const Vec2 pivotAt = anchorPoint + t.anchoredPosition * parentUnit;
  Vec2 size = (a1 - a0) + t.sizeDelta * parentUnit;
  size *= t.scale;
  // A negative size (insets larger than the parent) is an empty rectangle.
  size = glm::max(size, Vec2(0, 0));
  const Vec2 minUp = pivotAt - size * t.pivot;
  out = Rect{minUp.x, -(minUp.y + size.y), size.x, size.y};
  outChildUnit = parentUnit * t.scale;
}

}  // namespace engine
