#pragma once
// Builds the mesh data of one chunk from its 3 x 3 neighbourhood: the light
// field, then one quad per block face that borders a see-through block, with
// atlas tile corners, normals and colours (the block's tint in r, g, b and the
// smoothed light level 0-15 in alpha).
//
// Frame thread. The five buffers and the light grid are kept between builds so
// their memory is allocated once; Build appends to the buffers and the owner
// empties them after handing them on. One builder serves every chunk of a
// chunk manager (only one build runs at a time), so the scratch exists once.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/rgba32.h"
#include "engine/math/vec.h"
#include "render/chunk_neighborhood.h"

class LightGrid;
class TextureMapper;
struct Face;
struct TextureMap;

class ChunkMeshBuilder {
 public:
  enum class LightMode { Fast, Straightforward };

  // Appends the quads of views[1][1] to the buffers. Every view must be set.
  // Throws std::out_of_range for a non-air block type without a texture map
  // (the buffers then hold part of the chunk; the owner clears them).
  void Build(const ChunkNeighborhood& chunks, const TextureMapper& textures, LightMode mode = LightMode::Fast);
  // Empties the buffers, keeping their capacity.
  void Clear();
  // Bytes of scratch held (buffer capacities and the light grid).
  size_t memoryBytes() const;
  ChunkMeshBuilder();
  ~ChunkMeshBuilder();
  ChunkMeshBuilder(ChunkMeshBuilder&&) noexcept;

  void AddFace(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d, engine::Vec3 normal);
  void AddTextureFace(const Face& face);
  void AddColors(const TextureMap& textureMap, uint8_t lBL, uint8_t lTL, uint8_t lTR, uint8_t lBR);

  std::vector<engine::Vec3> vertices;
  std::vector<int32_t> triangles;
  std::vector<engine::Vec3> normals;
  std::vector<engine::Vec2> uvs;
  std::vector<engine::Rgba32> colors;

 private:
  // The highest y holding a non-air block in a chunk's blocks, -1 for none.
  static int HighestNonAirLayer(const uint8_t* blocks);
  void AddFaces(const ChunkNeighborhood& chunks, const LightGrid& light, const TextureMapper& textures);
  // AddFaces' first pass, in memory order: which blocks up to `topY` have a
  // see-through neighbour, as bit x of exposed[z][y]. Every non-air type must
  // have a texture map, exposed or not, so unknown bytes are caught here too
  // (std::out_of_range "No texture map for block type N").
  static void MarkExposed(const ChunkNeighborhood& chunks, const TextureMapper& textures, int topY,
                          uint16_t (&exposed)[16][256]);

  std::unique_ptr<LightGrid> light_;  // made by the first build
};
