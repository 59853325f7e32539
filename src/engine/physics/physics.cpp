#include "engine/physics/physics.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

bool Takes(const Collider& c) { return !c.gameObject().destroyed() && c.isActiveAndEnabled(); }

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

}  // namespace

bool Physics::Raycast(const Scene& scene, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      int32_t layerMask) {
  float len = glm::length(direction);
  if (!(len > 0) || !std::isfinite(len) || !(maxDistance >= 0)) return false;
  Vec3 dir = direction / len;
  bool found = false;
  RaycastHit best;
  best.distance = maxDistance;
  for (Collider* c : scene.FindComponents<Collider>()) {
    if (!Takes(*c) || !(uint32_t(layerMask) & (1u << (c->layer() & 31)))) continue;
    RaycastHit h;
    if (c->Raycast(origin, dir, best.distance, h) && (!found || h.distance < best.distance)) {
      h.collider = c;
      best = h;
      found = true;
    }
  }
  if (found) hit = best;
  return found;
}

Vec3 Physics::SweepBoxAgainst(const std::vector<Aabb>& solids, Aabb box, Vec3 delta, bool blocked[3]) {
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

Vec3 Physics::SweepBox(const Scene& scene, const Aabb& box, Vec3 delta, const Collider* self, bool blocked[3]) {
  Aabb region = box.Swept(delta).Grown(2 * kContactSlop);
  std::vector<Aabb> solids;
  for (Collider* c : scene.FindComponents<Collider>()) {
    if (c == self || !Takes(*c)) continue;
    if (self && &c->gameObject() == &self->gameObject()) continue;
    c->CollectBoxes(region, solids);
  }
  return SweepBoxAgainst(solids, box, delta, blocked);
}

}  // namespace engine
