#pragma once
// The list of a scene's live colliders, so queries and sweeps look at colliders
// only, not at every object of the scene (a world at render distance 16 holds
// over a thousand chunk objects).
//
// One a scene: on waking it registers as the scene's (Scene::Unique), where
// colliders find it when they become active (it picks up those that were
// active before it woke) and queries find it without a search. Without one,
// queries fall back to scanning the scene. Frame thread only.
#include <vector>

#include "engine/scene/component.h"

namespace engine {

class Collider;

class PhysicsWorld : public Behaviour<PhysicsWorld> {
 public:
  PhysicsWorld() = default;
  PhysicsWorld(const PhysicsWorld& o) : Behaviour<PhysicsWorld>(o) {}

  const std::vector<Collider*>& colliders() const { return colliders_; }
  void Register(Collider* c);
  void Unregister(Collider* c);

  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<Collider*> colliders_;
};

}  // namespace engine
