#pragma once
// The tiles of a block type's six faces and the tint its vertices carry.
// front is the +z face, back -z, left -x, right +x, top +y, bottom -y.
#include "engine/math/rgba32.h"
#include "render/face.h"

struct TextureMap {
  Face front, back, left, right, top, bottom;
  engine::Rgba32 defaultColor;

  // The colour comes as four floats and is converted per channel (clamped,
  // times 255, halves to even).
  TextureMap(Face front_, Face back_, Face left_, Face right_, Face top_, Face bottom_, float r, float g, float b, float a)
      : front(front_), back(back_), left(left_), right(right_), top(top_), bottom(bottom_),
        defaultColor(engine::Rgba32::FromFloats(r, g, b, a)) {}
};
