#include "render/chunk_mesh_builder.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "render/light_grid.h"
#include "render/texture_mapper.h"

namespace {

constexpr uint8_t kAir = 255;
constexpr int kGridOffset = 16;  // the chunk's own cells start at grid X, Z = 16

// One row of the face table. Axes: 0 = x, 1 = y, 2 = z.
struct FaceSpec {
  int step[3];          // towards the neighbour and the light layer
  engine::Vec3 normal;
  int corner[4][3];     // a (bl), b (tl), c (tr), d (br) as offsets from the block's minimum
  int u, w;             // the two axes of the light layer
  const Face TextureMap::*face;
};

// In emission order: right, left, top, bottom, front, back.
const FaceSpec kFaces[6] = {
    {{1, 0, 0}, {1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, 1, 2, &TextureMap::right},
    {{-1, 0, 0}, {-1, 0, 0}, {{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}, 1, 2, &TextureMap::left},
    {{0, 1, 0}, {0, 1, 0}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, 0, 2, &TextureMap::top},
    {{0, -1, 0}, {0, -1, 0}, {{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, 0, 2, &TextureMap::bottom},
    {{0, 0, 1}, {0, 0, 1}, {{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}}, 0, 1, &TextureMap::front},
    {{0, 0, -1}, {0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, 0, 1, &TextureMap::back},
};

inline int ClampY(int y) { return y < 0 ? 0 : (y > 255 ? 255 : y); }

}  // namespace

void ChunkMeshBuilder::Build(const ChunkNeighborhood& chunks, const TextureMapper& textures, LightMode mode) {
  LightGrid light(chunks);
  if (mode == LightMode::Fast) light.ComputeFast();
  else light.ComputeStraightforward();
  AddFaces(chunks, light, textures);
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

void ChunkMeshBuilder::AddFaces(const ChunkNeighborhood& chunks, const LightGrid& light, const TextureMapper& textures) {
  const uint8_t* own = chunks.views[1][1].blocks;
  const uint8_t* grid = light.data();
  for (int z = 0; z < 16; ++z)
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 16; ++x) {
        const uint8_t b = own[ChunkNeighborhood::LocalIndex(x, y, z)];
        if (b == kAir) continue;
        const int X = x + kGridOffset, Z = z + kGridOffset;
        // Neighbours across the chunk's sides come from the bordering chunks
        // through the grid; above the top and below the bottom is air.
        uint8_t around[6] = {
            chunks.GetBlockFromMap(X + 1, y, Z),
            chunks.GetBlockFromMap(X - 1, y, Z),
            y < 255 ? chunks.GetBlockFromMap(X, y + 1, Z) : kAir,
            y > 0 ? chunks.GetBlockFromMap(X, y - 1, Z) : kAir,
            chunks.GetBlockFromMap(X, y, Z + 1),
            chunks.GetBlockFromMap(X, y, Z - 1),
        };
        const TextureMap* map = textures.Find(b);
        if (!map) throw std::out_of_range("No texture map for block type " + std::to_string(int(b)));
        for (int f = 0; f < 6; ++f) {
          if (around[f] < 128) continue;  // not see-through
          const FaceSpec& spec = kFaces[f];
          // The 3 x 3 cells of the light layer around the face; corner sums
          // take the 2 x 2 of them that touch each corner.
          uint8_t v[3][3];
          for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) {
              int c[3] = {X + spec.step[0], y + spec.step[1], Z + spec.step[2]};
              c[spec.u] += i - 1;
              c[spec.w] += k - 1;
              v[i][k] = grid[LightGrid::Index(c[0], ClampY(c[1]), c[2])];
            }
          engine::Vec3 p[4];
          uint8_t l[4];
          for (int q = 0; q < 4; ++q) {
            const int* o = spec.corner[q];
            p[q] = engine::Vec3(float(x + o[0]), float(y + o[1]), float(z + o[2]));
            int ou = o[spec.u], ow = o[spec.w];
            l[q] = uint8_t((v[ou][ow] + v[ou + 1][ow] + v[ou][ow + 1] + v[ou + 1][ow + 1]) / 4);
          }
          AddFace(p[0], p[1], p[2], p[3], spec.normal);
          AddTextureFace((*map).*(spec.face));
          AddColors(*map, l[0], l[1], l[2], l[3]);
        }
      }
}
