#include "engine/physics/physics.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

bool AllFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Takes(const Collider& c) { return !c.gameObject().destroyed() && c.isActiveAndEnabled(); }

// Colliders in a PhysicsWorld's list are live by construction (they join on
// enable and leave on disable); a scan (a scene without a world) has to check
// each.
template <typename Fn>
void ForEachCollider(const Scene& scene, Fn fn) {
  if (auto* world = scene.Unique<PhysicsWorld>()) {
    for (Collider* c : world->colliders()) fn(c);
    return;
  }
  for (Collider* c : scene.FindComponents<Collider>())
    if (Takes(*c)) fn(c);
}

// Longest move along axis a (sign of d) before the box meets a solid box.
float ClipAxis(const std::vector<Aabb>& solids, const Aabb& box, int a, float d) {
  const int b = (a + 1) % 3, c = (a + 2) % 3;
  const float e = Physics::kContactSlop;
  for (const Aabb& s : solids) {
    if (s.min[b] >= box.max[b] - e || s.max[b] <= box.min[b] + e) continue;
    if (s.min[c] >= box.max[c] - e || s.max[c] <= box.min[c] + e) continue;
    if (d > 0 && s.min[a] >= box.max[a] - e) d = std::min(d, s.min[a] - box.max[a]);
    else if (d < 0 && s.max[a] <= box.min[a] + e) d = std::max(d, s.max[a] - box.min[a]);
  }
  return d;
}

// SweepBox against a given list of solid boxes.
Vec3 SweepBoxAgainst(const std::vector<Aabb>& solids, Aabb box, Vec3 delta, bool blocked[3]) {
  Vec3 moved(0);
  // Vertical first, so a body on the ground walks over it without catching edges.
  for (int a : {1, 0, 2}) {
    float d = ClipAxis(solids, box, a, delta[a]);
    blocked[a] = d != delta[a];
    moved[a] = d;
    box.min[a] += d;
    box.max[a] += d;
  }
  return moved;
}

}  // namespace

bool Physics::Raycast(const Scene& scene, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      int32_t layerMask) {
  float len = glm::length(direction);
  if (!(len > 0) || !std::isfinite(len) || !(maxDistance >= 0) || !AllFinite(origin)) return false;
  Vec3 dir = direction / len;
  bool found = false;
  RaycastHit best;
  best.distance = maxDistance;
  // A ray of limited length first rejects colliders by their bounds: most of a
  // world's chunks are nowhere near it.
  const bool limited = std::isfinite(maxDistance);
  const Aabb reach = limited ? Aabb{origin, origin}.Swept(dir * maxDistance) : Aabb{};
  ForEachCollider(scene, [&](Collider* c) {
    if (!(uint32_t(layerMask) & (1u << (c->layer() & 31)))) return;
    if (limited) {
      Aabb b = c->Bounds();
      if (b.min.x > reach.max.x || b.max.x < reach.min.x || b.min.y > reach.max.y || b.max.y < reach.min.y ||
          b.min.z > reach.max.z || b.max.z < reach.min.z)
        return;
    }
    RaycastHit h;
    if (c->Raycast(origin, dir, best.distance, h) && (!found || h.distance < best.distance)) {
      h.collider = c;
      best = h;
      found = true;
    }
  });
  if (found) hit = best;
  return found;
}

Vec3 Physics::SweepBox(const Scene& scene, const Aabb& box, Vec3 delta, const Collider* self, bool blocked[3]) {
  if (!AllFinite(delta) || !AllFinite(box.min) || !AllFinite(box.max)) {
    for (int a = 0; a < 3; ++a) blocked[a] = delta[a] != 0;
    return Vec3(0);
  }
  Aabb region = box.Swept(delta).Grown(2 * kContactSlop);
  std::vector<Aabb> solids;
  ForEachCollider(scene, [&](Collider* c) {
    if (c == self) return;
    if (self && &c->gameObject() == &self->gameObject()) return;
    c->CollectBoxes(region, solids);
  });
  return SweepBoxAgainst(solids, box, delta, blocked);
}

}  // namespace engine
