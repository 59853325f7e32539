#pragma once
// A camera: draws the scene from its object's pose with a vertical field of
// view (one view of the frame's draw list, engine/scene/draw_list_collector.h).
#include <string>

#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class Camera : public Behaviour<Camera> {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 1000.0f;
  // Cameras draw in ascending depth order; the UI is drawn after all of them.
  float depth = 0;
  // What the picture is cleared to (the first camera's), then, when set, the
  // material drawn over the whole view behind everything (a sky): its program
  // gets uInvViewProj, from clip space back to view directions.
  Vec4 backgroundColor{0, 0, 0, 1};
  std::string skyMaterial;

  // The camera's view and projection for a picture of `aspect` (width /
  // height), as the renderer draws with them (clip volume -w..w).
  static glm::mat4 ViewMatrix(Vec3 position, Quat rotation);
  static glm::mat4 Projection(float fovDegrees, float aspect, float nearClip, float farClip);
  glm::mat4 ViewProjection(float aspect) const;
};

}  // namespace engine
