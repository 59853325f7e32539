/*
 * Turns a Mesh into GPU buffers and draws index ranges from them. Upload takes one of three paths:
 * packed vertices and float vertices both end in Send, while quad records go into a texture and
 * borrow the index pattern shared through Scratch. Each path leaves the index buffer it needs
 * recorded in the mesh's own vertex array, so drawing is Bind followed by DrawRange, with
 * shortIndices_ giving the index width. Packed data that fails its checks leaves no sub-meshes and
 * no indices, so nothing of it is drawn.
 */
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

// Copies bytes because `at` need not be aligned for T. Nothing is resized here: `out` must already
// reach at + sizeof v.
template <typename T>
void Put(std::vector<uint8_t>& out, size_t at, const T& v) {
  std::memcpy(out.data() + at, &v, sizeof v);
}

// `capacity` is the caller's record of the buffer's size and is updated here; it never shrinks. A
// dynamic mesh sending 1000 bytes reserves 1250, so 1200 bytes later reuse the storage. For the
// index target the caller's vertex array must be bound, since the binding is stored in it.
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
  // These offsets must match the Put calls in UploadFloats: position at 0, colour at 12, uv at 16,
  // normal at 24, 36 bytes in total.
  static const VertexLayout layout{GpuMesh::kFloatVertexBytes,
                                   {{0, 3, AttributeType::Float, 0},
                                    {1, 4, AttributeType::UnsignedByteNormalized, 12},
                                    {2, 2, AttributeType::Float, 16},
                                    {3, 3, AttributeType::Float, 24}}};
  return layout;
}

}  // namespace

// The quad pattern is left alone because other meshes draw from it and the owner of the Scratch
// deletes it.
GpuMesh::~GpuMesh() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (recordTexture_) glDeleteTextures(1, &recordTexture_);
}

// The versions are recorded before the data is checked, so a rejected mesh also counts as uploaded
// at this version. dynamic_ has to be set before either path runs, as it decides how much headroom
// the buffers get.
void GpuMesh::Upload(const Mesh& mesh, Scratch& s) {
  source = &mesh;
  sourceVersion = mesh.version();
  sourceSubMeshVersion = mesh.subMeshVersion();
  dynamic_ = mesh.dynamic;
  if (const Mesh::PackedDraw* draw = mesh.packedDraw()) UploadPacked(mesh, *draw, s);
  else UploadFloats(mesh, s);
}

// A range may end exactly at the last index: first 12 with count 6 fits 18 indices. An empty list
// fits too.
bool GpuMesh::SubMeshesFit(const std::vector<Mesh::SubMesh>& subMeshes, int64_t indexCount) {
  for (const Mesh::SubMesh& m : subMeshes)
    if (m.firstIndex < 0 || m.indexCount < 0 || m.firstIndex + m.indexCount > indexCount) return false;
  return true;
}

void GpuMesh::UpdateSubMeshes(const Mesh& mesh) {
  sourceSubMeshVersion = mesh.subMeshVersion();
  const Mesh::PackedDraw* draw = mesh.packedDraw();
  // After a float upload the single sub-mesh covering all indices stays as it is.
  if (!draw || !packed_) return;
  if (!SubMeshesFit(draw->subMeshes, indexCount_)) {
    LogWarning("Mesh {}: its new sub-meshes lie past its indices; not drawn", mesh.name);
    // indexCount_ and the buffers are kept, so a later set of valid ranges can be drawn without
    // another upload.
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
  // A record becomes one texel of one to four 32-bit integers, so its stride can only be 4, 8, 12
  // or 16. SendRecords picks its format by that stride without checking again.
  if (draw.quadRecords) valid = valid && draw.layout.stride % 4 == 0 && draw.layout.stride <= 16;
  for (uint32_t i : draw.indices) valid = valid && i < n;
  // Quads given as one record each are drawn as four corners.
  const size_t indexCount = draw.quadRecords ? n * 6 : draw.indices.size();
  valid = valid && SubMeshesFit(draw.subMeshes, int64_t(indexCount));
  if (!valid) {
    LogWarning("Mesh {}: its packed vertices, indices and sub-meshes do not agree; not drawn", mesh.name);
    subMeshes_.clear();
    indexCount_ = 0;
    return;
  }
  subMeshes_ = draw.subMeshes;
  indexCount_ = int64_t(indexCount);
  if (draw.quadRecords) {
    if (!SendRecords(draw)) {
      LogWarning("Mesh {}: {} quad records do not fit a record texture; not drawn", mesh.name, n);
      subMeshes_.clear();
      indexCount_ = 0;
      return;
    }
    UseQuadPattern(n, s);
    return;
  }
  s.vertices.assign(draw.vertices.begin(), draw.vertices.begin() + std::ptrdiff_t(n * draw.layout.stride));
  // With 65535 vertices the highest index is 65534, which still fits 16 bits; from 65536 on,
  // 32-bit indices are used.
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

// Index 4q + c names both the quad q and its corner c, so one pattern serves every mesh of
// records. The vertex array is bound first because it remembers the index buffer, and no
// attributes are turned on.
void GpuMesh::UseQuadPattern(size_t quads, Scratch& s) {
  BindOwnVertexArray();
  // 100 quads reserve 125. Growing refills the same buffer object, so the vertex arrays of other
  // meshes stay attached to it, and their ranges still read the same values.
  if (quads > s.quadPatternQuads) {
    // Grown with headroom: regions gain quads as the world around them loads.
    s.quadPatternQuads = quads + quads / 4;
    std::vector<uint32_t> pattern(s.quadPatternQuads * 6);
    for (size_t q = 0; q < s.quadPatternQuads; ++q) {
      const uint32_t b = uint32_t(4 * q);
      const uint32_t six[6] = {b, b + 1, b + 2, b + 2, b + 3, b};
      std::copy_n(six, 6, pattern.data() + q * 6);
    }
    if (!s.quadPattern) glGenBuffers(1, &s.quadPattern);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.quadPattern);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(pattern.size() * sizeof(uint32_t)), pattern.data(),
                 GL_STATIC_DRAW);
  } else {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.quadPattern);
  }
  glBindVertexArray(0);
  // The pattern is 32-bit; DrawRange takes both its index type and its byte offsets from this
  // flag.
  shortIndices_ = false;
}

bool GpuMesh::SendRecords(const Mesh::PackedDraw& draw) {
  static constexpr GLenum kFormats[4][2] = {
      {GL_R32UI, GL_RED_INTEGER}, {GL_RG32UI, GL_RG_INTEGER}, {GL_RGB32UI, GL_RGB_INTEGER}, {GL_RGBA32UI, GL_RGBA_INTEGER}};
  const size_t stride = draw.layout.stride, n = draw.vertexCount;
  // Rounds up, with at least one row so that an empty mesh still gets a valid texture: 5000
  // records need 3 rows of 2048.
  const int rows = int(std::max<size_t>(1, (n + kQuadRecordsWidth - 1) / kQuadRecordsWidth));
  if (rows > kMaxQuadRecordsRows) return false;
  // The stride in bytes selects the format: 12 gives entry 2, three integers a texel.
  const GLenum* format = kFormats[stride / 4 - 1];
  if (!recordTexture_) {
    glGenTextures(1, &recordTexture_);
    glBindTexture(GL_TEXTURE_2D, recordTexture_);
    // Integer textures are read whole texels at a time (and are incomplete with filtering).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    glBindTexture(GL_TEXTURE_2D, recordTexture_);
  }
  // Records are packed without gaps and each row is a multiple of 4 bytes, so this alignment adds
  // no padding, whatever an earlier texture upload had set.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // A different texel size needs new storage even when the rows would fit. For a dynamic mesh 8
  // rows become 11, capped at the maximum. The old contents are lost, which is fine as all records
  // are sent again below.
  if (rows > recordRows_ || int(stride) != recordStride_) {
    // Room to grow, as the buffers of a dynamic mesh have.
    recordRows_ = dynamic_ ? std::min(kMaxQuadRecordsRows, int(double(rows) * kGrowth) + 1) : rows;
    recordStride_ = int(stride);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format[0]), kQuadRecordsWidth, recordRows_, 0, format[1], GL_UNSIGNED_INT,
                 nullptr);
  }
  // The full rows, then what there is of the last one.
  const int fullRows = int(n / kQuadRecordsWidth), rest = int(n % kQuadRecordsWidth);
  const uint8_t* data = draw.vertices.data();
  if (fullRows > 0)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kQuadRecordsWidth, fullRows, format[1], GL_UNSIGNED_INT, data);
  if (rest > 0)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, fullRows, rest, 1, format[1], GL_UNSIGNED_INT,
                    data + size_t(fullRows) * kQuadRecordsWidth * stride);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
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
  // Starts inverted so that the first position sets both corners; a mesh without vertices gets a
  // zero box after the loop.
  boundsMin_ = Vec3(std::numeric_limits<float>::max());
  boundsMax_ = Vec3(std::numeric_limits<float>::lowest());
  for (size_t i = 0; i < n; ++i) {
    size_t at = i * kFloatVertexBytes;
    Put(s.vertices, at, pos[i]);
    // Colours, uvs and normals may be shorter than the positions; the missing ones become white,
    // (0, 0) and straight up.
    Put(s.vertices, at + 12, i < col.size() ? col[i] : Rgba32{255, 255, 255, 255});
    Put(s.vertices, at + 16, i < uv.size() ? uv[i] : Vec2(0, 0));
    Put(s.vertices, at + 24, i < nrm.size() ? nrm[i] : Vec3(0, 1, 0));
    boundsMin_ = glm::min(boundsMin_, pos[i]);
    boundsMax_ = glm::max(boundsMax_, pos[i]);
  }
  if (n == 0) boundsMin_ = boundsMax_ = Vec3(0);

  shortIndices_ = n <= std::numeric_limits<uint16_t>::max();
  const size_t width = shortIndices_ ? 2 : 4;
  // Room for whole triangles only: 8 entries give 6 indices, and the two left over are ignored.
  s.indices.resize(tri.size() / 3 * 3 * width);
  // Counts indices written, not triangles. It falls behind t once a triangle is dropped, which
  // keeps the output free of gaps: 10 triangles with one bad leave 27.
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

// Returns with the vertex array bound; the caller unbinds it when done. Attributes are cleared
// because a reused mesh may come back with another layout, and one left on would still read the
// buffer by the old layout.
void GpuMesh::BindOwnVertexArray() {
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
  }
  glBindVertexArray(vao_);
  // The vertex array is this mesh's own: only what its last layout enabled is on.
  for (unsigned i = 0; i < 32; ++i)
    if (enabledAttributes_ >> i & 1) glDisableVertexAttribArray(i);
  enabledAttributes_ = 0;
}

void GpuMesh::Send(Scratch& s, const VertexLayout& layout) {
  BindOwnVertexArray();
  // The vertex buffer must remain bound to GL_ARRAY_BUFFER until the attribute pointers are set,
  // as each pointer captures the buffer bound at that moment. Sending the indices uses another
  // target and does not disturb it, and it also replaces a quad pattern left from an earlier
  // upload.
  SendBuffer(GL_ARRAY_BUFFER, vbo_, vboCapacity_, s.vertices.data(), s.vertices.size(), dynamic_);
  SendBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_, iboCapacity_, s.indices.data(), s.indices.size(), dynamic_);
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

// facing / 2 is the axis and an odd value means the negative direction. The test uses the plane
// that is easiest to see: for facing 2 (+y) with planes from 3 to 10, a camera at y 5 passes and
// one at y 2 does not. Unknown facings are always drawn.
bool GpuMesh::FacesCamera(const Mesh::SubMesh& m, Vec3 cameraLocal) {
  if (m.indexCount == 0) return false;
  if (m.facing < 0 || m.facing > 5) return true;
  float c = cameraLocal[m.facing / 2];
  // A face on plane p pointing +axis is seen from its front only when the
  // camera is beyond p; one pointing -axis only when the camera is before p.
  return m.facing % 2 == 0 ? c > m.minPlane : c < m.maxPlane;
}

void GpuMesh::Bind() const { glBindVertexArray(vao_); }

// Expects Bind first, since the offset counts into the index buffer of the bound vertex array.
// firstIndex is in indices: 300 is byte 600 with 16-bit indices and 1200 with 32-bit ones.
void GpuMesh::DrawRange(int64_t firstIndex, int64_t indexCount) const {
  if (indexCount <= 0) return;
  size_t width = shortIndices_ ? 2 : 4;
  glDrawElements(GL_TRIANGLES, GLsizei(indexCount), shortIndices_ ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(size_t(firstIndex) * width));
}

}  // namespace engine
