/*
 * Converts between local and world coordinates by walking up the parent links on each call.
 * Nothing is cached, so a change to a local field shows in the descendants at the next read. World
 * setters undo the parent's part and store local values, which is how SetParent holds a pose.
 */
#include "engine/scene/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  // The world pose has to be read while the old parent is still linked; afterwards the same local
  // values mean another place.
  Vec3 wp = position();
  Quat wr = rotation();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
  }
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition;
  return Vec3(parent_->localToWorld() * Vec4(localPosition, 1.0f));
}

void Transform::setPosition(Vec3 p) {
  if (!parent_) {
    localPosition = p;
    return;
  }
  // With an unrotated parent at x = 10 and scale 2, world x = 14 is stored as local x = 2.
  localPosition = Vec3(glm::inverse(parent_->localToWorld()) * Vec4(p, 1.0f));
}

Quat Transform::rotation() const {
  if (!parent_) return localRotation;
  return parent_->rotation() * localRotation;
}

void Transform::setRotation(Quat q) {
  if (!parent_) {
    localRotation = q;
    return;
  }
  localRotation = glm::inverse(parent_->rotation()) * q;
}

void Transform::Rotate(Vec3 axis, float degrees, bool selfSpace) {
  Quat turn = AngleAxis(degrees, axis);
  if (selfSpace) {
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    localRotation = localRotation * turn;
  } else {
    setRotation(turn * rotation());
  }
}

glm::mat4 Transform::localToWorld() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                glm::scale(glm::mat4(1.0f), localScale);
  return parent_ ? parent_->localToWorld() * m : m;
}

}  // namespace engine
