#pragma once
// What a ray cast reports: where it hit, the surface normal there, and what.
#include "engine/math/vec.h"

namespace engine {

class Collider;

struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};  // unit, pointing out of the surface toward the ray's origin side
  float distance = 0;    // along the normalised direction
  Collider* collider = nullptr;
};

}  // namespace engine
