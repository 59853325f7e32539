/*
 * Keeps a collider's membership of its scene's physics world in step with being enabled, and
 * intersects rays with axis-aligned boxes. Enabling and disabling both go through AttachTo, which
 * leaves the old world before joining the next. RaycastBox uses no collider state and writes the
 * hit only on success.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <limits>

#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

int Collider::layer() const { return gameObject().layer(); }

void Collider::OnEnable() {
  if (!world_) AttachTo(scene().Unique<PhysicsWorld>());
}

void Collider::OnDisable() { AttachTo(nullptr); }

void Collider::AttachTo(PhysicsWorld* world, bool tell) {
  if (world == world_) return;
  if (world_ && tell) world_->Unregister(this);
  world_ = world;
  if (world_) world_->Register(this);
}

bool RaycastBox(const Aabb& box, Vec3 origin, Vec3 dir, float maxDistance, RaycastHit& hit) {
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  for (int a = 0; a < 3; ++a) {
    // Dividing by zero could give NaN here, so a parallel ray must lie strictly between the
    // planes; one sliding along a face misses.
    if (dir[a] == 0) {
      if (origin[a] <= box.min[a] || origin[a] >= box.max[a]) return false;
      continue;
    }
    float t0 = (box.min[a] - origin[a]) / dir[a];
    float t1 = (box.max[a] - origin[a]) / dir[a];
    if (t0 > t1) std::swap(t0, t1);
    // The last near plane crossed is the entry face; on a tie the lower axis wins. For a box from
    // 0 to 1, a ray from (-1, 0.5, 0.5) along +x gets t0 = 1, t1 = 2.
    if (t0 > tEnter) {
      tEnter = t0;
      enterAxis = a;
    }
    tExit = std::min(tExit, t1);
  }
  // Starting inside (tEnter < 0) is not a hit: the ray only meets faces from outside.
  if (enterAxis < 0 || tEnter > tExit || tEnter < 0 || tEnter > maxDistance) return false;
  hit.distance = tEnter;
  hit.point = origin + dir * tEnter;
  hit.normal = Vec3(0);
  hit.normal[enterAxis] = dir[enterAxis] > 0 ? -1.0f : 1.0f;
  // Put the point exactly on the face, so cells derived from it round correctly.
  hit.point[enterAxis] = dir[enterAxis] > 0 ? box.min[enterAxis] : box.max[enterAxis];
  return true;
}

}  // namespace engine
