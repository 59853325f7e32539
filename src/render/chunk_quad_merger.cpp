#include "render/chunk_quad_merger.h"

#include <algorithm>
#include <cmath>

#include "render/chunk_mesh_builder.h"

namespace {

// The axis a face direction points along, and its two in-plane axes: p runs
// across the 16 columns of a chunk (x or z), q along the other one.
constexpr int kAxis[6] = {0, 0, 1, 1, 2, 2};
constexpr int kAxisP[6] = {2, 2, 0, 0, 0, 0};
constexpr int kAxisQ[6] = {1, 1, 2, 2, 1, 1};

int DirectionOf(engine::Vec3 n) {
  if (n.x > 0.5f) return 0;
  if (n.x < -0.5f) return 1;
  if (n.y > 0.5f) return 2;
  if (n.y < -0.5f) return 3;
  if (n.z > 0.5f) return 4;
  if (n.z < -0.5f) return 5;
  return -1;
}

uint32_t PackPosition(int x, int y, int z, int dir, int tile) {
  return uint32_t(x) | uint32_t(z) << 7 | uint32_t(y) << 14 | uint32_t(dir) << 23 | uint32_t(tile) << 26;
}

}  // namespace

const engine::VertexLayout& ChunkQuadMerger::Layout() {
  // Records, not vertices: the shader fetches them (Mesh::PackedDraw::quadRecords).
  static const engine::VertexLayout layout{uint32_t(sizeof(ChunkDrawQuad)), {}};
  return layout;
}

void ChunkQuadMerger::CornerOffset(int dir, int k, int w, int h, int out[3]) {
  // The tile's s and t axes on each direction's faces (as the mesh builder
  // lays tiles: s along +z on +x faces, along -z on -x faces, ...).
  static constexpr int kS[6][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {1, 0, 0}};
  static constexpr int kT[6][3] = {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, 1, 0}};
  const int s = k >= 2 ? w : 0, t = k == 1 || k == 2 ? h : 0;
  for (int a = 0; a < 3; ++a) out[a] = kS[dir][a] * s + kT[dir][a] * t;
}

size_t ChunkQuadMerger::memoryBytes() const {
  return faces_.capacity() * sizeof(FaceKey) + keys_.capacity() * sizeof(uint64_t) +
         lights_.capacity() * sizeof(uint32_t) + order_.capacity() * sizeof(int32_t) +
         bucketStart_.capacity() * sizeof(int32_t) + cursor_.capacity() * sizeof(int32_t) +
         cell_.capacity() * sizeof(uint64_t) + cellLight_.capacity() * sizeof(uint32_t);
}

void ChunkQuadMerger::Merge(const ChunkMeshBuilder& built, const TileFlags& tiles, bool merge, ChunkDrawForm& out) {
  const size_t quads = built.vertices.size() / 4;
  faces_.resize(quads);
  keys_.resize(quads);
  lights_.resize(quads);
  bucketStart_.assign(6 * kLayers + 1, 0);
  if (cell_.empty()) {
    cell_.resize(256 * 16);
    cellLight_.resize(256 * 16);
  }
  // Decode every quad: direction, plane, lowest in-plane corner and its key.
  for (size_t i = 0; i < quads; ++i) {
    const engine::Vec3* v = &built.vertices[4 * i];
    const int dir = DirectionOf(built.normals[4 * i]);
    const engine::Vec2 bl = built.uvs[4 * i];
    const int column = int(bl.x), row = int(bl.y) - 1;
    FaceKey& f = faces_[i];
    f.dir = -1;
    if (dir < 0 || column < 0 || column > 7 || row < 0 || row > 7) continue;
    engine::Vec3 lo = glm::min(glm::min(v[0], v[1]), glm::min(v[2], v[3]));
    f.dir = dir;
    f.layer = int(v[0][kAxis[dir]]);
    f.p = int(lo[kAxisP[dir]]);
    f.q = int(lo[kAxisQ[dir]]);
    if (f.layer < 0 || f.layer >= kLayers || f.p < 0 || f.p > 15 || f.q < 0 || f.q > 255) {
      f.dir = -1;
      continue;
    }
    const engine::Rgba32* c = &built.colors[4 * i];
    lights_[i] = uint32_t(c[0].a) | uint32_t(c[1].a) << 8 | uint32_t(c[2].a) << 16 | uint32_t(c[3].a) << 24;
    const uint64_t tint = uint64_t(c[0].r) | uint64_t(c[0].g) << 8 | uint64_t(c[0].b) << 16;
    keys_[i] = uint64_t(row * 8 + column) | tint << 6;
    ++bucketStart_[size_t(dir * kLayers + f.layer + 1)];
  }
  // Counting sort by direction and plane, keeping the builder's order within.
  for (size_t b = 1; b < bucketStart_.size(); ++b) bucketStart_[b] += bucketStart_[b - 1];
  order_.resize(size_t(bucketStart_.back()));
  cursor_.assign(bucketStart_.begin(), bucketStart_.end() - 1);
  for (size_t i = 0; i < quads; ++i) {
    const FaceKey& f = faces_[i];
    if (f.dir < 0) continue;
    order_[size_t(cursor_[size_t(f.dir * kLayers + f.layer)]++)] = int32_t(i);
  }
  for (int dir = 0; dir < 6; ++dir)
    for (int layer = 0; layer < kLayers; ++layer) {
      const int b = dir * kLayers + layer;
      const int first = bucketStart_[size_t(b)], count = bucketStart_[size_t(b + 1)] - first;
      if (count > 0) EmitBucket(dir, first, count, built, tiles, merge, out);
    }
}

void ChunkQuadMerger::EmitBucket(int dir, int first, int count, const ChunkMeshBuilder& built, const TileFlags& tiles,
                                 bool merge, ChunkDrawForm& out) {
  // Which corners of a face lie at the high end of p and of q: the same for
  // every face of a direction, so read from the bucket's first quad.
  const int sample = order_[size_t(first)];
  const engine::Vec3* sv = &built.vertices[4 * size_t(sample)];
  const FaceKey& sf = faces_[size_t(sample)];
  bool highP[4], highQ[4];
  for (int k = 0; k < 4; ++k) {
    highP[k] = int(sv[k][kAxisP[dir]]) > sf.p;
    highQ[k] = int(sv[k][kAxisQ[dir]]) > sf.q;
  }
  // The tile's s axis runs along p and its t axis along q, forwards or
  // backwards by direction (as the shader lays the tile on the face).
  const bool sBackwards = dir == 1 || dir == 4, tBackwards = dir == 3;
  const bool qIsY = kAxisQ[dir] == 1;
  auto emit = [&](int p0, int q0, int w, int h, uint64_t key, const uint32_t* texels, int texelRow) {
    const int tile = int(key & 63);
    const bool clear = tiles.seeThrough[size_t(tile)];
    std::vector<ChunkDrawQuad>& quads = clear ? out.seeThrough : out.opaque;
    std::vector<uint32_t>& light = clear ? out.seeThroughLight : out.opaqueLight;
    const uint32_t word = uint32_t(light.size()) | (tiles.emissive[size_t(tile)] ? kGlowBit : 0) |
                          uint32_t(w - 1) << kWidthShift;
    const engine::Rgba32 tint{uint8_t(key >> 6), uint8_t(key >> 14), uint8_t(key >> 22), uint8_t(h - 1)};
    for (int t = 0; t < h; ++t) {
      const uint32_t* row = texels + (tBackwards ? h - 1 - t : t) * texelRow;
      for (int u = 0; u < w; ++u) light.push_back(row[sBackwards ? w - 1 - u : u]);
    }
    // The record holds the quad's bottom-left corner (the builder's first).
    int c[3];
    c[kAxis[dir]] = sf.layer;
    c[kAxisP[dir]] = p0 + (highP[0] ? w : 0);
    c[kAxisQ[dir]] = q0 + (highQ[0] ? h : 0);
    quads.push_back({PackPosition(c[0], c[1], c[2], dir, tile), word, tint});
  };
  if (!merge) {
    for (int n = 0; n < count; ++n) {
      const int i = order_[size_t(first + n)];
      emit(faces_[size_t(i)].p, faces_[size_t(i)].q, 1, 1, keys_[size_t(i)], &lights_[size_t(i)], 1);
    }
    return;
  }
  // Lay the plane's faces out on the grid, then cover it greedily: run along p
  // as far as the key holds, then grow the run along q while every cell of
  // the next row matches.
  int qLow = 255, qHigh = 0;
  for (int n = 0; n < count; ++n) {
    const int i = order_[size_t(first + n)];
    const FaceKey& f = faces_[size_t(i)];
    cell_[size_t(f.q * 16 + f.p)] = keys_[size_t(i)];
    cellLight_[size_t(f.q * 16 + f.p)] = lights_[size_t(i)];
    rows_[size_t(f.q)] = uint16_t(rows_[size_t(f.q)] | (1u << f.p));
    qLow = std::min(qLow, f.q);
    qHigh = std::max(qHigh, f.q);
  }
  for (int q = qLow; q <= qHigh; ++q)
    while (rows_[size_t(q)]) {
      const int p0 = __builtin_ctz(rows_[size_t(q)]);
      const uint64_t key = cell_[size_t(q * 16 + p0)];
      int w = 1;
      while (p0 + w < 16 && (rows_[size_t(q)] >> (p0 + w) & 1) && cell_[size_t(q * 16 + p0 + w)] == key) ++w;
      const uint16_t run = uint16_t(((1u << w) - 1) << p0);
      int h = 1;
      for (; q + h <= qHigh; ++h) {
        // Walls stop at the 16-block sections, which are drawn or skipped
        // one by one (SectionVisibility).
        if (qIsY && (q + h) % 16 == 0) break;
        if ((rows_[size_t(q + h)] & run) != run) break;
        bool same = true;
        for (int p = p0; p < p0 + w && same; ++p) same = cell_[size_t((q + h) * 16 + p)] == key;
        if (!same) break;
      }
      for (int r = q; r < q + h; ++r) rows_[size_t(r)] = uint16_t(rows_[size_t(r)] & ~run);
      emit(p0, q, w, h, key, &cellLight_[size_t(q * 16 + p0)], 16);
    }
}
