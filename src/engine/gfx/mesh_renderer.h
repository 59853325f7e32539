#pragma once
// Draws the object's MeshFilter mesh with a material.
#include <string>

#include "engine/scene/component.h"

namespace engine {

class MeshRenderer : public Behaviour<MeshRenderer> {
 public:
  // The shader program by name ("block" for chunk meshes).
  std::string material = "block";
  // Renderer-owned GPU state for the mesh (buffers reused across uploads).
  uint32_t gpuState = 0;
};

}  // namespace engine
