#pragma once
// Draws the object's MeshFilter mesh with a material.
//
// Materials: "block" (chunk meshes: uv in atlas tile units, colour rgb the
// tint and alpha the light level 0-15, lit, fogged, see-through texels cut
// out) and "outline" (plain vertex colours, drawn over the blocks, for the
// targeted-block box; see OutlineBoxMesh). Unknown names draw as "block".
#include <string>

#include "engine/scene/component.h"

namespace engine {

class MeshRenderer : public Behaviour<MeshRenderer> {
 public:
  std::string material = "block";
};

}  // namespace engine
