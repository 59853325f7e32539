#include "render/chunk_mesh_builder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "render/light_grid.h"
#include "render/texture_mapper.h"
#include "world/block_types.h"
#include "world/chunk_geometry.h"

namespace {

constexpr uint8_t kAir = BlockTypes::AIR;
constexpr int kGridOffset = 16;  // the chunk's own cells start at grid X, Z = 16

// One row of the face table. Axes: 0 = x, 1 = y, 2 = z.
struct FaceSpec {
  engine::Vec3 normal;  // also the step towards the neighbour and the light layer
  int corner[4][3];     // a (bl), b (tl), c (tr), d (br) as offsets from the block's minimum
  int u, w;             // the two axes of the light layer
  const Face TextureMap::*face;
};

// In emission order: right, left, top, bottom, front, back.
const FaceSpec kFaces[6] = {
    {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, 1, 2, &TextureMap::right},
    {{-1, 0, 0}, {{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}, 1, 2, &TextureMap::left},
    {{0, 1, 0}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, 0, 2, &TextureMap::top},
    {{0, -1, 0}, {{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, 0, 2, &TextureMap::bottom},
    {{0, 0, 1}, {{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}}, 0, 1, &TextureMap::front},
    {{0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, 0, 1, &TextureMap::back},
};

}  // namespace

ChunkMeshBuilder::ChunkMeshBuilder() = default;
ChunkMeshBuilder::~ChunkMeshBuilder() = default;
ChunkMeshBuilder::ChunkMeshBuilder(ChunkMeshBuilder&&) noexcept = default;

void ChunkMeshBuilder::Build(const ChunkNeighborhood& chunks, const TextureMapper& textures, LightMode mode) {
  if (!light_) light_ = std::make_unique<LightGrid>();
  LightGrid& light = *light_;
  light.Use(chunks);
  if (mode == LightMode::Fast) light.ComputeFast();
  else light.ComputeStraightforward();
  AddFaces(chunks, light, textures);
}

size_t ChunkMeshBuilder::memoryBytes() const {
  return vertices.capacity() * sizeof(engine::Vec3) + triangles.capacity() * sizeof(int32_t) +
         normals.capacity() * sizeof(engine::Vec3) + uvs.capacity() * sizeof(engine::Vec2) +
         colors.capacity() * sizeof(engine::Rgba32) + (light_ ? light_->memoryBytes() : 0);
}

void ChunkMeshBuilder::Clear() {
  vertices.clear();
  triangles.clear();
  colors.clear();
  uvs.clear();
  normals.clear();
}

void ChunkMeshBuilder::AddFace(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d, engine::Vec3 normal) {
  int32_t n = int32_t(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  vertices.push_back(d);
  for (int i = 0; i < 4; ++i) normals.push_back(normal);
  for (int32_t i : {n, n + 1, n + 2, n + 2, n + 3, n}) triangles.push_back(i);
}

void ChunkMeshBuilder::AddTextureFace(const Face& face) {
  uvs.push_back(face.bl);
  uvs.push_back(face.tl);
  uvs.push_back(face.tr);
  uvs.push_back(face.br);
}

void ChunkMeshBuilder::AddColors(const TextureMap& textureMap, uint8_t lBL, uint8_t lTL, uint8_t lTR, uint8_t lBR) {
  engine::Rgba32 c = textureMap.defaultColor;
  for (uint8_t l : {lBL, lTL, lTR, lBR}) {
    c.a = l;
    colors.push_back(c);
  }
}

int ChunkMeshBuilder::HighestNonAirLayer(const uint8_t* blocks) {
  // Layers are 16 runs of 16 bytes (one per x); all-air runs are all ones.
  for (int y = 255; y >= 0; --y)
    for (int x = 0; x < 16; ++x) {
      uint64_t run[2];
      std::memcpy(run, blocks + chunk::CellIndex(x, y, 0), sizeof run);
      if ((run[0] & run[1]) != ~uint64_t(0)) return y;
    }
  return -1;
}

void ChunkMeshBuilder::MarkExposed(const ChunkNeighborhood& chunks, const TextureMapper& textures, int topY,
                                   uint16_t (&exposed)[16][256]) {
  constexpr int kX = 16 * 256, kY = 16;  // strides of a chunk's blocks
  const uint8_t* own = chunks.views[1][1].blocks;
  const uint8_t* right = chunks.views[2][1].blocks;
  const uint8_t* left = chunks.views[0][1].blocks;
  const uint8_t* front = chunks.views[1][2].blocks;
  const uint8_t* back = chunks.views[1][0].blocks;
  static const uint8_t kAirRow[16] = {kAir, kAir, kAir, kAir, kAir, kAir, kAir, kAir,
                                      kAir, kAir, kAir, kAir, kAir, kAir, kAir, kAir};
  for (int z = 0; z < 16; ++z) std::memset(exposed[z], 0, sizeof(uint16_t) * size_t(topY + 1));
  // Types with a texture map (and air) as a 256-bit set, kept in registers.
  uint64_t known[4] = {0, 0, 0, 0};
  for (int t = 0; t < 256; ++t)
    if (t == kAir || textures.Find(uint8_t(t))) known[t >> 6] |= uint64_t(1) << (t & 63);
  uint64_t missing = 0;
  for (int x = 0; x < 16; ++x) {
    const uint8_t* plane = own + x * kX;
    const uint8_t* planeRight = x < 15 ? own + (x + 1) * kX : right;
    const uint8_t* planeLeft = x > 0 ? own + (x - 1) * kX : left + 15 * kX;
    for (int y = 0; y <= topY; ++y) {
      const uint8_t* row = plane + y * kY;
      const uint8_t* up = y < 255 ? row + kY : kAirRow;
      const uint8_t* down = y > 0 ? row - kY : kAirRow;
      const uint8_t* r = planeRight + y * kY;
      const uint8_t* l = planeLeft + y * kY;
      // The row with its z neighbours across the front and back borders.
      uint8_t padded[18];
      padded[0] = back[x * kX + y * kY + 15];
      std::memcpy(padded + 1, row, 16);
      padded[17] = front[x * kX + y * kY];
      uint8_t open[16];
      for (int z = 0; z < 16; ++z)
        open[z] = uint8_t((row[z] != kAir) & ((up[z] | down[z] | r[z] | l[z] | padded[z] | padded[z + 2]) >> 7));
      for (int z = 0; z < 16; ++z) {
        const uint8_t b = row[z];
        missing |= ~(known[b >> 6] >> (b & 63)) & 1;
        exposed[z][y] = uint16_t(exposed[z][y] | (open[z] << x));
      }
    }
  }
  if (missing)
    for (int i = 0; i < chunk::CellIndex(15, topY, 15) + 1; ++i)
      if (own[i] != kAir && !textures.Find(own[i]))
        throw std::out_of_range("No texture map for block type " + std::to_string(int(own[i])));
}

void ChunkMeshBuilder::AddFaces(const ChunkNeighborhood& chunks, const LightGrid& light, const TextureMapper& textures) {
  constexpr int kX = 16 * 256, kY = 16, kZ = 1;  // strides of a chunk's blocks
  constexpr int gX = LightGrid::kSide * LightGrid::kHeight, gZ = LightGrid::kHeight;  // strides of the grid
  const uint8_t* own = chunks.views[1][1].blocks;
  const uint8_t* right = chunks.views[2][1].blocks;
  const uint8_t* left = chunks.views[0][1].blocks;
  const uint8_t* front = chunks.views[1][2].blocks;
  const uint8_t* back = chunks.views[1][0].blocks;
  const uint8_t* grid = light.data();
  // Nothing above the highest block can have a face.
  const int topY = HighestNonAirLayer(own);
  if (topY < 0) return;

  uint16_t exposed[16][256];
  MarkExposed(chunks, textures, topY, exposed);

  // Then the faces in their order: z, then y, then x.
  for (int z = 0; z < 16; ++z)
    for (int y = 0; y <= topY; ++y)
      for (unsigned bits = exposed[z][y]; bits != 0; bits &= bits - 1) {
        const int x = __builtin_ctz(bits);
        const int idx = chunk::CellIndex(x, y, z);
        const uint8_t b = own[idx];
        const TextureMap* map = textures.Find(b);
        // Neighbours across the chunk's sides come from the bordering chunks;
        // above the top and below the bottom is air.
        const uint8_t around[6] = {
            x < 15 ? own[idx + kX] : right[idx - 15 * kX], x > 0 ? own[idx - kX] : left[idx + 15 * kX],
            y < 255 ? own[idx + kY] : kAir,                 y > 0 ? own[idx - kY] : kAir,
            z < 15 ? own[idx + kZ] : front[idx - 15 * kZ],  z > 0 ? own[idx - kZ] : back[idx + 15 * kZ],
        };
        const int cell = LightGrid::Index(x + kGridOffset, y, z + kGridOffset);
        // In-plane steps along y stop at the bottom and top layers.
        const int yDown = y > 0 ? -1 : 0, yUp = y < 255 ? 1 : 0;
        for (int f = 0; f < 6; ++f) {
          if (around[f] < 128) continue;  // not see-through
          const FaceSpec& spec = kFaces[f];
          int layer = cell;
          int uStep[3], wStep[3];
          switch (f) {
            case 0: case 1:  // right, left: layer X +- 1, plane (y, Z)
              layer += f == 0 ? gX : -gX;
              uStep[0] = yDown, uStep[1] = 0, uStep[2] = yUp;
              wStep[0] = -gZ, wStep[1] = 0, wStep[2] = gZ;
              break;
            case 2: case 3:  // top, bottom: layer y +- 1 (clamped), plane (X, Z)
              layer += f == 2 ? yUp : yDown;
              uStep[0] = -gX, uStep[1] = 0, uStep[2] = gX;
              wStep[0] = -gZ, wStep[1] = 0, wStep[2] = gZ;
              break;
            default:  // front, back: layer Z +- 1, plane (X, y)
              layer += f == 4 ? gZ : -gZ;
              uStep[0] = -gX, uStep[1] = 0, uStep[2] = gX;
              wStep[0] = yDown, wStep[1] = 0, wStep[2] = yUp;
              break;
          }
          // The 3 x 3 cells of the light layer around the face; each corner
          // sums the 2 x 2 of them that touch it.
          int v[3][3];
          for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) v[i][k] = grid[layer + uStep[i] + wStep[k]];
          engine::Vec3 p[4];
          uint8_t l[4];
          for (int q = 0; q < 4; ++q) {
            const int* o = spec.corner[q];
            p[q] = engine::Vec3(float(x + o[0]), float(y + o[1]), float(z + o[2]));
            const int ou = o[spec.u], ow = o[spec.w];
            l[q] = uint8_t((v[ou][ow] + v[ou + 1][ow] + v[ou][ow + 1] + v[ou + 1][ow + 1]) / 4);
          }
          AddFace(p[0], p[1], p[2], p[3], spec.normal);
          AddTextureFace((*map).*(spec.face));
          AddColors(*map, l[0], l[1], l[2], l[3]);
        }
      }
}
