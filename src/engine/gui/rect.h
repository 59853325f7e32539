#pragma once
// A screen rectangle in pixels: x from the left, y from the top (as windows
// and SDL count), width and height.
#include "engine/math/vec.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges on the left and top belong to the rectangle, those on the right and
  // bottom to the next one, so touching rectangles never both hold a point.
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool Overlaps(const Rect& o) const { return x < o.xMax() && o.x < xMax() && y < o.yMax() && o.y < yMax(); }
  bool operator==(const Rect&) const = default;
};

}  // namespace engine
