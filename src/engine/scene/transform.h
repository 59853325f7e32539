#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
#include <vector>

#include "engine/math/vec.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  Vec3 localPosition{0, 0, 0};
  Quat localRotation{1, 0, 0, 0};
  Vec3 localScale{1, 1, 1};

  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  // Re-parents this transform; with worldPositionStays the world pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);

  Vec3 position() const;
  void setPosition(Vec3 p);
  Quat rotation() const;
  void setRotation(Quat q);

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  // Turns about an axis given in this object's own frame (self) or in the world.
  void Rotate(Vec3 axis, float degrees, bool selfSpace = true);
  void Translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }

  // Matrix from local to world coordinates (scale, then rotation, then position).
  glm::mat4 localToWorld() const;

 private:
  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
