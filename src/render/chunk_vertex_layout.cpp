/*
 * Turns a mesh into vertex bytes, an index list and sub-meshes ready to draw. Pack tries the
 * 8-byte form first: PackVertices encodes the vertices and notes each one's direction and tile
 * corner, and GroupTriangles then sorts the triangles by those notes. One vertex that does not fit
 * sends the whole mesh to PackFloats, which starts again from an empty PackedDraw, so a mesh never
 * mixes the two layouts. FindSeeThroughTiles makes the tile flags that Pack takes. Nothing is kept
 * between calls except the two constant layouts.
 */
#include "render/chunk_vertex_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/gfx/texture.h"

namespace {

using engine::Mesh;
using engine::Vec2;
using engine::Vec3;

// Packed word limits: 5 bits of x and z, 9 of y, 4 of each tile coordinate.
constexpr float kMaxXZ = 31, kMaxY = 511, kMaxTile = 15;
constexpr int kDirections = 6;          // +x -x +y -y +z -z
constexpr uint8_t kNoDirection = 6;     // triangles of no single direction
constexpr int kDirectionGroups = 7;     // the six and the mixed one
// Cannot clash with a real corner number, which is at most 8 * 9 + 8 = 80.
constexpr uint8_t kOffAtlas = 255;

// NaN fails the comparisons and gives false, so a value that passes converts to an integer without
// loss.
bool WholeIn(float v, float max) { return v >= 0 && v <= max && v == std::floor(v); }

// The comparisons are exact: a normal of (0.999, 0, 0) has no direction, and one such vertex moves
// the whole mesh to floats.
uint8_t DirectionOf(Vec3 n) {
  if (n.y == 0 && n.z == 0 && std::fabs(n.x) == 1) return n.x > 0 ? 0 : 1;
  if (n.x == 0 && n.z == 0 && std::fabs(n.y) == 1) return n.y > 0 ? 2 : 3;
  if (n.x == 0 && n.y == 0 && std::fabs(n.z) == 1) return n.z > 0 ? 4 : 5;
  return kNoDirection;
}

// Copies bytes because `at` need not suit T's alignment; `out` must already be large enough.
template <typename T>
void Put(std::vector<uint8_t>& out, size_t at, const T& v) {
  std::memcpy(out.data() + at, &v, sizeof v);
}

const engine::VertexLayout& PackedLayout() {
  using engine::AttributeType;
  // The packed word is declared as an integer so that its bit fields reach the shader unchanged.
  static const engine::VertexLayout layout{ChunkVertexLayout::kPackedVertexBytes,
                                           {{0, 1, AttributeType::UnsignedInt, 0},
                                            {1, 4, AttributeType::UnsignedByteNormalized, 4}}};
  return layout;
}

const engine::VertexLayout& FloatLayout() {
  using engine::AttributeType;
  // 12 bytes of position, 4 of colour, 8 of uv and 12 of normal make 36; the offsets must match
  // the Put calls in PackFloats.
  static const engine::VertexLayout layout{ChunkVertexLayout::kFloatVertexBytes,
                                           {{0, 3, AttributeType::Float, 0},
                                            {1, 4, AttributeType::UnsignedByteNormalized, 12},
                                            {2, 2, AttributeType::Float, 16},
                                            {3, 3, AttributeType::Float, 24}}};
  return layout;
}

void Bounds(const std::vector<Vec3>& pos, Mesh::PackedDraw& d) {
  d.boundsMin = Vec3(std::numeric_limits<float>::max());
  d.boundsMax = Vec3(std::numeric_limits<float>::lowest());
  for (const Vec3& p : pos) {
    d.boundsMin = glm::min(d.boundsMin, p);
    d.boundsMax = glm::max(d.boundsMax, p);
  }
  // Without this an empty mesh would keep its inverted start values, minimum above maximum.
  if (pos.empty()) d.boundsMin = d.boundsMax = Vec3(0);
}

bool IndexInside(int32_t i, size_t n) { return i >= 0 && size_t(i) < n; }

// Whole triangles only, each naming vertices the mesh has.
std::vector<uint32_t> ValidTriangles(const Mesh& mesh) {
  const auto& tri = mesh.triangles();
  const size_t n = mesh.vertices().size();
  std::vector<uint32_t> out;
  out.reserve(tri.size());
  // Adding to t, not subtracting from the unsigned size, keeps an empty list from wrapping round.
  // With 7 indices t takes 0 and 3, and the last index is dropped.
  for (size_t t = 0; t + 2 < tri.size(); t += 3)
    if (IndexInside(tri[t], n) && IndexInside(tri[t + 1], n) && IndexInside(tri[t + 2], n))
      out.insert(out.end(), {uint32_t(tri[t]), uint32_t(tri[t + 1]), uint32_t(tri[t + 2])});
  return out;
}

Mesh::PackedDraw PackFloats(const Mesh& mesh) {
  const auto& pos = mesh.vertices();
  const auto& uv = mesh.uv();
  const auto& nrm = mesh.normals();
  const auto& col = mesh.colors();
  Mesh::PackedDraw d;
  d.layout = FloatLayout();
  d.vertexCount = pos.size();
  d.vertices.resize(pos.size() * ChunkVertexLayout::kFloatVertexBytes);
  for (size_t i = 0; i < pos.size(); ++i) {
    size_t at = i * ChunkVertexLayout::kFloatVertexBytes;
    Put(d.vertices, at, pos[i]);
    Put(d.vertices, at + 12, i < col.size() ? col[i] : engine::Rgba32{255, 255, 255, 255});
    Put(d.vertices, at + 16, i < uv.size() ? uv[i] : Vec2(0, 0));
    Put(d.vertices, at + 24, i < nrm.size() ? nrm[i] : Vec3(0, 1, 0));
  }
  d.indices = ValidTriangles(mesh);
  // One group holds every triangle; having no facing, it needs no real plane range.
  d.subMeshes.push_back({0, int64_t(d.indices.size()), ChunkVertexLayout::kFloatMaterial, Mesh::kNoFacing, 0, 0});
  Bounds(pos, d);
  return d;
}

// Pack's steps. Each vertex's packed word and colour go into d.vertices, its
// direction and tile corner into `directions` and `tiles`; false when a vertex
// does not fit the packed form (the mesh is then drawn in floats).
bool PackVertices(const Mesh& mesh, Mesh::PackedDraw& d, std::vector<uint8_t>& directions, std::vector<uint8_t>& tiles) {
  constexpr int kPackedVertexBytes = ChunkVertexLayout::kPackedVertexBytes;
  constexpr int kAtlasColumns = ChunkVertexLayout::kAtlasColumns;
  const auto& pos = mesh.vertices();
  const auto& uv = mesh.uv();
  const auto& nrm = mesh.normals();
  const auto& col = mesh.colors();
  const size_t n = pos.size();
  d.vertices.resize(n * kPackedVertexBytes);
  for (size_t i = 0; i < n; ++i) {
    Vec3 p = pos[i];
    Vec2 t = uv[i];
    uint8_t dir = DirectionOf(nrm[i]);
    // Returning here leaves the output half filled, so the caller must discard it.
    if (!WholeIn(p.x, kMaxXZ) || !WholeIn(p.y, kMaxY) || !WholeIn(p.z, kMaxXZ) || !WholeIn(t.x, kMaxTile) ||
        !WholeIn(t.y, kMaxTile) || dir == kNoDirection)
      return false;
    // For x 3, z 2, y 64, direction 2 and tile corner (1, 1) this is 3 + 64 + 65536 + 1048576 +
    // 4194304 + 67108864 = 72417347. The range check above keeps each field out of its neighbour's
    // bits.
    uint32_t word = uint32_t(p.x) | uint32_t(p.z) << 5 | uint32_t(p.y) << 10 | uint32_t(dir) << 19 |
                    uint32_t(t.x) << 22 | uint32_t(t.y) << 26;
    engine::Rgba32 c = i < col.size() ? col[i] : engine::Rgba32{255, 255, 255, 15};
    Put(d.vertices, i * kPackedVertexBytes, word);
    Put(d.vertices, i * kPackedVertexBytes + 4, c);
    directions[i] = dir;
    // A tile corner, folded to the tile below and right of it; off the atlas beyond 8.
    tiles[i] = t.x <= kAtlasColumns && t.y <= kAtlasColumns ? uint8_t(t.y * (kAtlasColumns + 1) + t.x) : kOffAtlas;
  }
  return true;
}

// The triangles sorted into groups by direction, opaque ones before
// see-through ones (by the lowest tile corner of each), each group a sub-mesh
// with the range of planes its faces lie in.
void GroupTriangles(const Mesh& mesh, const std::vector<uint8_t>& directions, const std::vector<uint8_t>& tiles,
                    const ChunkVertexLayout::SeeThroughTiles* seeThrough, Mesh::PackedDraw& d) {
  constexpr int kAtlasColumns = ChunkVertexLayout::kAtlasColumns;
  const auto& pos = mesh.vertices();
  // A triangle's tile is the lowest corner of its three; anything off the
  // atlas counts as see-through.
  auto seeThroughTriangle = [&](uint32_t a, uint32_t b, uint32_t c) {
    if (!seeThrough) return true;
    uint8_t ta = tiles[a], tb = tiles[b], tc = tiles[c];
    if (ta == kOffAtlas || tb == kOffAtlas || tc == kOffAtlas) return true;
    const int stride = kAtlasColumns + 1;
    // Three corners of a tile's square always include its lowest column and row. Corners 11, 20
    // and 21 have columns 2, 2, 3 and rows 1, 2, 2, giving column 2, row 1, tile 10.
    int column = std::min({ta % stride, tb % stride, tc % stride}), row = std::min({ta / stride, tb / stride, tc / stride});
    // Corners run to 8 but tiles only to 7: a triangle lying wholly on the atlas's bottom edge
    // would otherwise index tile 64 or beyond.
    if (column >= kAtlasColumns || row >= kAtlasColumns) return true;
    return (*seeThrough)[size_t(row * kAtlasColumns + column)];
  };
  // Filtering comes first because the steps below use these indices on `directions`, `tiles` and
  // `pos` unchecked.
  const std::vector<uint32_t> tri = ValidTriangles(mesh);
  const size_t triCount = tri.size() / 3;
  constexpr int kGroups = 2 * kDirectionGroups;  // opaque groups first, then see-through
  auto groupOf = [&](size_t t) {
    uint32_t a = tri[3 * t], b = tri[3 * t + 1], c = tri[3 * t + 2];
    uint8_t dir = directions[a];
    // A see-through triangle facing +y lands in group 2 + 7 = 9; corners that disagree give group
    // 6 or 13.
    int group = dir == directions[b] && dir == directions[c] ? dir : kNoDirection;
    return group + (seeThroughTriangle(a, b, c) ? kDirectionGroups : 0);
  };
  // Two passes: count the triangles of each group, then fill.
  std::vector<uint8_t> groupOfTriangle(triCount);
  std::array<int64_t, kGroups> counts{};
  for (size_t t = 0; t < triCount; ++t) {
    groupOfTriangle[t] = uint8_t(groupOf(t));
    ++counts[groupOfTriangle[t]];
  }
  std::array<Mesh::SubMesh, kGroups> groups{};
  int64_t first = 0;
  for (int g = 0; g < kGroups; ++g) {
    int dir = g % kDirectionGroups;
    // Counts of 2, 0 and 3 triangles give first indices 0, 6 and 6. The plane range starts
    // inverted so that the first face sets both ends.
    groups[g] = {first, counts[g] * 3,
                 g < kDirectionGroups ? ChunkVertexLayout::kOpaqueMaterial : ChunkVertexLayout::kSeeThroughMaterial,
                 dir < kDirections ? dir : Mesh::kNoFacing, std::numeric_limits<float>::max(),
                 std::numeric_limits<float>::lowest()};
    first += counts[g] * 3;
  }
  d.indices.resize(size_t(first));
  std::array<int64_t, kGroups> cursor{};
  for (int g = 0; g < kGroups; ++g) cursor[g] = groups[g].firstIndex;
  for (size_t t = 0; t < triCount; ++t) {
    int g = groupOfTriangle[t];
    Mesh::SubMesh& group = groups[g];
    if (group.facing != Mesh::kNoFacing) {
      // Facing / 2 is the axis: 4 and 5 both give 2, z. One corner is enough only because the face
      // is taken to be flat across that axis.
      float plane = pos[tri[3 * t]][group.facing / 2];
      group.minPlane = std::min(group.minPlane, plane);
      group.maxPlane = std::max(group.maxPlane, plane);
    }
    // Triangles keep their input order within a group, and their corners keep their winding.
    for (int k = 0; k < 3; ++k) d.indices[size_t(cursor[g]++)] = tri[3 * t + k];
  }
  for (const Mesh::SubMesh& g : groups)
    if (g.indexCount > 0) d.subMeshes.push_back(g);
}

}  // namespace

ChunkVertexLayout::SeeThroughTiles ChunkVertexLayout::FindSeeThroughTiles(const engine::Texture& atlas) {
  SeeThroughTiles tiles{};
  // Also keeps the tile size below from becoming 0.
  if (atlas.width() < kAtlasColumns || atlas.height() < kAtlasColumns) return tiles;
  int tw = atlas.width() / kAtlasColumns, th = atlas.height() / kAtlasColumns;
  for (int row = 0; row < kAtlasColumns; ++row)
    for (int column = 0; column < kAtlasColumns; ++column) {
      // Set by the first texel with alpha under 128, which ends both loops. In an atlas 128 pixels
      // high, th is 16 and row 0 covers y 112 to 127.
      bool clear = false;
      // Tile rows count from the top, texture rows from the bottom.
      for (int y = atlas.height() - (row + 1) * th; y < atlas.height() - row * th && !clear; ++y)
        for (int x = column * tw; x < (column + 1) * tw && !clear; ++x) clear = atlas.GetPixel(x, y).a < 128;
      tiles[size_t(row * kAtlasColumns + column)] = clear;
    }
  return tiles;
}

Mesh::PackedDraw ChunkVertexLayout::Pack(const Mesh& mesh, const SeeThroughTiles* seeThrough) {
  const size_t n = mesh.vertices().size();
  // PackVertices reads a uv and a normal for every vertex without checking; colours may run short,
  // as it fills those in.
  if (mesh.uv().size() != n || mesh.normals().size() != n) return PackFloats(mesh);

  Mesh::PackedDraw d;
  d.layout = PackedLayout();
  d.vertexCount = n;
  std::vector<uint8_t> directions(n), tiles(n);
  if (!PackVertices(mesh, d, directions, tiles)) return PackFloats(mesh);
  GroupTriangles(mesh, directions, tiles, seeThrough, d);
  Bounds(mesh.vertices(), d);
  return d;
}
