/*
 * Builds camera matrices through DrawList::View; ViewProjection multiplies projection by view, in
 * that order, so a world point goes through the owner's pose first and the lens second.
 */
#include "engine/scene/camera.h"

#include "engine/gfx/draw_list.h"
#include "engine/scene/transform.h"

namespace engine {

glm::mat4 Camera::ViewMatrix(Vec3 position, Quat rotation) { return DrawList::View::ViewMatrix(position, rotation); }

glm::mat4 Camera::Projection(float fovDegrees, float aspect, float nearClip, float farClip) {
  return DrawList::View::Projection(fovDegrees, aspect, nearClip, farClip);
}

glm::mat4 Camera::ViewProjection(float aspect) const {
  return Projection(fieldOfView, aspect, nearClip, farClip) *
         ViewMatrix(transform().position(), transform().rotation());
}

}  // namespace engine
