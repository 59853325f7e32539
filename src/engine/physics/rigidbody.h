#pragma once
// A body the physics moves: velocity, mass, gravity, drag and forces, colliding
// through the BoxCollider on the same object against every other collider.
//
// Forces added between steps are applied at the next physics step (a Force is
// scaled by the step length and divided by the mass); they do not change the
// velocity read before that step. A kinematic body is not moved by the physics
// and forgets forces added to it. Frame thread only.
#include <memory>

#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

enum class ForceMode {
  Force,           // mass-dependent, per second: dv = F * dt / m
  Acceleration,    // mass-independent, per second: dv = a * dt
  Impulse,         // mass-dependent, at once: dv = J / m
  VelocityChange,  // at once: dv = v
};

class Rigidbody : public Behaviour<Rigidbody> {
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody& o);
  ~Rigidbody() override;

  Vec3 velocity{0, 0, 0};
  bool useGravity = true;
  bool isKinematic = false;
  // Per second fraction of the velocity lost: v *= max(0, 1 - drag * dt) each step.
  float drag = 0;

  float mass() const { return mass_; }
  // Mass must be positive and finite; other values are refused with a warning.
  void setMass(float m);

  void AddForce(Vec3 f, ForceMode mode = ForceMode::Force);
  // Velocity change the next step will apply from forces added so far.
  Vec3 pendingVelocityChange(float dt) const { return (force_ * dt + impulse_) / mass_ + acceleration_ * dt + velocityChange_; }

  // One physics step of this body (called by the scene's physics step).
  void Step(float dt);

  void Awake() override;
  void OnDestroy() override;

 private:
  void ClearForces();

  float mass_ = 1;
  Vec3 force_{0, 0, 0};
  Vec3 acceleration_{0, 0, 0};
  Vec3 impulse_{0, 0, 0};
  Vec3 velocityChange_{0, 0, 0};
  // Shared with the step registered in the scene, which outlives this body.
  std::shared_ptr<Rigidbody*> handle_;
};

}  // namespace engine
