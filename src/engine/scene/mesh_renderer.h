#pragma once
// Draws the object's MeshFilter mesh with a material.
//
// `material` names one of runtime().materials(); sub-meshes of the mesh may
// name their own (see Mesh::SubMesh). Nothing is drawn with an undefined name.
// `textures` are this renderer's own shader textures by uniform name (data
// that belongs to one mesh, such as a region's light), bound on top of the
// material's for its draws.
#include <map>
#include <memory>
#include <string>

#include "engine/scene/component.h"

namespace engine {

class Texture;

class MeshRenderer : public Behaviour<MeshRenderer> {
 public:
  std::string material;
  std::map<std::string, std::shared_ptr<Texture>> textures;
};

}  // namespace engine
