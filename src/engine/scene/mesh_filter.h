#pragma once
// Holds the mesh an object shows.
#include <memory>

#include "engine/gfx/mesh.h"
#include "engine/scene/component.h"

namespace engine {

class MeshFilter : public Behaviour<MeshFilter> {
 public:
  // Copies made from a template share nothing: each gets its own mesh when it
  // sets one (a chunk creates its mesh in Awake).
  MeshFilter() = default;
  MeshFilter(const MeshFilter& o) : Behaviour<MeshFilter>(o) {}
  std::shared_ptr<Mesh> mesh;
};

}  // namespace engine
