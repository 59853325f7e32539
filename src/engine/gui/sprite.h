#pragma once
// A picture inside a texture: the texture, the rectangle of it (u, v, width,
// height in texture coordinates, v = 0 at the bottom row) and, for sliced
// drawing, the borders in texels (left, bottom, right, top) that keep their
// size while the middle stretches (rounded panels, bevelled buttons).
// A sprite without a texture is plain white.
#include <memory>

#include "engine/math/vec.h"

namespace engine {

class Texture;

struct Sprite {
  std::shared_ptr<Texture> texture;
  Vec4 uvRect{0, 0, 1, 1};
  Vec4 border{0, 0, 0, 0};
};

}  // namespace engine
