#pragma once
// A triangle mesh on the CPU side: positions, 32-bit indices (sub-mesh 0), one
// uv channel, normals and vertex colours. Renderers upload it when its version
// changes. Frame thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/rgba32.h"
#include "engine/math/vec.h"

namespace engine {

class Mesh {
 public:
  std::string name;
  // A hint that the mesh changes often (chunk meshes): the GPU side reuses its
  // buffers instead of reallocating them.
  bool dynamic = false;
  // Set on meshes whose uv, normals and colours only the renderer reads and
  // that are rebuilt whole on every change (chunks): after each upload the
  // renderer frees those three arrays, keeping positions and triangles for
  // colliders. The GPU copy stays valid; only a second renderer would miss them.
  bool releaseDrawDataAfterUpload = false;

  void Clear();
  void SetVertices(const std::vector<Vec3>& v);
  void SetTriangles(const std::vector<int32_t>& t, int submesh = 0);
  void SetUVs(int channel, const std::vector<Vec2>& uv);
  void SetNormals(const std::vector<Vec3>& n);
  void SetColors(const std::vector<Rgba32>& c);

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<int32_t>& triangles() const { return triangles_; }
  const std::vector<Vec2>& uv() const { return uv_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Rgba32>& colors() const { return colors_; }
  size_t vertexCount() const { return vertices_.size(); }
  // Frees uv, normals and colours without counting as a change (see above).
  void ReleaseDrawOnlyData();

  // Grows on every change; the renderer and the colliders compare it.
  uint64_t version() const { return version_; }

 private:
  std::vector<Vec3> vertices_;
  std::vector<int32_t> triangles_;
  std::vector<Vec2> uv_;
  std::vector<Vec3> normals_;
  std::vector<Rgba32> colors_;
  uint64_t version_ = 0;
};

}  // namespace engine
