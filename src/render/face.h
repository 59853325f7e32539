#pragma once
// One atlas tile as its four corners, in tile units: x counts columns from the
// atlas's left edge, y rows from its top edge (so y grows downwards). Immutable.
#include "engine/math/vec.h"

struct Face {
  engine::Vec2 tl, tr, bl, br;

  // The tile whose top-left corner is `tl`; a tile is one unit wide and high.
  explicit Face(engine::Vec2 tl_) : tl(tl_), tr(tl_ + engine::Vec2(1, 0)), bl(tl_ + engine::Vec2(0, 1)), br(tl_ + engine::Vec2(1, 1)) {}
};
