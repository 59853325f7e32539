#pragma once
// How chunk meshes go to the GPU. A chunk mesh's vertices lie on whole
// positions within 0-31 x 0-511 x 0-31 with tile corners 0-15 and axis-aligned
// normals, so each packs into 8 bytes: one 32-bit word of position, face
// direction and tile corner (bits: x 0-4, z 5-9, y 10-18, direction 19-21,
// u 22-25, v 26-29; block.vert unpacks it) and the colour (rgb tint, alpha
// the light level 0-15). Triangles are grouped by face direction, so a whole
// direction is skipped when the camera is behind every face of it, and apart
// from that by whether their atlas tile has see-through texels: opaque tiles
// use a material without discard, which keeps early depth testing on. A mesh
// off that grid goes up with float positions, colours, uvs and normals in one
// see-through, two-sided group. Any thread (plain data in and out).
#include <array>
#include <cstdint>

#include "engine/gfx/mesh.h"

namespace engine {
class Texture;
}

class ChunkVertexLayout {
 public:
  // The block atlas: 8 x 8 tiles, tile index row * 8 + column, row 0 at the top.
  static constexpr int kAtlasColumns = 8;
  static constexpr int kAtlasTiles = kAtlasColumns * kAtlasColumns;
  using SeeThroughTiles = std::array<bool, kAtlasTiles>;
  static constexpr int kPackedVertexBytes = 8;
  static constexpr int kFloatVertexBytes = 36;

  // The materials the groups name (defined by BlockMaterials).
  static constexpr const char* kOpaqueMaterial = "block";
  static constexpr const char* kSeeThroughMaterial = "block_cutout";
  static constexpr const char* kFloatMaterial = "block_float";

  // The tiles of `atlas` with any texel below half alpha; all false for an
  // atlas smaller than 8 x 8.
  static SeeThroughTiles FindSeeThroughTiles(const engine::Texture& atlas);

  // The draw data of `mesh` (positions, triangles, tile-unit uvs, normals,
  // colours as the chunk mesh builder makes them). `seeThrough` null counts
  // every tile as see-through (correct, only slower to draw).
  static engine::Mesh::PackedDraw Pack(const engine::Mesh& mesh, const SeeThroughTiles* seeThrough);
};
