#pragma once
// The GPU copy of one Mesh: a vertex array with its vertex and index buffers,
// reused across uploads (a pooled chunk keeps its buffers while it is rebuilt),
// and the mesh's sub-meshes (index ranges, each with its material and facing).
//
// A mesh with a PackedDraw goes up as the caller packed it, in the caller's
// layout, or with quad records as a record texture and an index pattern (see
// Mesh::PackedDraw); any other mesh goes up in the float layout (36 bytes a
// vertex) as a single sub-mesh with the renderer's material. Indices are
// 16-bit whenever the vertices allow. (Quad records were tried as vertex
// data, four copies a quad: four times the GPU memory; and drawn instanced:
// on a software rasteriser every instance costs a pass of its own, 2.5 times
// the frame time.) Needs a current GL context; frame thread only.
#include <cstdint>
#include <vector>

#include "engine/gfx/mesh.h"
#include "engine/math/vec.h"

namespace engine {

class GpuMesh {
 public:
  static constexpr int kFloatVertexBytes = 36;
  // The quad record texture's sampler uniform (an unsigned integer sampler),
  // its texels per row and most rows (GL ES 3.0 guarantees 2048 x 2048: 4 M quads).
  static constexpr const char* kQuadRecordsUniform = "_QuadRecords";
  static constexpr int kQuadRecordsWidth = 2048;
  static constexpr int kMaxQuadRecordsRows = 2048;

  GpuMesh() = default;
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  // Byte buffers an upload fills before sending; one set serves every mesh so
  // that no CPU copy of the GPU data stays behind per mesh.
  // Also the one index pattern (0-1-2, 2-3-0 a quad, 32-bit) that every mesh
  // of quad records draws from, grown to the most quads any mesh has; its
  // owner deletes the buffer.
  struct Scratch {
    std::vector<uint8_t> vertices;
    std::vector<uint8_t> indices;
    unsigned quadPattern = 0;
    size_t quadPatternQuads = 0;
    int64_t quadPatternBytes() const { return int64_t(quadPatternQuads * 6 * sizeof(uint32_t)); }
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
  Vec3 boundsMin() const { return boundsMin_; }
  Vec3 boundsMax() const { return boundsMax_; }
  // GPU memory: vertex and index buffers and the quad record texture (not
  // the shared quad pattern).
  int64_t bufferBytes() const {
    return int64_t(vboCapacity_ + iboCapacity_ + size_t(recordRows_) * kQuadRecordsWidth * size_t(recordStride_));
  }
  // The quad record texture (0 when the mesh has none); the caller binds it
  // to kQuadRecordsUniform before drawing.
  unsigned recordTexture() const { return recordTexture_; }

  // What was uploaded last, so a renderer knows when to upload again.
  const Mesh* source = nullptr;
  uint64_t sourceVersion = 0;
  uint64_t sourceSubMeshVersion = 0;

 private:
  void UploadPacked(const Mesh& mesh, const Mesh::PackedDraw& draw, Scratch& s);
  void UploadFloats(const Mesh& mesh, Scratch& s);
  // Makes the vertex array (and its buffers) on first use and binds it with no attribute on.
  void BindOwnVertexArray();
  void Send(Scratch& s, const VertexLayout& layout);
  static bool SubMeshesFit(const std::vector<Mesh::SubMesh>& subMeshes, int64_t indexCount);
  bool SendRecords(const Mesh::PackedDraw& draw);
  void UseQuadPattern(size_t quads, Scratch& s);

  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  size_t vboCapacity_ = 0, iboCapacity_ = 0;
  unsigned recordTexture_ = 0;
  int recordRows_ = 0, recordStride_ = 0;  // the texture's rows and bytes a texel
  uint32_t enabledAttributes_ = 0;  // a bit per attribute location the vertex array has on
  bool packed_ = false;
  bool shortIndices_ = true;
  bool dynamic_ = false;  // the mesh's hint: buffers keep headroom to grow into
  int64_t indexCount_ = 0;
  std::vector<Mesh::SubMesh> subMeshes_;
  Vec3 boundsMin_{0, 0, 0}, boundsMax_{0, 0, 0};
};

}  // namespace engine
