/*
 * Advances one body per physics step and moves its object as far as the box sweep allows. Awake
 * registers a closure with the scene, and StepPhysics reaches Step through it. AddForce fills four
 * accumulators, which Step turns into a velocity change and empties before it applies gravity,
 * drag and the limits.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

// The handle and the pending forces are left out. A shared handle would let the copy's destruction
// silence the original's steps, so the copy makes its own in Awake.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Behaviour<Rigidbody>(o), velocity(o.velocity), useGravity(o.useGravity), isKinematic(o.isKinematic),
      drag(o.drag), mass_(o.mass_) {}

Rigidbody::~Rigidbody() {
  if (handle_) *handle_ = nullptr;
}

void Rigidbody::setMass(float m) {
  // Negating m > 0 also turns away NaN, which fails that comparison.
  if (!(m > 0) || !std::isfinite(m)) {
    LogWarning("Rigidbody mass must be positive, {} refused", m);
    return;
  }
  mass_ = m;
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
  if (!std::isfinite(f.x) || !std::isfinite(f.y) || !std::isfinite(f.z)) return;
  switch (mode) {
    case ForceMode::Force: force_ += f; break;
    case ForceMode::Acceleration: acceleration_ += f; break;
    case ForceMode::Impulse: impulse_ += f; break;
    case ForceMode::VelocityChange: velocityChange_ += f; break;
  }
}

void Rigidbody::ClearForces() { force_ = acceleration_ = impulse_ = velocityChange_ = Vec3(0); }

void Rigidbody::Awake() {
  // The scene keeps its physics steps for its whole life; the handle lets the
  // step notice that this body is gone.
  handle_ = std::make_shared<Rigidbody*>(this);
  std::weak_ptr<Rigidbody*> weak = handle_;
  scene().AddPhysicsSystem([weak](float dt) {
    auto h = weak.lock();
    if (h && *h) (*h)->Step(dt);
  });
}

void Rigidbody::OnDestroy() {
  if (handle_) *handle_ = nullptr;
}

void Rigidbody::Step(float dt) {
  // Forces added while the body is inactive or disabled are kept for its next active step.
  if (!gameObject().activeInHierarchy() || !enabled()) return;
  if (isKinematic) {
    ClearForces();
    return;
  }
  // With mass 2, force 10 and dt 0.02 this adds 10 * 0.02 / 2 = 0.1.
  velocity += pendingVelocityChange(dt);
  ClearForces();
  if (useGravity) velocity.y += Physics::kGravity * dt;
  // Without the floor at 0, drag 60 at dt 0.02 gives a factor of -0.2 and would reverse the
  // motion.
  if (drag > 0) velocity *= std::max(0.0f, 1.0f - drag * dt);
  if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y) || !std::isfinite(velocity.z)) {
    LogWarning("Rigidbody on {} had a non-finite velocity; stopped", gameObject().name());
    velocity = Vec3(0);
  }

  // The physics refuses what its cell arithmetic cannot hold: a speed past
  // kMaxSpeed is cut to it, a move past kMaxCoordinate does not happen.
  if (float speed = glm::length(velocity); speed > Physics::kMaxSpeed) {
    LogWarning("Rigidbody on {} moved at {} units/s; held to {}", gameObject().name(), speed, Physics::kMaxSpeed);
    velocity *= Physics::kMaxSpeed / speed;
  }
  Vec3 delta = velocity * dt;
  Vec3 to = transform().position() + delta;
  // Written as a negated <= so that a NaN coordinate is refused as well.
  if (!(std::abs(to.x) <= Physics::kMaxCoordinate && std::abs(to.y) <= Physics::kMaxCoordinate &&
        std::abs(to.z) <= Physics::kMaxCoordinate)) {
    LogWarning("Rigidbody on {} would leave the world's range (beyond {} on an axis); stopped", gameObject().name(),
               Physics::kMaxCoordinate);
    velocity = Vec3(0);
    return;
  }
  auto* box = gameObject().GetComponent<BoxCollider>();
  if (!box || !box->isActiveAndEnabled()) {
    transform().Translate(delta);
    return;
  }
  bool blocked[3];
  Vec3 moved = Physics::SweepBox(scene(), box->Bounds(), delta, box, blocked);
  transform().Translate(moved);
  // Only blocked axes lose their speed, so a body that lands on a floor keeps sliding along it.
  for (int a = 0; a < 3; ++a)
    if (blocked[a]) velocity[a] = 0;
}

}  // namespace engine
