#pragma once
// The marker put on the targeted block: a thin outline of a unit cube centred
// on its object, drawn with the "outline" material. Attach it while the scene
// is assembled. Frame thread only.
#include <memory>

#include "engine/gfx/mesh.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
}

class BlockHighlight : public engine::Behaviour<BlockHighlight> {
 public:
  // A little larger than the block, so the outline is not hidden in its faces.
  static constexpr float kSize = 1.004f;
  static constexpr float kThickness = 0.02f;

  // Adds the mesh filter with the outline mesh, the renderer and the marker to
  // an object of a scene being assembled.
  static void Attach(engine::GameObject& object);

  // Twelve thin boxes along the edges of a cube of side `size` centred on the
  // origin: 96 vertices, 432 indices.
  static std::shared_ptr<engine::Mesh> BuildOutlineMesh(float size, float thickness);
};
