#pragma once
// An axis-aligned box in world coordinates, the shape every collision test of
// the physics works with.
#include <algorithm>

#include "engine/math/vec.h"

namespace engine {

struct Aabb {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};

  static Aabb FromCenterSize(Vec3 center, Vec3 size) { return {center - size * 0.5f, center + size * 0.5f}; }
  // The smallest box holding this one and the same box moved by d.
  Aabb Swept(Vec3 d) const { return {glm::min(min, min + d), glm::max(max, max + d)}; }
  Aabb Grown(float e) const { return {min - Vec3(e), max + Vec3(e)}; }
  bool Overlaps(const Aabb& o) const {
    return min.x < o.max.x && max.x > o.min.x && min.y < o.max.y && max.y > o.min.y && min.z < o.max.z && max.z > o.min.z;
  }
};

}  // namespace engine
