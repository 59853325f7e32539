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

// One vertex attribute of a raw mesh, as its material's vertex shader reads it
// (`location`): `components` values of `type` at `offset` bytes into a vertex.
struct VertexAttribute {
  enum class Type { UInt32, UNorm8, Float32 };
  int location = 0;
  int components = 1;
  Type type = Type::UInt32;
  int offset = 0;
};

// The layout of a raw mesh's vertices, declared by whoever fills them.
struct VertexLayout {
  int stride = 0;
  std::vector<VertexAttribute> attributes;
};

// A run of quads of a raw mesh that one pass draws together. With a
// direction (0-5: +x -x +y -y +z -z) every quad of it faces that way and lies
// on a plane between minPlane and maxPlane along that axis (mesh space), so
// the whole run is skipped when the camera is behind all of them; -1 means
// mixed directions (never skipped).
struct QuadRange {
  int64_t first = 0, count = 0;
  int direction = -1;
  bool seeThrough = false;
  float minPlane = 0, maxPlane = 0;
};

class Mesh {
 public:
  std::string name;
  // A hint that the mesh changes often (chunk meshes): the GPU side reuses its
  // buffers instead of reallocating them.
  bool dynamic = false;
  // Set on meshes that only the renderer reads and that are rebuilt whole on
  // every change (chunks): after each upload the renderer frees every array
  // (colliders use grids of their own). The GPU copy stays valid; only a
  // second renderer would miss them.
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
  // Frees every array without counting as a change (see above).
  void ReleaseDrawOnlyData();

  // The raw form, for materials with a vertex shader of their own: vertex
  // bytes in `layout`, four vertices per quad drawn as triangles a-b-c and
  // c-d-a (clockwise seen from the front, so back faces are culled). The
  // ranges say which quads the opaque and the see-through pass draw, at most
  // one range per pass and direction (quads in none are not drawn). The
  // engine cannot read positions from an unknown layout, so the caller gives
  // the bounds (mesh space). `bytes` is taken over (swapped with the mesh's
  // previous ones, whose capacity the caller may reuse). Replaces the list form.
  void SetRawQuads(const VertexLayout& layout, std::vector<uint8_t>& bytes, const std::vector<QuadRange>& ranges,
                   Vec3 boundsMin, Vec3 boundsMax);
  bool raw() const { return raw_; }
  const VertexLayout& layout() const { return layout_; }
  const std::vector<uint8_t>& rawVertices() const { return rawVertices_; }
  int64_t rawQuadCount() const { return layout_.stride > 0 ? int64_t(rawVertices_.size() / size_t(layout_.stride)) / 4 : 0; }
  const std::vector<QuadRange>& quadRanges() const { return ranges_; }
  Vec3 rawBoundsMin() const { return rawBoundsMin_; }
  Vec3 rawBoundsMax() const { return rawBoundsMax_; }
  // Bytes the CPU copy holds (array capacities), for memory counters.
  size_t memoryBytes() const;

  // Grows on every change; the renderer and the colliders compare it.
  uint64_t version() const { return version_; }

 private:
  std::vector<Vec3> vertices_;
  std::vector<int32_t> triangles_;
  std::vector<Vec2> uv_;
  std::vector<Vec3> normals_;
  std::vector<Rgba32> colors_;
  bool raw_ = false;
  VertexLayout layout_;
  std::vector<uint8_t> rawVertices_;
  std::vector<QuadRange> ranges_;
  Vec3 rawBoundsMin_{0, 0, 0}, rawBoundsMax_{0, 0, 0};
  uint64_t version_ = 0;
};

}  // namespace engine
