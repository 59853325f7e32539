#pragma once
// A triangle mesh on the CPU side: positions, 32-bit indices (sub-mesh 0), one
// uv channel, normals and vertex colours. Renderers upload it when its version
// changes. Frame thread only.
//
// What goes to the GPU: by default the arrays above in the engine's float
// layout (location 0 position, 1 colour as normalized bytes, 2 uv, 3 normal;
// 36 bytes a vertex) drawn whole with the renderer's material. A caller with a
// layout of its own sets a PackedDraw instead: its vertex bytes, indices and
// sub-meshes replace the arrays for drawing (positions and triangles stay for
// colliders).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/vertex_layout.h"
#include "engine/math/rgba32.h"
#include "engine/math/vec.h"

namespace engine {

class Mesh {
 public:
  // Facing of a sub-mesh whose triangles all point along one axis: +x, -x, +y,
  // -y, +z, -z. Such a sub-mesh is skipped when the camera is behind all of
  // its faces (on the back side of its lowest or highest face plane).
  static constexpr int kNoFacing = -1;
  struct SubMesh {
    int64_t firstIndex = 0;
    int64_t indexCount = 0;
    std::string material;  // empty: the renderer's
    int facing = kNoFacing;
    float minPlane = 0, maxPlane = 0;  // face planes along the facing's axis, mesh space
    // A box (mesh space) around the sub-mesh's triangles: when set, the
    // sub-mesh is skipped if the box lies outside the view, so a large mesh
    // made of parts (chunks of a region) is culled part by part. A few culled
    // boxed sub-meshes between two drawn ones of the same material may be
    // drawn along with them to save a draw call (the GPU clips them).
    bool bounded = false;
    Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
  };
  struct PackedDraw {
    VertexLayout layout;
    std::vector<uint8_t> vertices;  // vertexCount * layout.stride bytes
    size_t vertexCount = 0;
    std::vector<uint32_t> indices;
    // Set instead of filling `indices` when each vertex record is a whole
    // quad (4, 8, 12 or 16 bytes of 32-bit words): the GPU side keeps the
    // records in an integer texture, GpuMesh::kQuadRecordsUniform, one texel a
    // record and GpuMesh::kQuadRecordsWidth a row, and draws four corners a
    // quad from a pattern of indices (triangles 0-1-2 and 2-3-0) with no
    // vertex attributes: the shader reads record gl_VertexID >> 2 and tells
    // the corner by gl_VertexID & 3. The GPU copy is as small as the CPU one;
    // sub-mesh ranges count six indices a quad.
    bool quadRecords = false;
    std::vector<SubMesh> subMeshes;  // ranges of `indices` (or of the pattern)
    Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};  // of the positions, mesh space
  };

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
  // Replaces what is drawn (see above); Clear removes it.
  void SetPackedDraw(PackedDraw draw);
  // Removes the packed draw and hands it out, its buffers with their capacity,
  // so an owner that rebuilds it often can refill them instead of allocating
  // new ones. Counts as a change.
  PackedDraw TakePackedDraw();
  // Replaces the packed draw's sub-meshes and nothing else: the GPU copy keeps
  // its buffers and only takes the new ranges (a region that stops drawing
  // one of its parts). Does not count as a change of the vertices.
  void SetSubMeshes(std::vector<SubMesh> subMeshes);
  // Bytes the CPU copy holds (array capacities), for memory counters.
  size_t memoryBytes() const;

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<int32_t>& triangles() const { return triangles_; }
  const std::vector<Vec2>& uv() const { return uv_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Rgba32>& colors() const { return colors_; }
  size_t vertexCount() const { return vertices_.size(); }
  // Null unless SetPackedDraw was called since the last Clear (or it was released).
  const PackedDraw* packedDraw() const { return hasPackedDraw_ ? &packedDraw_ : nullptr; }
  // Frees uv, normals, colours and the packed draw without counting as a
  // change (see above).
  void ReleaseDrawOnlyData();

  // Grows on every change; the renderer and the colliders compare it.
  uint64_t version() const { return version_; }
  // One flag per sub-mesh of the packed draw, set by an owner that knows more
  // of what can be seen than a box tells (parts behind solid ground): a
  // nonzero flag skips the sub-mesh like one outside the view. Missing flags
  // count as zero. Not a change: nothing is sent again.
  std::vector<uint8_t>& hiddenSubMeshes() { return hidden_; }
  const std::vector<uint8_t>& hiddenSubMeshes() const { return hidden_; }
  // Grows on every SetSubMeshes (and with every change).
  uint64_t subMeshVersion() const { return subMeshVersion_; }

 private:
  std::vector<Vec3> vertices_;
  std::vector<int32_t> triangles_;
  std::vector<Vec2> uv_;
  std::vector<Vec3> normals_;
  std::vector<Rgba32> colors_;
  PackedDraw packedDraw_;
  bool hasPackedDraw_ = false;
  uint64_t version_ = 0;
  uint64_t subMeshVersion_ = 0;
  std::vector<uint8_t> hidden_;
};

}  // namespace engine
