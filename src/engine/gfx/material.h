#pragma once
// Materials: how a mesh's triangles are drawn, by name. A material names its
// vertex and fragment shader files (under the shader folder), extra #define
// lines, its place in the draw order and its render state, and carries named
// parameters (floats, colours, textures) set on its program after the shader
// globals of the same names. The game defines its materials before the first
// frame that draws them; a renderer or sub-mesh naming an undefined material
// is not drawn (the backend says so once). Frame thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/math/vec.h"

namespace engine {

class Texture;

struct Material {
  std::string vertexShader;
  std::string fragmentShader;
  std::string defines;  // "#define X\n" lines, put in after each file's #version line
  // Draw order across the scene: lower queues first, near to far within a
  // queue (opaque work first keeps early depth rejection; overlays last).
  // A view's sky goes in after the queues up to kLastOpaqueQueue, into the
  // pixels they left, and before the later ones (see-through, overlays).
  int queue = 0;
  static constexpr int kLastOpaqueQueue = 0;
  bool cullBackFaces = true;  // triangles run clockwise seen from their front
  bool depthWrite = true;
  // Pulls triangles towards the camera (negative) so lines on a face win the depth test.
  float polygonOffset = 0;
  std::map<std::string, float> floats;
  std::map<std::string, Vec4> colors;
  std::map<std::string, std::shared_ptr<Texture>> textures;
};

class Materials {
 public:
  // Defines or replaces `name`; a replaced material is built again at its next use.
  void Define(const std::string& name, Material material);
  // Null when `name` is not defined.
  const Material* Find(const std::string& name) const;
  // Grows on every Define, so a backend knows when to rebuild.
  uint64_t version() const { return version_; }

 private:
  std::map<std::string, Material> materials_;
  uint64_t version_ = 0;
};

}  // namespace engine
