#pragma once
// Scene-wide physics queries and the collision sweep of a moving box.
//
// Layers: every collider is on its object's layer (0-31); a layer mask has bit
// n set to include layer n (-1: all layers). Frame thread only.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/physics/aabb.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class Scene;
class Collider;

class Physics {
 public:
  // Standard gravity; bodies with useGravity fall with it.
  static constexpr float kGravity = -9.81f;
  // Layer of objects that rays skip when cast with the common masks.
  static constexpr int kIgnoreRaycastLayer = 2;
  // Boxes that overlap by less than this on a side axis do not block each
  // other: a body flush against a wall slides along it instead of snagging,
  // and float noise at a resting contact does not count as overlap.
  static constexpr float kContactSlop = 1e-3f;
  // The fastest a body moves, in units per second: far above anything that
  // walks, falls or flies (the player falls at 40), and small enough that one
  // step's sweep covers a few dozen cells, not a chunk's millions.
  static constexpr float kMaxSpeed = 1000.0f;
  // The farthest from the origin a body goes on any axis: 2^24, where a float
  // still holds every whole cell and the grid arithmetic stays exact.
  static constexpr float kMaxCoordinate = 16777216.0f;

  // Nearest hit of the ray against the active colliders in `layerMask`, within
  // maxDistance (infinity for unlimited). `direction` need not be unit; a zero
  // direction never hits.
  static bool Raycast(const Scene& scene, Vec3 origin, Vec3 direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(), int32_t layerMask = -1);

  // Moves `box` by `delta` as far as the solid boxes of every active collider
  // other than `self` allow, one axis at a time (y, then x, then z), so a
  // blocked axis stops and the others slide. Returns the distance moved;
  // `blocked[a]` tells which axes were cut short. Never passes through a box,
  // whatever the length of delta. A box or delta that is not finite does not
  // move.
  static Vec3 SweepBox(const Scene& scene, const Aabb& box, Vec3 delta, const Collider* self, bool blocked[3]);
};

}  // namespace engine
