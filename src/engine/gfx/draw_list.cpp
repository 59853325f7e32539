#include "engine/gfx/draw_list.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::mat4 DrawList::View::ViewMatrix(Vec3 position, Quat rotation) {
  return glm::inverse(glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation));
}

glm::mat4 DrawList::View::Projection(float fovDegrees, float aspect, float nearClip, float farClip) {
  // Left-handed: +z is forward in camera space, as the world's frame has it.
  return glm::perspectiveLH_NO(glm::radians(fovDegrees), aspect, nearClip, farClip);
}

}  // namespace engine
