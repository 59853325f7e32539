#pragma once
// The drawing form of a chunk mesh: the mesh builder's quads (one per block
// face, as the rest of the game sees them) merged into larger quads where
// neighbouring faces of one plane and direction share their atlas tile, tint
// and all four corner light values. The shader repeats the tile once per block
// and rebuilds each block's own light interpolation from the four corner
// values, so a merged quad draws the faces it replaces as they were.
//
// Vertices are 12 bytes: the packed word (x 0-6, z 7-13, y 14-22 in region
// units, face direction 23-25 as +x -x +y -y +z -z, atlas tile 26-31 as row * 8
// + column), the light word (corner levels bl, tl, tr, br in 4 bits each from
// bit 0; bit 16 on the tiles of blocks that give light) and the tint (r, g,
// b, 255).
// Positions come out chunk-local (x, z 0-16); ChunkBatches adds the chunk's
// place in its region.
//
// Frame thread. One merger serves every build; its scratch is allocated once.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/gfx/vertex_layout.h"
#include "engine/math/rgba32.h"

class ChunkMeshBuilder;

struct ChunkDrawVertex {
  uint32_t packed;
  uint32_t light;
  engine::Rgba32 tint;
};
static_assert(sizeof(ChunkDrawVertex) == 12);

class ChunkQuadMerger {
 public:
  static constexpr int kAtlasTiles = 64;
  static constexpr uint32_t kGlowBit = 1u << 16;
  // Per atlas tile: whether it has see-through texels (drawn in the
  // see-through pass) and whether the block showing it gives light.
  struct TileFlags {
    std::array<bool, kAtlasTiles> seeThrough{};
    std::array<bool, kAtlasTiles> emissive{};
  };

  // The vertex layout of ChunkDrawVertex for the "chunk" material.
  static const engine::VertexLayout& Layout();

  // Reads the quads in `built` (four vertices each, as the mesh builder makes
  // them) and appends their drawing form to `opaque` and `seeThrough` (by the
  // tile's flag), each sorted by face direction (+x -x +y -y +z -z); `merge`
  // false keeps one quad per face. Quads off the grid or off the atlas are
  // skipped (the mesh builder makes none).
  void Merge(const ChunkMeshBuilder& built, const TileFlags& tiles, bool merge, std::vector<ChunkDrawVertex>& opaque,
             std::vector<ChunkDrawVertex>& seeThrough);
  size_t memoryBytes() const;

 private:
  struct FaceKey {
    int dir, layer, p, q;
  };
  void EmitBucket(int dir, int first, int count, const ChunkMeshBuilder& built, const TileFlags& tiles, bool merge,
                  std::vector<ChunkDrawVertex>& opaque, std::vector<ChunkDrawVertex>& seeThrough);

  static constexpr int kLayers = 257;  // face planes along an axis: 0-256
  std::vector<FaceKey> faces_;         // per quad of the input
  std::vector<uint64_t> keys_;         // per quad: tile | lights << 6 | tint << 22
  std::vector<int32_t> order_;         // quads grouped by direction and plane
  std::vector<int32_t> bucketStart_;   // 6 * kLayers + 1
  std::vector<int32_t> cursor_;        // fill position per bucket
  // One plane's faces: the key of each cell (q * 16 + p) and a bit per p of
  // each q row. Rows are cleared as they are used, so they start empty.
  std::vector<uint64_t> cell_;
  std::array<uint16_t, 256> rows_{};
};
