/*
 * Answers queries from a world box rebuilt from the object's current position on each call, so
 * moving or resizing the collider needs no further update.
 */
#include "engine/physics/box_collider.h"

#include "engine/scene/transform.h"

namespace engine {

Aabb BoxCollider::Bounds() const { return Aabb::FromCenterSize(transform().position() + center, size); }

void BoxCollider::CollectBoxes(const Aabb& region, std::vector<Aabb>& out) const {
  Aabb b = Bounds();
  if (b.Overlaps(region)) out.push_back(b);
}

bool BoxCollider::Raycast(Vec3 origin, Vec3 dir, float maxDistance, RaycastHit& hit) const {
  return RaycastBox(Bounds(), origin, dir, maxDistance, hit);
}

}  // namespace engine
