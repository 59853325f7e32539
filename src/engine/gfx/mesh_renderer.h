#pragma once
// Draws the object's MeshFilter mesh with a material.
//
// `material` names one of runtime().materials(); sub-meshes of the mesh may
// name their own (see Mesh::SubMesh). Nothing is drawn with an undefined name.
#include <string>

#include "engine/scene/component.h"

namespace engine {

class MeshRenderer : public Behaviour<MeshRenderer> {
 public:
  std::string material;
};

}  // namespace engine
