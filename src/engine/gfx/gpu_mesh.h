#pragma once
// The GPU copy of one Mesh: a vertex array with its vertex and index buffers,
// reused across uploads (a pooled chunk keeps its buffers while it is rebuilt).
//
// Chunk meshes (integer positions within 0-31 x 0-511 x 0-31, tile corners
// 0-15, axis-aligned normals) go up in a packed 8-byte vertex: one 32-bit word
// of position, face direction and tile corner, and the 4-byte colour. Their
// triangles are grouped by face direction so that a whole direction can be
// skipped when the camera is behind every face of it, and apart from that by
// whether their atlas tile has see-through texels: opaque tiles are drawn by a
// shader without discard, which keeps early depth testing on. Any other mesh
// goes up with float positions, colours, uvs and normals (36 bytes a vertex),
// all of it in the see-through groups. A raw mesh (Mesh::SetRawQuads) goes up
// as it is, in the layout its owner declared, indexed by the shared quad index
// buffer; its opaque and see-through quads are one range each (group 6 and 13),
// drawn with back faces culled.
// Needs a current GL context; frame thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/vec.h"

namespace engine {

class Mesh;

class GpuMesh {
 public:
  // Face directions in the packed word: +x, -x, +y, -y, +z, -z; direction 6
  // holds triangles of no single direction (never skipped). Groups 0-6 are
  // those directions on opaque tiles, 7-13 the same on see-through tiles.
  static constexpr int kDirections = 6;
  static constexpr int kDirectionGroups = 7;
  static constexpr int kGroups = 2 * kDirectionGroups;
  static constexpr int kAtlasTiles = 64;  // 8 x 8, index row * 8 + column
  using CutoutTiles = std::array<bool, kAtlasTiles>;
  static constexpr int kPackedVertexBytes = 8;
  static constexpr int kFloatVertexBytes = 36;

  struct Group {
    int64_t firstIndex = 0;
    int64_t indexCount = 0;
    // Lowest and highest face plane along the direction's axis (mesh space).
    float minPlane = 0, maxPlane = 0;
  };

  GpuMesh() = default;
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  // Byte buffers an upload fills before sending; one set serves every mesh so
  // that no CPU copy of the GPU data stays behind per mesh.
  struct Scratch {
    std::vector<uint8_t> vertices;
    std::vector<uint8_t> indices;
    std::vector<uint8_t> directions;
    std::vector<uint8_t> tiles;  // per vertex: atlas tile index, or 255 off the atlas
  };

  // Uploads `mesh`; `allowPacked` false forces the float layout (materials
  // whose shader reads floats). Buffers grow only when the data outgrows them;
  // those of a mesh marked dynamic grow with a quarter of headroom.
  // `cutout` tells which atlas tiles have see-through texels; null puts every
  // triangle in the see-through groups.
  void Upload(const Mesh& mesh, bool allowPacked, Scratch& scratch, const CutoutTiles* cutout);
  // Uploads a raw mesh; `quadIndices` is a bound-able element buffer holding
  // the quad pattern 4q + (0 1 2 2 3 0) as 32-bit indices for at least the
  // mesh's quads.
  void UploadRaw(const Mesh& mesh, unsigned quadIndices);

  // Whether the face direction group can hold a face seen from its front by a
  // camera at `cameraLocal` (mesh space).
  bool GroupFacesCamera(int group, Vec3 cameraLocal) const;

  // Draws the given index range (from a group) with the vertex array bound.
  void Bind() const;
  void DrawRange(int64_t firstIndex, int64_t indexCount) const;

  bool packed() const { return packed_; }
  bool raw() const { return raw_; }
  bool empty() const { return indexCount_ == 0; }
  int64_t triangleCount() const { return indexCount_ / 3; }
  const std::array<Group, kGroups>& groups() const { return groups_; }
  Vec3 boundsMin() const { return boundsMin_; }
  Vec3 boundsMax() const { return boundsMax_; }
  int64_t bufferBytes() const { return int64_t(vboCapacity_ + iboCapacity_); }

  // What was uploaded last, so a renderer knows when to upload again.
  const Mesh* source = nullptr;
  uint64_t sourceVersion = 0;
  uint64_t cutoutStamp = 0;  // which see-through table the groups follow

 private:
  bool Pack(const Mesh& mesh, Scratch& s);
  void PackFloats(const Mesh& mesh, Scratch& s);
  void BuildIndices(const Mesh& mesh, Scratch& s, const CutoutTiles* cutout);
  void Send(Scratch& s);

  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  size_t vboCapacity_ = 0, iboCapacity_ = 0;
  bool packed_ = false;
  bool raw_ = false;
  bool shortIndices_ = true;
  bool dynamic_ = false;  // the mesh's hint: buffers keep headroom to grow into
  int64_t indexCount_ = 0;
  std::array<Group, kGroups> groups_{};
  Vec3 boundsMin_{0, 0, 0}, boundsMax_{0, 0, 0};
};

}  // namespace engine
