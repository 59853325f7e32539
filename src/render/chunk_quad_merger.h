#pragma once
// The drawing form of a chunk mesh: the mesh builder's quads (one per block
// face, as the rest of the game sees them) merged into larger quads where
// neighbouring faces of one plane and direction share their atlas tile and
// tint; walls stop at every 16th block up (the sections a view draws or
// skips). Light does not split quads: every face keeps its four corner light
// levels in a face-light texel of its own, and the shader, which repeats the
// tile once per block, reads its block's texel and interpolates the four
// levels exactly as the face's own two triangles would. Smooth light varies
// from block to block almost everywhere, so merging by light would leave most
// faces alone.
//
// A quad is one 12-byte record (the GPU keeps it in a record texture): the
// packed word (x 0-6, z 7-13, y 14-22 of its bottom-left corner in region
// units, face direction 23-25 as +x -x +y -y +z -z, atlas tile 26-31 as row * 8
// + column), the light word (bits 0-22 the index of the quad's first face-light
// texel, bit 23 on the tiles of blocks that give light, bits 24-27 free for the
// caller, bits 28-31 the quad's width in blocks - 1) and the tint (r, g, b, and
// the quad's height in blocks - 1). Width runs along the face's tile s axis,
// height along t (bottom-left, top-left, top-right and bottom-right are the
// corners in the tile's orientation, where each direction's s and t axes run as
// CornerOffset says); a quad's texels are its faces row by row from the
// bottom-left (t rows of s). A texel holds the levels of the face's
// bottom-left, top-left, top-right and bottom-right corners in r, g, b, a.
// Positions come out chunk-local (x, z 0-16), texel indices list-local;
// ChunkBatches adds the chunk's place in its region and in the region's texels.
//
// Frame thread. One merger serves every build; its scratch is allocated once.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/gfx/vertex_layout.h"
#include "engine/math/rgba32.h"

class ChunkMeshBuilder;

struct ChunkDrawQuad {
  uint32_t packed;
  uint32_t light;
  engine::Rgba32 tint;
};
static_assert(sizeof(ChunkDrawQuad) == 12);

// What one chunk draws: opaque and see-through quads, each list with its face
// light texels (r, g, b, a from the low byte up).
struct ChunkDrawForm {
  std::vector<ChunkDrawQuad> opaque, seeThrough;
  std::vector<uint32_t> opaqueLight, seeThroughLight;
  void Clear() {
    opaque.clear();
    seeThrough.clear();
    opaqueLight.clear();
    seeThroughLight.clear();
  }
  bool empty() const { return opaque.empty() && seeThrough.empty(); }
  size_t memoryBytes() const {
    return (opaque.capacity() + seeThrough.capacity()) * sizeof(ChunkDrawQuad) +
           (opaqueLight.capacity() + seeThroughLight.capacity()) * sizeof(uint32_t);
  }
};

class ChunkQuadMerger {
 public:
  static constexpr int kAtlasTiles = 64;
  static constexpr uint32_t kTexelMask = (1u << 23) - 1;
  static constexpr uint32_t kGlowBit = 1u << 23;
  static constexpr int kWidthShift = 28;
  // Per atlas tile: whether it has see-through texels (drawn in the
  // see-through pass) and whether the block showing it gives light.
  struct TileFlags {
    std::array<bool, kAtlasTiles> seeThrough{};
    std::array<bool, kAtlasTiles> emissive{};
  };

  // The record layout of ChunkDrawQuad for the "chunk" material (its size;
  // the shader reads the fields from the record texture).
  static const engine::VertexLayout& Layout();

  // Reads the quads in `built` (four vertices each, as the mesh builder makes
  // them) and appends their drawing form to `out` (opaque or see-through by
  // the tile's flag), each list sorted by face direction (+x -x +y -y +z -z);
  // `merge` false keeps one quad per face. Quads off the grid or off the atlas
  // are skipped (the mesh builder makes none).
  void Merge(const ChunkMeshBuilder& built, const TileFlags& tiles, bool merge, ChunkDrawForm& out);
  // Where corner k (0-3: bottom-left, top-left, top-right, bottom-right) of a
  // w x h quad of direction `dir` lies from its bottom-left corner, in blocks
  // along x, y, z (chunk.vert places the corners the same way).
  static void CornerOffset(int dir, int k, int w, int h, int out[3]);
  // The quad's width and height in blocks, from its record.
  static int QuadWidth(const ChunkDrawQuad& v) { return int(v.light >> kWidthShift) + 1; }
  static int QuadHeight(const ChunkDrawQuad& v) { return int(v.tint.a) + 1; }
  size_t memoryBytes() const;

 private:
  struct FaceKey {
    int dir, layer, p, q;
  };
  void EmitBucket(int dir, int first, int count, const ChunkMeshBuilder& built, const TileFlags& tiles, bool merge,
                  ChunkDrawForm& out);

  static constexpr int kLayers = 257;  // face planes along an axis: 0-256
  std::vector<FaceKey> faces_;         // per quad of the input
  std::vector<uint64_t> keys_;         // per quad: tile | tint << 6
  std::vector<uint32_t> lights_;       // per quad: its texel
  std::vector<int32_t> order_;         // quads grouped by direction and plane
  std::vector<int32_t> bucketStart_;   // 6 * kLayers + 1
  std::vector<int32_t> cursor_;        // fill position per bucket
  // One plane's faces: the key and texel of each cell (q * 16 + p) and a bit
  // per p of each q row. Rows are cleared as they are used, so they start empty.
  std::vector<uint64_t> cell_;
  std::vector<uint32_t> cellLight_;
  std::array<uint16_t, 256> rows_{};
};
