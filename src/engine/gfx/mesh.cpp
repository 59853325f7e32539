#include "engine/gfx/mesh.h"

namespace engine {

void Mesh::Clear() {
  raw_ = false;
  rawVertices_.clear();
  ranges_.clear();
  vertices_.clear();
  triangles_.clear();
  uv_.clear();
  normals_.clear();
  colors_.clear();
  ++version_;
}

void Mesh::SetRawQuads(const VertexLayout& layout, std::vector<uint8_t>& bytes, const std::vector<QuadRange>& ranges,
                       Vec3 boundsMin, Vec3 boundsMax) {
  vertices_.clear();
  triangles_.clear();
  uv_.clear();
  normals_.clear();
  colors_.clear();
  raw_ = true;
  layout_ = layout;
  rawVertices_.swap(bytes);
  ranges_ = ranges;
  rawBoundsMin_ = boundsMin;
  rawBoundsMax_ = boundsMax;
  ++version_;
}

size_t Mesh::memoryBytes() const {
  return vertices_.capacity() * sizeof(Vec3) + triangles_.capacity() * sizeof(int32_t) + uv_.capacity() * sizeof(Vec2) +
         normals_.capacity() * sizeof(Vec3) + colors_.capacity() * sizeof(Rgba32) + rawVertices_.capacity();
}

void Mesh::ReleaseDrawOnlyData() {
  std::vector<Vec3>().swap(vertices_);
  std::vector<int32_t>().swap(triangles_);
  std::vector<uint8_t>().swap(rawVertices_);
  std::vector<Vec2>().swap(uv_);
  std::vector<Vec3>().swap(normals_);
  std::vector<Rgba32>().swap(colors_);
}

void Mesh::SetVertices(const std::vector<Vec3>& v) {
  vertices_ = v;
  ++version_;
}

void Mesh::SetTriangles(const std::vector<int32_t>& t, int) {
  triangles_ = t;
  ++version_;
}

void Mesh::SetUVs(int, const std::vector<Vec2>& uv) {
  uv_ = uv;
  ++version_;
}

void Mesh::SetNormals(const std::vector<Vec3>& n) {
  normals_ = n;
  ++version_;
}

void Mesh::SetColors(const std::vector<Rgba32>& c) {
  colors_ = c;
  ++version_;
}

}  // namespace engine
