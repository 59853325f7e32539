#include "render/chunk_mesh_builder.h"

#include <gtest/gtest.h>

#include "render/light_grid.h"
#include "render/texture_mapper.h"
#include "render/synthetic_chunks.h"
#include "world/block_types.h"

namespace {

using engine::Vec3;
using Mode = ChunkMeshBuilder::LightMode;
using testing_support::SyntheticChunks;
constexpr uint8_t STONE = BlockTypes::STONE;

struct Built {
  ChunkMeshBuilder mesh;
  size_t quads() const { return mesh.vertices.size() / 4; }
  int CountNormal(Vec3 n) const {
    int count = 0;
    for (size_t q = 0; q < quads(); ++q) count += mesh.normals[4 * q] == n;
    return count;
  }
};

Built BuildChunk(SyntheticChunks& chunks, Mode mode = Mode::Fast) {
  static TextureMapper textures;
  Built b;
  b.mesh.Build(chunks.Around({0, 0}), textures, mode);
  return b;
}

void Fill(SyntheticChunks& chunks, int y0, int y1, uint8_t type) {
  for (int x = -16; x < 32; ++x)
    for (int z = -16; z < 32; ++z)
      for (int y = y0; y <= y1; ++y) chunks.Set(x, y, z, type);
}

TEST(ChunkMeshBuilderTest, LoneStoneGivesSixQuadsInFaceOrder) {
  SyntheticChunks chunks;
  chunks.Set(5, 100, 5, STONE);
  Built b = BuildChunk(chunks);
  ASSERT_EQ(b.mesh.vertices.size(), 24u);
  ASSERT_EQ(b.mesh.triangles.size(), 36u);
  ASSERT_EQ(b.mesh.uvs.size(), 24u);
  ASSERT_EQ(b.mesh.colors.size(), 24u);
  const Vec3 order[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int q = 0; q < 6; ++q)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(b.mesh.normals[4 * q + k], order[q]) << q;
  // The right face: bottom-left, top-left, top-right, bottom-right from outside.
  EXPECT_EQ(b.mesh.vertices[0], Vec3(6, 100, 5));
  EXPECT_EQ(b.mesh.vertices[1], Vec3(6, 101, 5));
  EXPECT_EQ(b.mesh.vertices[2], Vec3(6, 101, 6));
  EXPECT_EQ(b.mesh.vertices[3], Vec3(6, 100, 6));
  // The back face is the last one.
  EXPECT_EQ(b.mesh.vertices[20], Vec3(5, 100, 5));
  EXPECT_EQ(b.mesh.vertices[22], Vec3(6, 101, 5));
  const int32_t second[6] = {4, 5, 6, 6, 7, 4};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b.mesh.triangles[6 + i], second[i]);
  TextureMapper textures;
  const Face& stone = textures.Get(STONE).right;
  EXPECT_EQ(b.mesh.uvs[0], stone.bl);
  EXPECT_EQ(b.mesh.uvs[1], stone.tl);
  EXPECT_EQ(b.mesh.uvs[2], stone.tr);
  EXPECT_EQ(b.mesh.uvs[3], stone.br);
  // Open sky all round: every corner is fully lit, except below the block,
  // where the cell under it only gets light sideways (14); the tint is white.
  for (size_t i = 0; i < b.mesh.colors.size(); ++i) {
    uint8_t level = i / 4 == 3 ? 14 : 15;
    EXPECT_EQ(b.mesh.colors[i], (engine::Rgba32{255, 255, 255, level})) << i;
  }
}

struct QuadCase {
  const char* name;
  uint8_t first, second;
  size_t quads;
};

TEST(ChunkMeshBuilderTest, FacesBetweenNeighboursDependOnSeeThrough) {
  const QuadCase cases[] = {
      {"two stones", STONE, STONE, 10},
      {"two leaves", BlockTypes::LEAVES_OAK, BlockTypes::LEAVES_OAK, 12},
      {"stone beside leaves", STONE, BlockTypes::LEAVES_OAK, 11},
  };
  for (const QuadCase& c : cases) {
    SyntheticChunks chunks;
    chunks.Set(5, 100, 5, c.first);
    chunks.Set(6, 100, 5, c.second);
    Built b = BuildChunk(chunks);
    EXPECT_EQ(b.quads(), c.quads) << c.name;
    EXPECT_EQ(b.mesh.triangles.size(), c.quads * 6) << c.name;
  }
  SyntheticChunks chunks;
  chunks.Set(5, 100, 5, STONE);
  chunks.Set(6, 100, 5, BlockTypes::LEAVES_OAK);
  Built b = BuildChunk(chunks);
  // The stone's right face (towards the leaves) is there; the leaves' left one is not.
  EXPECT_EQ(b.CountNormal({1, 0, 0}), 2);
  EXPECT_EQ(b.CountNormal({-1, 0, 0}), 1);
  // The last quad is the leaves' back face, in their tint (stone's is white).
  const engine::Rgba32 last = b.mesh.colors.back();
  EXPECT_EQ(last.r, 168);
  EXPECT_EQ(last.g, 255);
  EXPECT_EQ(last.b, 68);
}

TEST(ChunkMeshBuilderTest, BottomAndTopLayersAlwaysHaveTheirFaces) {
  SyntheticChunks chunks;
  Fill(chunks, 0, 0, STONE);
  Fill(chunks, 255, 255, STONE);
  Built b = BuildChunk(chunks);
  EXPECT_EQ(b.quads(), 4u * 256u);
  EXPECT_EQ(b.CountNormal({0, -1, 0}), 512);  // under y 0 and under y 255
  EXPECT_EQ(b.CountNormal({0, 1, 0}), 512);
  EXPECT_EQ(b.CountNormal({1, 0, 0}), 0);
}

TEST(ChunkMeshBuilderTest, SolidBlockInTheNextChunkHidesTheBorderFace) {
  SyntheticChunks chunks;
  chunks.Set(15, 50, 3, STONE);
  chunks.Set(16, 50, 3, STONE);  // x 0 of the +x chunk
  chunks.Set(0, 50, 3, STONE);
  chunks.Set(-1, 50, 3, BlockTypes::LEAVES_OAK);  // x 15 of the -x chunk, see-through
  Built b = BuildChunk(chunks);
  EXPECT_EQ(b.quads(), 11u);
  EXPECT_EQ(b.CountNormal({1, 0, 0}), 1);   // only the block at x 0, towards x 1
  EXPECT_EQ(b.CountNormal({-1, 0, 0}), 2);  // x 0 faces the leaves across the border
}

TEST(ChunkMeshBuilderTest, HalfSolidLayerDarkensACorner) {
  for (Mode mode : {Mode::Fast, Mode::Straightforward}) {
    SyntheticChunks chunks;
    chunks.Set(5, 100, 5, STONE);
    chunks.Set(6, 100, 6, STONE);
    chunks.Set(6, 101, 6, STONE);
    Built b = BuildChunk(chunks, mode);
    // Quad 0 is the right face of the first block; its corner c touches the
    // layer cells (6, 100..101, 5..6): two open (15) and two solid (0).
    ASSERT_EQ(b.mesh.normals[0], Vec3(1, 0, 0));
    EXPECT_EQ(b.mesh.vertices[2], Vec3(6, 101, 6));
    EXPECT_EQ(b.mesh.colors[2].a, 7);
    EXPECT_EQ(b.mesh.colors[1].a, 15);
  }
}

class LightGridTest : public ::testing::TestWithParam<Mode> {
 protected:
  void Compute(LightGrid& g) {
    if (GetParam() == Mode::Fast) g.ComputeFast();
    else g.ComputeStraightforward();
  }
};

TEST_P(LightGridTest, SunlightFallsWithoutLossAndFadesUnderAnOverhang) {
  SyntheticChunks chunks;
  Fill(chunks, 0, 10, STONE);
  for (int x = 5; x < 32; ++x)
    for (int z = -16; z < 32; ++z) chunks.Set(x, 20, z, STONE);
  ChunkNeighborhood n = chunks.Around({0, 0});
  LightGrid g(n);
  Compute(g);
  const int Z = 16 + 4;
  for (int y : {11, 15, 19, 21, 200, 254}) EXPECT_EQ(g.At(16 + 2, y, Z), 15) << y;
  EXPECT_EQ(g.At(16 + 4, 15, Z), 15);
  EXPECT_EQ(g.At(16 + 5, 15, Z), 14);
  EXPECT_EQ(g.At(16 + 6, 15, Z), 13);
  EXPECT_EQ(g.At(16 + 7, 11, Z), 12);
  EXPECT_EQ(g.At(16 + 5, 10, Z), 0);  // the floor itself
}

TEST_P(LightGridTest, GlowstoneLightsItsClosedPocket) {
  SyntheticChunks chunks;
  Fill(chunks, 0, 100, STONE);
  for (int x = 7; x <= 9; ++x)
    for (int y = 49; y <= 51; ++y)
      for (int z = 7; z <= 9; ++z) chunks.Set(x, y, z, BlockTypes::AIR);
  chunks.Set(8, 50, 8, BlockTypes::GLOWSTONE);
  ChunkNeighborhood n = chunks.Around({0, 0});
  LightGrid g(n);
  Compute(g);
  EXPECT_EQ(g.At(16 + 8, 50, 16 + 8), 14);
  EXPECT_EQ(g.At(16 + 9, 50, 16 + 8), 13);
  EXPECT_EQ(g.At(16 + 8, 49, 16 + 8), 13);
  EXPECT_EQ(g.At(16 + 9, 51, 16 + 8), 12);
  EXPECT_EQ(g.At(16 + 9, 51, 16 + 9), 11);
  EXPECT_EQ(g.At(16 + 10, 50, 16 + 8), 0);  // stone around the pocket stays dark
}

TEST_P(LightGridTest, LightCrossesChunkBorders) {
  SyntheticChunks chunks;
  Fill(chunks, 0, 100, STONE);
  for (int x = -5; x <= 3; ++x) chunks.Set(x, 50, 8, BlockTypes::AIR);
  chunks.Set(-6, 50, 8, BlockTypes::GLOWSTONE);  // in the -x chunk
  ChunkNeighborhood n = chunks.Around({0, 0});
  LightGrid g(n);
  Compute(g);
  EXPECT_EQ(g.At(16 - 5, 50, 16 + 8), 13);
  EXPECT_EQ(g.At(16 + 0, 50, 16 + 8), 8);
  EXPECT_EQ(g.At(16 + 3, 50, 16 + 8), 5);
}

INSTANTIATE_TEST_SUITE_P(BothWays, LightGridTest, ::testing::Values(Mode::Fast, Mode::Straightforward),
                         [](const ::testing::TestParamInfo<Mode>& info) { return info.param == Mode::Fast ? "Fast" : "Straightforward"; });

}  // namespace
