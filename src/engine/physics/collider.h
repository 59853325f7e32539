#pragma once
// Base of the shapes the physics collides bodies and rays against.
//
// A collider takes part while its object is active and it is enabled; its layer
// is its object's layer. Shapes are axis-aligned: the object's position places
// them, its rotation and scale are ignored (bodies here never turn, and chunk
// grids are axis-aligned by nature). Frame thread only.
#include <vector>

#include "engine/physics/aabb.h"
#include "engine/physics/raycast_hit.h"
#include "engine/scene/component.h"

namespace engine {

class PhysicsWorld;

class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& o) : Component(o) {}

  void OnEnable() override;
  void OnDisable() override;
  // Joins `world`'s list (leaving the one it was in); null with `tell` false
  // only forgets the world (it is going away).
  void AttachTo(PhysicsWorld* world, bool tell = true);

  int layer() const;
  // World box around the whole shape (empty shapes give min > max).
  virtual Aabb Bounds() const = 0;
  // Appends the solid boxes of this shape that overlap `region`.
  virtual void CollectBoxes(const Aabb& region, std::vector<Aabb>& out) const = 0;
  // The nearest entry of the ray into the shape within maxDistance. `dir` is
  // unit length. A ray that starts inside a solid part does not hit that part.
  virtual bool Raycast(Vec3 origin, Vec3 dir, float maxDistance, RaycastHit& hit) const = 0;

 private:
  PhysicsWorld* world_ = nullptr;
};

// Entry of a ray into a box by the slab method: false when it misses, starts
// inside, or enters beyond maxDistance. Sets distance, point and normal.
bool RaycastBox(const Aabb& box, Vec3 origin, Vec3 dir, float maxDistance, RaycastHit& hit);

}  // namespace engine
