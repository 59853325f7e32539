#include "render/chunk_quad_merger.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>

#include "render/chunk_mesh_builder.h"
#include "render/face.h"
#include "render/synthetic_chunks.h"
#include "render/texture_map.h"
#include "render/texture_mapper.h"
#include "world/block_types.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// A face cell of the merged picture: direction, plane and in-plane cell.
using Cell = std::tuple<int, int, int, int>;
// What must be equal for two faces to merge (tile, tint), and what each face
// keeps for itself (its four corner lights as a texel).
struct Key {
  int tile;
  uint32_t tint;
  uint32_t lights;
};

// The axes the merger uses: the direction's own, then p and q.
constexpr int kAxis[6] = {0, 0, 1, 1, 2, 2};
constexpr int kAxisP[6] = {2, 2, 0, 0, 0, 0};
constexpr int kAxisQ[6] = {1, 1, 2, 2, 1, 1};

int Direction(Vec3 n) {
  for (int d = 0; d < 6; ++d)
    if (n[kAxis[d]] == (d % 2 == 0 ? 1.0f : -1.0f)) return d;
  return -1;
}

// Every face the mesh builder made, by cell, with its key.
std::map<Cell, Key> FacesOf(const ChunkMeshBuilder& b) {
  std::map<Cell, Key> faces;
  for (size_t q = 0; q < b.vertices.size() / 4; ++q) {
    const Vec3* v = &b.vertices[4 * q];
    const int d = Direction(b.normals[4 * q]);
    Vec3 lo = glm::min(glm::min(v[0], v[1]), glm::min(v[2], v[3]));
    const engine::Rgba32* c = &b.colors[4 * q];
    uint32_t lights = uint32_t(c[0].a) | uint32_t(c[1].a) << 8 | uint32_t(c[2].a) << 16 | uint32_t(c[3].a) << 24;
    int tile = int(b.uvs[4 * q].y - 1) * 8 + int(b.uvs[4 * q].x);
    Cell cell{d, int(v[0][kAxis[d]]), int(lo[kAxisP[d]]), int(lo[kAxisQ[d]])};
    EXPECT_TRUE(faces.emplace(cell, Key{tile, uint32_t(c[0].r) | uint32_t(c[0].g) << 8 | uint32_t(c[0].b) << 16, lights}).second);
  }
  return faces;
}

// The tile's coordinates on a face of direction d at position p (the shader's
// s, t): one unit per block, from the tile's bottom-left corner.
Vec2 TileCoordinates(int d, Vec3 p) {
  switch (d) {
    case 0: return {p.z, p.y};
    case 1: return {-p.z, p.y};
    case 2: return {p.x, p.z};
    case 3: return {p.x, -p.z};
    case 4: return {-p.x, p.y};
    default: return {p.x, p.y};
  }
}

// Spreads every merged quad back over the cells it covers, reading each
// face's light as the shader does (its block's texel in the quad's run) and
// checking that each covered face has the quad's tile and tint and its own
// lights and is covered once; returns the quad count.
size_t CheckCover(const std::vector<ChunkDrawVertex>& quads, const std::vector<uint32_t>& texels,
                  std::map<Cell, Key> faces) {
  for (size_t q = 0; q < quads.size() / 4; ++q) {
    const ChunkDrawVertex* v = &quads[4 * q];
    const int d = int((v[0].packed >> 23) & 7), tile = int(v[0].packed >> 26);
    const int w = ChunkQuadMerger::QuadWidth(v[0]), h = ChunkQuadMerger::QuadHeight(v[0]);
    const uint32_t first = v[0].light & ChunkQuadMerger::kTexelMask;
    int lo[3] = {999, 999, 999}, hi[3] = {-1, -1, -1};
    Vec3 corner[4];
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(v[k].light, v[0].light);
      EXPECT_EQ(v[k].tint.a, v[0].tint.a);
      int c[3] = {int(v[k].packed & 127), int((v[k].packed >> 14) & 511), int((v[k].packed >> 7) & 127)};
      corner[k] = Vec3(float(c[0]), float(c[1]), float(c[2]));
      for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], c[a]), hi[a] = std::max(hi[a], c[a]);
    }
    EXPECT_EQ(lo[kAxis[d]], hi[kAxis[d]]) << "a quad lies in one plane";
    // The vertices are the corners bottom-left, top-left, top-right,
    // bottom-right on the tile's axes, w by h blocks apart.
    const Vec2 origin = TileCoordinates(d, corner[0]);
    const Vec2 expected[4] = {origin, origin + Vec2(0, h), origin + Vec2(w, h), origin + Vec2(w, 0)};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(TileCoordinates(d, corner[k]), expected[k]) << "corner " << k << " of quad " << q;
    const uint32_t tint = uint32_t(v[0].tint.r) | uint32_t(v[0].tint.g) << 8 | uint32_t(v[0].tint.b) << 16;
    for (int p = lo[kAxisP[d]]; p < hi[kAxisP[d]]; ++p)
      for (int qq = lo[kAxisQ[d]]; qq < hi[kAxisQ[d]]; ++qq) {
        auto it = faces.find(Cell{d, lo[kAxis[d]], p, qq});
        if (it == faces.end()) {
          ADD_FAILURE() << "quad " << q << " covers a cell with no face (or one covered twice) at " << d << " " << p << " " << qq;
          continue;
        }
        EXPECT_EQ(it->second.tile, tile) << "merged across a different tile at " << d << " " << p << " " << qq;
        EXPECT_EQ(it->second.tint, tint) << "merged across a different tint at " << d << " " << p << " " << qq;
        Vec3 centre(0.0f);
        centre[kAxis[d]] = float(lo[kAxis[d]]);
        centre[kAxisP[d]] = float(p) + 0.5f;
        centre[kAxisQ[d]] = float(qq) + 0.5f;
        const Vec2 cell = glm::floor(TileCoordinates(d, centre)) - origin;
        const size_t texel = first + size_t(cell.y) * size_t(w) + size_t(cell.x);
        EXPECT_GE(cell.x, 0);
        EXPECT_GE(cell.y, 0);
        if (texel < texels.size()) EXPECT_EQ(texels[texel], it->second.lights) << "the face's own light at " << d << " " << p << " " << qq;
        else ADD_FAILURE() << "texel " << texel << " past the list's " << texels.size();
        faces.erase(it);
      }
  }
  EXPECT_TRUE(faces.empty()) << faces.size() << " faces not drawn";
  return quads.size() / 4;
}

// A 16 x 16 floor of top faces whose tile, corner lights and tint come from `pick`.
struct FloorCase {
  const char* name;
  std::function<void(int x, int z, int& tile, uint8_t light[4], engine::Rgba32& tint)> pick;
  size_t mergedQuads;
};

// Light does not split quads: each face keeps its own corner lights in its texel.
TEST(ChunkQuadMergerTest, FacesMergeOnlyWithTheSameTileAndTintAndKeepTheirOwnLight) {
  const FloorCase cases[] = {
      {"uniform", [](int, int, int&, uint8_t*, engine::Rgba32&) {}, 1},
      {"tile checkerboard", [](int x, int z, int& tile, uint8_t*, engine::Rgba32&) { tile = (x + z) % 2 ? 1 : 2; }, 256},
      {"light checkerboard", [](int x, int z, int&, uint8_t* l, engine::Rgba32&) { l[2] = (x + z) % 2 ? 15 : 14; }, 1},
      {"light and tile checkerboards", [](int x, int z, int& tile, uint8_t* l, engine::Rgba32&) {
         tile = x % 2 ? 1 : 2;
         l[0] = uint8_t((x * 7 + z * 3) % 16), l[3] = uint8_t(z % 16);
       }, 16},
      {"tint checkerboard", [](int x, int z, int&, uint8_t*, engine::Rgba32& t) { t.g = (x + z) % 2 ? 255 : 200; }, 256},
      {"corner pattern repeated", [](int, int, int&, uint8_t* l, engine::Rgba32&) { l[0] = 3, l[1] = 9, l[2] = 15, l[3] = 0; }, 1},
      {"tile stripes along x", [](int, int z, int& tile, uint8_t*, engine::Rgba32&) { tile = z % 2 ? 1 : 2; }, 16},
      {"light rings", [](int x, int z, int&, uint8_t* l, engine::Rgba32&) { l[1] = uint8_t(std::max(std::abs(x - 8), std::abs(z - 8))); }, 1},
  };
  for (const FloorCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChunkMeshBuilder b;
    for (int z = 0; z < 16; ++z)
      for (int x = 0; x < 16; ++x) {
        int tile = 1;
        uint8_t l[4] = {15, 15, 15, 15};
        engine::Rgba32 tint{255, 255, 255, 255};
        c.pick(x, z, tile, l, tint);
        b.AddFace({float(x), 11, float(z)}, {float(x), 11, float(z + 1)}, {float(x + 1), 11, float(z + 1)},
                  {float(x + 1), 11, float(z)}, {0, 1, 0});
        b.AddTextureFace(Face(Vec2(float(tile % 8), float(tile / 8))));
        TextureMap map(Face(Vec2(0, 0)), Face(Vec2(0, 0)), Face(Vec2(0, 0)), Face(Vec2(0, 0)), Face(Vec2(0, 0)),
                       Face(Vec2(0, 0)), 1, 1, 1, 1);
        map.defaultColor = tint;
        b.AddColors(map, l[0], l[1], l[2], l[3]);
      }
    ChunkQuadMerger merger;
    ChunkDrawForm form;
    merger.Merge(b, ChunkQuadMerger::TileFlags{}, true, form);
    EXPECT_TRUE(form.seeThrough.empty());
    EXPECT_EQ(form.opaqueLight.size(), 256u) << "a texel a face";
    EXPECT_EQ(CheckCover(form.opaque, form.opaqueLight, FacesOf(b)), c.mergedQuads);
  }
}

// Real terrain (caves, trees across borders, glowstone pockets): every face
// the mesh builder made is drawn exactly once, by a quad of its tile and tint,
// with its own light; leaves go to the see-through list; far fewer quads go to
// the GPU.
TEST(ChunkQuadMergerTest, TerrainIsCoveredFaceForFace) {
  static TextureMapper textures;
  testing_support::SyntheticChunks chunks;
  chunks.GenerateTerrain(1234, {-1, -1}, {1, 1});
  ChunkMeshBuilder b;
  b.Build(chunks.Around({0, 0}), textures);
  ASSERT_GT(b.vertices.size(), 0u);
  ChunkQuadMerger::TileFlags tiles;
  tiles.seeThrough[4 * 8 + 3] = true;  // the oak leaves tile
  ChunkQuadMerger merger;
  ChunkDrawForm form;
  const auto faces = FacesOf(b);
  for (bool merge : {true, false}) {
    SCOPED_TRACE(merge ? "merged" : "one quad per face");
    form.Clear();
    merger.Merge(b, tiles, merge, form);
    // The see-through quads' faces, then the opaque ones' (each list reads its own texels).
    std::map<Cell, Key> clear, solid;
    for (const auto& [cell, key] : faces) (key.tile == 4 * 8 + 3 ? clear : solid).emplace(cell, key);
    size_t quads = CheckCover(form.opaque, form.opaqueLight, solid) + CheckCover(form.seeThrough, form.seeThroughLight, clear);
    EXPECT_FALSE(clear.empty());
    EXPECT_EQ(form.opaqueLight.size() + form.seeThroughLight.size(), faces.size()) << "a texel a face";
    if (merge) EXPECT_LT(quads * 2, faces.size()) << "merging leaves far fewer quads";
    else EXPECT_EQ(quads, faces.size());
  }
}

}  // namespace
