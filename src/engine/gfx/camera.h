#pragma once
// A camera: draws the scene from its object's pose with a vertical field of view.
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
  Vec4 backgroundColor{0.36f, 0.64f, 1.0f, 1.0f};
};

}  // namespace engine
