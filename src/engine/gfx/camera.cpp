#include "engine/gfx/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/transform.h"

namespace engine {

glm::mat4 Camera::ViewMatrix(Vec3 position, Quat rotation) {
  return glm::inverse(glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation));
}

glm::mat4 Camera::Projection(float fovDegrees, float aspect, float nearClip, float farClip) {
  // Left-handed: +z is forward in camera space, as the world's frame has it.
  return glm::perspectiveLH_NO(glm::radians(fovDegrees), aspect, nearClip, farClip);
}

glm::mat4 Camera::ViewProjection(float aspect) const {
  return Projection(fieldOfView, aspect, nearClip, farClip) *
         ViewMatrix(transform().position(), transform().rotation());
}

}  // namespace engine
