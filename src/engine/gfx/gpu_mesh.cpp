#include "engine/gfx/gpu_mesh.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/gfx/mesh.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// Packed word limits: 5 bits of x and z, 9 of y, 4 of each tile coordinate.
constexpr float kMaxXZ = 31, kMaxY = 511, kMaxTile = 15;
constexpr uint8_t kNoDirection = 6;
// Buffers grow with headroom so a chunk that gains a few faces keeps them.
constexpr double kGrowth = 1.25;

bool WholeIn(float v, float max) { return v >= 0 && v <= max && v == std::floor(v); }

// +x -x +y -y +z -z, or kNoDirection for a normal off the axes.
uint8_t DirectionOf(Vec3 n) {
  if (n.y == 0 && n.z == 0 && std::fabs(n.x) == 1) return n.x > 0 ? 0 : 1;
  if (n.x == 0 && n.z == 0 && std::fabs(n.y) == 1) return n.y > 0 ? 2 : 3;
  if (n.x == 0 && n.y == 0 && std::fabs(n.z) == 1) return n.z > 0 ? 4 : 5;
  return kNoDirection;
}

template <typename T>
void Put(std::vector<uint8_t>& out, size_t at, const T& v) {
  std::memcpy(out.data() + at, &v, sizeof v);
}

void SendBuffer(GLenum target, unsigned buffer, size_t& capacity, const std::vector<uint8_t>& bytes, bool dynamic) {
  glBindBuffer(target, buffer);
  if (bytes.size() > capacity) {
    capacity = dynamic ? size_t(double(bytes.size()) * kGrowth) : bytes.size();
    glBufferData(target, GLsizeiptr(capacity), nullptr, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  }
  if (!bytes.empty()) glBufferSubData(target, 0, GLsizeiptr(bytes.size()), bytes.data());
}

}  // namespace

GpuMesh::~GpuMesh() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
}

void GpuMesh::UploadRaw(const Mesh& mesh, unsigned quadIndices) {
  source = &mesh;
  sourceVersion = mesh.version();
  dynamic_ = mesh.dynamic;
  packed_ = false;
  raw_ = true;
  shortIndices_ = false;
  const VertexLayout& layout = mesh.layout();
  const int64_t quads = mesh.rawQuadCount();
  indexCount_ = quads * 6;
  groups_ = {};
  for (const QuadRange& r : mesh.quadRanges()) {
    int64_t first = std::clamp<int64_t>(r.first, 0, quads), count = std::clamp<int64_t>(r.count, 0, quads - first);
    int dir = r.direction >= 0 && r.direction < kDirections ? r.direction : kNoDirection;
    groups_[size_t(dir + (r.seeThrough ? kDirectionGroups : 0))] = Group{first * 6, count * 6, r.minPlane, r.maxPlane};
  }
  boundsMin_ = mesh.rawBoundsMin();
  boundsMax_ = mesh.rawBoundsMax();
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);  // unused by raw meshes; kept so the mesh may turn back into a list one
  }
  glBindVertexArray(vao_);
  SendBuffer(GL_ARRAY_BUFFER, vbo_, vboCapacity_, mesh.rawVertices(), dynamic_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
  for (int location = 0; location < 4; ++location) glDisableVertexAttribArray(GLuint(location));
  for (const VertexAttribute& a : layout.attributes) {
    glEnableVertexAttribArray(GLuint(a.location));
    const void* offset = reinterpret_cast<const void*>(size_t(a.offset));
    switch (a.type) {
      case VertexAttribute::Type::UInt32:
        glVertexAttribIPointer(GLuint(a.location), a.components, GL_UNSIGNED_INT, layout.stride, offset);
        break;
      case VertexAttribute::Type::UNorm8:
        glVertexAttribPointer(GLuint(a.location), a.components, GL_UNSIGNED_BYTE, GL_TRUE, layout.stride, offset);
        break;
      case VertexAttribute::Type::Float32:
        glVertexAttribPointer(GLuint(a.location), a.components, GL_FLOAT, GL_FALSE, layout.stride, offset);
        break;
    }
  }
  glBindVertexArray(0);
}

void GpuMesh::Upload(const Mesh& mesh, bool allowPacked, Scratch& s, const CutoutTiles* cutout) {
  raw_ = false;
  source = &mesh;
  sourceVersion = mesh.version();
  dynamic_ = mesh.dynamic;
  packed_ = allowPacked && Pack(mesh, s);
  if (!packed_) PackFloats(mesh, s);
  BuildIndices(mesh, s, packed_ ? cutout : nullptr);
  Send(s);
}

bool GpuMesh::Pack(const Mesh& mesh, Scratch& s) {
  const auto& pos = mesh.vertices();
  const auto& uv = mesh.uv();
  const auto& nrm = mesh.normals();
  const auto& col = mesh.colors();
  size_t n = pos.size();
  if (uv.size() != n || nrm.size() != n) return false;
  s.vertices.resize(n * kPackedVertexBytes);
  s.directions.resize(n);
  s.tiles.resize(n);
  for (size_t i = 0; i < n; ++i) {
    Vec3 p = pos[i];
    Vec2 t = uv[i];
    uint8_t dir = DirectionOf(nrm[i]);
    if (!WholeIn(p.x, kMaxXZ) || !WholeIn(p.y, kMaxY) || !WholeIn(p.z, kMaxXZ) || !WholeIn(t.x, kMaxTile) ||
        !WholeIn(t.y, kMaxTile) || dir == kNoDirection)
      return false;
    uint32_t word = uint32_t(p.x) | uint32_t(p.z) << 5 | uint32_t(p.y) << 10 | uint32_t(dir) << 19 |
                    uint32_t(t.x) << 22 | uint32_t(t.y) << 26;
    Rgba32 c = i < col.size() ? col[i] : Rgba32{255, 255, 255, 15};
    Put(s.vertices, i * kPackedVertexBytes, word);
    Put(s.vertices, i * kPackedVertexBytes + 4, c);
    s.directions[i] = dir;
    s.tiles[i] = t.x <= 8 && t.y <= 8 ? uint8_t(t.y * 9 + t.x) : 255;  // corner, folded to a tile below
  }
  return true;
}

void GpuMesh::PackFloats(const Mesh& mesh, Scratch& s) {
  const auto& pos = mesh.vertices();
  const auto& uv = mesh.uv();
  const auto& nrm = mesh.normals();
  const auto& col = mesh.colors();
  size_t n = pos.size();
  s.vertices.resize(n * kFloatVertexBytes);
  // Float meshes are not split by direction: their faces may be seen from both sides.
  s.directions.assign(n, kNoDirection);
  for (size_t i = 0; i < n; ++i) {
    size_t at = i * kFloatVertexBytes;
    Put(s.vertices, at, pos[i]);
    Put(s.vertices, at + 12, i < col.size() ? col[i] : Rgba32{255, 255, 255, 255});
    Put(s.vertices, at + 16, i < uv.size() ? uv[i] : Vec2(0, 0));
    Put(s.vertices, at + 24, i < nrm.size() ? nrm[i] : Vec3(0, 1, 0));
  }
}

void GpuMesh::BuildIndices(const Mesh& mesh, Scratch& s, const CutoutTiles* cutout) {
  const auto& pos = mesh.vertices();
  const auto& tri = mesh.triangles();
  size_t n = pos.size();
  shortIndices_ = n <= std::numeric_limits<uint16_t>::max();
  size_t width = shortIndices_ ? 2 : 4;

  boundsMin_ = Vec3(std::numeric_limits<float>::max());
  boundsMax_ = Vec3(std::numeric_limits<float>::lowest());
  for (const Vec3& p : pos) {
    boundsMin_ = glm::min(boundsMin_, p);
    boundsMax_ = glm::max(boundsMax_, p);
  }
  if (pos.empty()) boundsMin_ = boundsMax_ = Vec3(0);

  // Whether a triangle's tile (the lowest corner of its three) may show
  // see-through texels; anything off the atlas counts as such.
  auto seeThrough = [&](int32_t a, int32_t b, int32_t c) {
    if (!cutout) return true;
    uint8_t ta = s.tiles[size_t(a)], tb = s.tiles[size_t(b)], tc = s.tiles[size_t(c)];
    if (ta == 255 || tb == 255 || tc == 255) return true;
    int column = std::min({ta % 9, tb % 9, tc % 9}), row = std::min({ta / 9, tb / 9, tc / 9});
    if (column > 7 || row > 7) return true;
    return (*cutout)[size_t(row * 8 + column)];
  };
  // Two passes: count the triangles of each group, then fill.
  size_t triCount = tri.size() / 3;
  std::array<int64_t, kGroups> counts{};
  auto groupOf = [&](size_t t) -> int {
    int32_t a = tri[3 * t], b = tri[3 * t + 1], c = tri[3 * t + 2];
    if (a < 0 || b < 0 || c < 0 || size_t(a) >= n || size_t(b) >= n || size_t(c) >= n) return -1;
    uint8_t d = s.directions[size_t(a)];
    int dir = d == s.directions[size_t(b)] && d == s.directions[size_t(c)] ? d : kNoDirection;
    return dir + (seeThrough(a, b, c) ? kDirectionGroups : 0);
  };
  int64_t dropped = 0;
  for (size_t t = 0; t < triCount; ++t) {
    int g = groupOf(t);
    if (g < 0) ++dropped;
    else ++counts[size_t(g)];
  }
  if (dropped) LogWarning("Mesh {}: {} triangles name vertices it does not have; not drawn", mesh.name, dropped);

  int64_t first = 0;
  for (int g = 0; g < kGroups; ++g) {
    groups_[g] = Group{first, counts[g] * 3, std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    first += counts[g] * 3;
  }
  indexCount_ = first;
  s.indices.resize(size_t(indexCount_) * width);
  std::array<int64_t, kGroups> cursor{};
  for (int g = 0; g < kGroups; ++g) cursor[g] = groups_[g].firstIndex;
  for (size_t t = 0; t < triCount; ++t) {
    int g = groupOf(t);
    if (g < 0) continue;
    int dir = g % kDirectionGroups;
    if (dir < kDirections) {
      float plane = pos[size_t(tri[3 * t])][dir / 2];
      groups_[g].minPlane = std::min(groups_[g].minPlane, plane);
      groups_[g].maxPlane = std::max(groups_[g].maxPlane, plane);
    }
    for (int k = 0; k < 3; ++k) {
      uint32_t index = uint32_t(tri[3 * t + k]);
      size_t at = size_t(cursor[g]++) * width;
      if (shortIndices_) Put(s.indices, at, uint16_t(index));
      else Put(s.indices, at, index);
    }
  }
}

void GpuMesh::Send(Scratch& s) {
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
  }
  glBindVertexArray(vao_);
  SendBuffer(GL_ARRAY_BUFFER, vbo_, vboCapacity_, s.vertices, dynamic_);
  SendBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_, iboCapacity_, s.indices, dynamic_);
  for (int location = 4; location < 8; ++location) glDisableVertexAttribArray(GLuint(location));
  if (packed_) {
    glEnableVertexAttribArray(0);
    glVertexAttribIPointer(0, 1, GL_UNSIGNED_INT, kPackedVertexBytes, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, kPackedVertexBytes, reinterpret_cast<void*>(4));
    glDisableVertexAttribArray(2);
    glDisableVertexAttribArray(3);
  } else {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kFloatVertexBytes, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, kFloatVertexBytes, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kFloatVertexBytes, reinterpret_cast<void*>(16));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, kFloatVertexBytes, reinterpret_cast<void*>(24));
  }
  glBindVertexArray(0);
}

bool GpuMesh::GroupFacesCamera(int group, Vec3 cameraLocal) const {
  const Group& g = groups_[size_t(group)];
  if (g.indexCount == 0) return false;
  int dir = group % kDirectionGroups;
  if (dir >= kDirections) return true;
  float c = cameraLocal[dir / 2];
  // A face on plane p pointing +axis is seen from its front only when the
  // camera is beyond p; one pointing -axis only when the camera is before p.
  return dir % 2 == 0 ? c > g.minPlane : c < g.maxPlane;
}

void GpuMesh::Bind() const { glBindVertexArray(vao_); }

void GpuMesh::DrawRange(int64_t firstIndex, int64_t indexCount) const {
  if (indexCount <= 0) return;
  size_t width = shortIndices_ ? 2 : 4;
  glDrawElements(GL_TRIANGLES, GLsizei(indexCount), shortIndices_ ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(size_t(firstIndex) * width));
}

}  // namespace engine
