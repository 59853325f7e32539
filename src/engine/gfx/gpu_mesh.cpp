#include "engine/gfx/gpu_mesh.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/log/log.h"

namespace engine {
namespace {

// Buffers grow with headroom so a chunk that gains a few faces keeps them.
constexpr double kGrowth = 1.25;

template <typename T>
void Put(std::vector<uint8_t>& out, size_t at, const T& v) {
  std::memcpy(out.data() + at, &v, sizeof v);
}

void SendBuffer(GLenum target, unsigned buffer, size_t& capacity, const uint8_t* bytes, size_t size, bool dynamic) {
  glBindBuffer(target, buffer);
  if (size > capacity) {
    capacity = dynamic ? size_t(double(size) * kGrowth) : size;
    glBufferData(target, GLsizeiptr(capacity), nullptr, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  }
  if (size > 0) glBufferSubData(target, 0, GLsizeiptr(size), bytes);
}

// The engine's own layout for meshes without a packed draw.
const VertexLayout& FloatLayout() {
  static const VertexLayout layout{GpuMesh::kFloatVertexBytes,
                                   {{0, 3, AttributeType::Float, 0},
                                    {1, 4, AttributeType::UnsignedByteNormalized, 12},
                                    {2, 2, AttributeType::Float, 16},
                                    {3, 3, AttributeType::Float, 24}}};
  return layout;
}

}  // namespace

GpuMesh::~GpuMesh() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
}

void GpuMesh::Upload(const Mesh& mesh, Scratch& s) {
  source = &mesh;
  sourceVersion = mesh.version();
  sourceSubMeshVersion = mesh.subMeshVersion();
  dynamic_ = mesh.dynamic;
  if (const Mesh::PackedDraw* draw = mesh.packedDraw()) UploadPacked(mesh, *draw, s);
  else UploadFloats(mesh, s);
}

void GpuMesh::UpdateSubMeshes(const Mesh& mesh) {
  sourceSubMeshVersion = mesh.subMeshVersion();
  const Mesh::PackedDraw* draw = mesh.packedDraw();
  if (!draw || !packed_) return;
  for (const Mesh::SubMesh& m : draw->subMeshes)
    if (m.firstIndex < 0 || m.indexCount < 0 || m.firstIndex + m.indexCount > indexCount_) {
      LogWarning("Mesh {}: its new sub-meshes lie past its indices; not drawn", mesh.name);
      subMeshes_.clear();
      return;
    }
  subMeshes_ = draw->subMeshes;
}

void GpuMesh::UploadPacked(const Mesh& mesh, const Mesh::PackedDraw& draw, Scratch& s) {
  packed_ = true;
  boundsMin_ = draw.boundsMin;
  boundsMax_ = draw.boundsMax;
  const size_t n = draw.vertexCount;
  bool valid = draw.layout.stride > 0 && draw.vertices.size() >= n * draw.layout.stride;
  for (uint32_t i : draw.indices) valid = valid && i < n;
  // Quads given as one record each go up as four copies, one a corner.
  const size_t vertices = draw.quadRecords ? n * 4 : n;
  const size_t indexCount = draw.quadRecords ? n * 6 : draw.indices.size();
  for (const Mesh::SubMesh& m : draw.subMeshes)
    valid = valid && m.firstIndex >= 0 && m.indexCount >= 0 && size_t(m.firstIndex + m.indexCount) <= indexCount;
  if (!valid) {
    LogWarning("Mesh {}: its packed vertices, indices and sub-meshes do not agree; not drawn", mesh.name);
    subMeshes_.clear();
    indexCount_ = 0;
    return;
  }
  subMeshes_ = draw.subMeshes;
  indexCount_ = int64_t(indexCount);
  if (draw.quadRecords) {
    const size_t stride = draw.layout.stride;
    s.vertices.resize(vertices * stride);
    for (size_t q = 0; q < n; ++q)
      for (int k = 0; k < 4; ++k)
        std::memcpy(s.vertices.data() + (4 * q + size_t(k)) * stride, draw.vertices.data() + q * stride, stride);
    // Sent only when the mesh has more quads than the buffer covers (or needs
    // wider indices than it holds); 16-bit while the vertices allow.
    const size_t quads = n;
    const bool fitsShort = vertices <= size_t(std::numeric_limits<uint16_t>::max()) + 1;
    s.indices.clear();
    if (quads > patternQuads_ || shortIndices_ != fitsShort) {
      shortIndices_ = fitsShort;
      const size_t most = (size_t(std::numeric_limits<uint16_t>::max()) + 1) / 4;
      patternQuads_ = dynamic_ ? quads + quads / 8 : quads;
      if (shortIndices_) patternQuads_ = std::min(patternQuads_, most);
      const size_t width = shortIndices_ ? 2 : 4;
      s.indices.resize(patternQuads_ * 6 * width);
      for (size_t q = 0; q < patternQuads_; ++q) {
        const uint32_t b = uint32_t(4 * q);
        const uint32_t six[6] = {b, b + 1, b + 2, b + 2, b + 3, b};
        for (int k = 0; k < 6; ++k) {
          if (shortIndices_) Put(s.indices, (q * 6 + size_t(k)) * 2, uint16_t(six[k]));
          else Put(s.indices, (q * 6 + size_t(k)) * 4, six[k]);
        }
      }
    }
    Send(s, draw.layout);
    return;
  }
  s.vertices.assign(draw.vertices.begin(), draw.vertices.begin() + std::ptrdiff_t(n * draw.layout.stride));
  patternQuads_ = 0;
  shortIndices_ = n <= std::numeric_limits<uint16_t>::max();
  if (shortIndices_) {
    s.indices.resize(draw.indices.size() * 2);
    for (size_t i = 0; i < draw.indices.size(); ++i) Put(s.indices, 2 * i, uint16_t(draw.indices[i]));
  } else {
    s.indices.resize(draw.indices.size() * 4);
    if (!draw.indices.empty()) std::memcpy(s.indices.data(), draw.indices.data(), s.indices.size());
  }
  Send(s, draw.layout);
}

void GpuMesh::UploadFloats(const Mesh& mesh, Scratch& s) {
  packed_ = false;
  const auto& pos = mesh.vertices();
  const auto& uv = mesh.uv();
  const auto& nrm = mesh.normals();
  const auto& col = mesh.colors();
  const auto& tri = mesh.triangles();
  const size_t n = pos.size();
  s.vertices.resize(n * kFloatVertexBytes);
  boundsMin_ = Vec3(std::numeric_limits<float>::max());
  boundsMax_ = Vec3(std::numeric_limits<float>::lowest());
  for (size_t i = 0; i < n; ++i) {
    size_t at = i * kFloatVertexBytes;
    Put(s.vertices, at, pos[i]);
    Put(s.vertices, at + 12, i < col.size() ? col[i] : Rgba32{255, 255, 255, 255});
    Put(s.vertices, at + 16, i < uv.size() ? uv[i] : Vec2(0, 0));
    Put(s.vertices, at + 24, i < nrm.size() ? nrm[i] : Vec3(0, 1, 0));
    boundsMin_ = glm::min(boundsMin_, pos[i]);
    boundsMax_ = glm::max(boundsMax_, pos[i]);
  }
  if (n == 0) boundsMin_ = boundsMax_ = Vec3(0);

  patternQuads_ = 0;
  shortIndices_ = n <= std::numeric_limits<uint16_t>::max();
  const size_t width = shortIndices_ ? 2 : 4;
  s.indices.resize(tri.size() / 3 * 3 * width);
  size_t kept = 0;
  int64_t dropped = 0;
  for (size_t t = 0; t + 2 < tri.size(); t += 3) {
    bool inside = true;
    for (int k = 0; k < 3; ++k) inside = inside && tri[t + k] >= 0 && size_t(tri[t + k]) < n;
    if (!inside) {
      ++dropped;
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      if (shortIndices_) Put(s.indices, kept * width, uint16_t(tri[t + k]));
      else Put(s.indices, kept * width, uint32_t(tri[t + k]));
      ++kept;
    }
  }
  if (dropped) LogWarning("Mesh {}: {} triangles name vertices it does not have; not drawn", mesh.name, dropped);
  s.indices.resize(kept * width);
  indexCount_ = int64_t(kept);
  subMeshes_.assign(1, Mesh::SubMesh{0, indexCount_, "", Mesh::kNoFacing, 0, 0});
  Send(s, FloatLayout());
}

void GpuMesh::Send(Scratch& s, const VertexLayout& layout) {
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
  }
  glBindVertexArray(vao_);
  SendBuffer(GL_ARRAY_BUFFER, vbo_, vboCapacity_, s.vertices.data(), s.vertices.size(), dynamic_);
  SendBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_, iboCapacity_, s.indices.data(), s.indices.size(), dynamic_);
  // The vertex array is this mesh's own: only what its last layout enabled is on.
  for (unsigned i = 0; i < 32; ++i)
    if (enabledAttributes_ >> i & 1) glDisableVertexAttribArray(i);
  enabledAttributes_ = 0;
  for (const VertexAttribute& a : layout.attributes) {
    enabledAttributes_ |= 1u << a.location;
    const void* offset = reinterpret_cast<const void*>(uintptr_t(a.offset));
    glEnableVertexAttribArray(a.location);
    switch (a.type) {
      case AttributeType::Float:
        glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, GLsizei(layout.stride), offset);
        break;
      case AttributeType::UnsignedByteNormalized:
        glVertexAttribPointer(a.location, a.components, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(layout.stride), offset);
        break;
      case AttributeType::UnsignedInt:
        glVertexAttribIPointer(a.location, a.components, GL_UNSIGNED_INT, GLsizei(layout.stride), offset);
        break;
    }
  }
  glBindVertexArray(0);
}

bool GpuMesh::FacesCamera(const Mesh::SubMesh& m, Vec3 cameraLocal) {
  if (m.indexCount == 0) return false;
  if (m.facing < 0 || m.facing > 5) return true;
  float c = cameraLocal[m.facing / 2];
  // A face on plane p pointing +axis is seen from its front only when the
  // camera is beyond p; one pointing -axis only when the camera is before p.
  return m.facing % 2 == 0 ? c > m.minPlane : c < m.maxPlane;
}

void GpuMesh::Bind() const { glBindVertexArray(vao_); }

void GpuMesh::DrawRange(int64_t firstIndex, int64_t indexCount) const {
  if (indexCount <= 0) return;
  size_t width = shortIndices_ ? 2 : 4;
  glDrawElements(GL_TRIANGLES, GLsizei(indexCount), shortIndices_ ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(size_t(firstIndex) * width));
}

}  // namespace engine
