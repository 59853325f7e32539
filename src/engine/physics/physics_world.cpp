#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/scene/scene.h"

namespace engine {

void PhysicsWorld::Register(Collider* c) {
  if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}

void PhysicsWorld::Unregister(Collider* c) {
  auto it = std::find(colliders_.begin(), colliders_.end(), c);
  if (it == colliders_.end()) return;
  *it = colliders_.back();  // order does not matter: queries take the nearest
  colliders_.pop_back();
}

void PhysicsWorld::Awake() {
  // Queries and colliders that wake later find it here, without a search.
  if (!scene().Unique<PhysicsWorld>()) scene().SetUnique(this);
  for (Collider* c : scene().FindComponents<Collider>())
    if (c->isActiveAndEnabled()) c->AttachTo(this);
}

void PhysicsWorld::OnDestroy() {
  if (scene().Unique<PhysicsWorld>() == this) scene().SetUnique<PhysicsWorld>(nullptr);
  for (Collider* c : colliders_) c->AttachTo(nullptr, false);
  colliders_.clear();
}

}  // namespace engine
