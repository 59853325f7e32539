#pragma once
// A solid box: `center` is relative to the object's position, `size` its full
// extent on each axis. The player's body uses one.
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  BoxCollider(const BoxCollider& o) : Collider(o), center(o.center), size(o.size) {}
  std::unique_ptr<Component> Clone() const override { return std::make_unique<BoxCollider>(*this); }

  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};

  Aabb Bounds() const override;
  void CollectBoxes(const Aabb& region, std::vector<Aabb>& out) const override;
  bool Raycast(Vec3 origin, Vec3 dir, float maxDistance, RaycastHit& hit) const override;
};

}  // namespace engine
