/*
 * Replaces, hands out or frees a mesh's CPU data. Content changes bump version_, while
 * SetSubMeshes bumps only subMeshVersion_, so new ranges do not call for new buffers.
 */
#include "engine/gfx/mesh.h"

namespace engine {

void Mesh::Clear() {
  vertices_.clear();
  triangles_.clear();
  uv_.clear();
  normals_.clear();
  colors_.clear();
  packedDraw_ = PackedDraw{};
  hasPackedDraw_ = false;
  ++version_;
}

// Swapping with empty temporaries gives the memory back, where clear() would keep the capacity.
// version_ stays as it is, because a bump would make the renderer upload the emptied arrays.
void Mesh::ReleaseDrawOnlyData() {
  std::vector<Vec2>().swap(uv_);
  std::vector<Vec3>().swap(normals_);
  std::vector<Rgba32>().swap(colors_);
  packedDraw_ = PackedDraw{};
  hasPackedDraw_ = false;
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

void Mesh::SetPackedDraw(PackedDraw draw) {
  packedDraw_ = std::move(draw);
  hasPackedDraw_ = true;
  ++version_;
}

void Mesh::SetSubMeshes(std::vector<SubMesh> subMeshes) {
  packedDraw_.subMeshes = std::move(subMeshes);
  ++subMeshVersion_;
}

Mesh::PackedDraw Mesh::TakePackedDraw() {
  PackedDraw out = std::move(packedDraw_);
  // A move leaves plain members such as vertexCount and quadRecords at their old values, so a
  // fresh PackedDraw resets them.
  packedDraw_ = PackedDraw{};
  hasPackedDraw_ = false;
  ++version_;
  return out;
}

size_t Mesh::memoryBytes() const {
  return vertices_.capacity() * sizeof(Vec3) + triangles_.capacity() * sizeof(int32_t) + uv_.capacity() * sizeof(Vec2) +
         normals_.capacity() * sizeof(Vec3) + colors_.capacity() * sizeof(Rgba32) + packedDraw_.vertices.capacity() +
         packedDraw_.indices.capacity() * sizeof(uint32_t) + packedDraw_.subMeshes.capacity() * sizeof(SubMesh);
}

void Mesh::SetColors(const std::vector<Rgba32>& c) {
  colors_ = c;
  ++version_;
}

}  // namespace engine
