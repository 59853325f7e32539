#pragma once
// The GPU copy of one Mesh: a vertex array with its vertex and index buffers,
// reused across uploads (a pooled chunk keeps its buffers while it is rebuilt),
// and the mesh's sub-meshes (index ranges, each with its material and facing).
//
// A mesh with a PackedDraw goes up as the caller packed it, in the caller's
// layout; any other mesh goes up in the float layout (36 bytes a vertex) as a
// single sub-mesh with the renderer's material. Indices are 16-bit whenever
// the vertices allow. (One record a quad, drawn instanced, was tried: on a
// software rasteriser every instance costs a pass of its own, 2.5 times the
// frame time of four vertices a quad.) Needs a current GL context; frame thread only.
#include <cstdint>
#include <vector>

#include "engine/gfx/mesh.h"
#include "engine/math/vec.h"

namespace engine {

class GpuMesh {
 public:
  static constexpr int kFloatVertexBytes = 36;

  GpuMesh() = default;
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  // Byte buffers an upload fills before sending; one set serves every mesh so
  // that no CPU copy of the GPU data stays behind per mesh.
  struct Scratch {
    std::vector<uint8_t> vertices;
    std::vector<uint8_t> indices;
  };

  // Uploads `mesh`. Buffers grow only when the data outgrows them; those of a
  // mesh marked dynamic grow with a quarter of headroom. Triangles or ranges
  // naming vertices or indices the mesh does not have are not drawn (logged).
  void Upload(const Mesh& mesh, Scratch& scratch);
  // Takes the packed draw's new sub-meshes (Mesh::SetSubMeshes) without
  // sending any buffer; ranges past the uploaded indices are not drawn (logged).
  void UpdateSubMeshes(const Mesh& mesh);

  // Whether a sub-mesh can hold a face seen from its front by a camera at
  // `cameraLocal` (mesh space); always true for one without a facing.
  static bool FacesCamera(const Mesh::SubMesh& subMesh, Vec3 cameraLocal);

  // Draws the given index range (from a sub-mesh) with the vertex array bound.
  void Bind() const;
  void DrawRange(int64_t firstIndex, int64_t indexCount) const;

  bool empty() const { return indexCount_ == 0; }
  int64_t triangleCount() const { return indexCount_ / 3; }
  const std::vector<Mesh::SubMesh>& subMeshes() const { return subMeshes_; }
  // Whether the caller's layout went up (rather than the float layout).
  Vec3 boundsMin() const { return boundsMin_; }
  Vec3 boundsMax() const { return boundsMax_; }
  int64_t bufferBytes() const { return int64_t(vboCapacity_ + iboCapacity_); }

  // What was uploaded last, so a renderer knows when to upload again.
  const Mesh* source = nullptr;
  uint64_t sourceVersion = 0;
  uint64_t sourceSubMeshVersion = 0;

 private:
  void UploadPacked(const Mesh& mesh, const Mesh::PackedDraw& draw, Scratch& s);
  void UploadFloats(const Mesh& mesh, Scratch& s);
  void Send(Scratch& s, const VertexLayout& layout);

  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  size_t vboCapacity_ = 0, iboCapacity_ = 0;
  uint32_t enabledAttributes_ = 0;  // a bit per attribute location the vertex array has on
  size_t patternQuads_ = 0;  // quads the index buffer's quad pattern covers (0: not a pattern)
  bool packed_ = false;
  bool shortIndices_ = true;
  bool dynamic_ = false;  // the mesh's hint: buffers keep headroom to grow into
  int64_t indexCount_ = 0;
  std::vector<Mesh::SubMesh> subMeshes_;
  Vec3 boundsMin_{0, 0, 0}, boundsMax_{0, 0, 0};
};

}  // namespace engine
