// The fast light seeding must give the same mesh as the literal rules, byte for
// byte, on ordinary terrain and on the odd cases around the build limit.
#include <gtest/gtest.h>

#include "render/mesh_oracle.h"
#include "render/synthetic_chunks.h"
#include "render/texture_mapper.h"

namespace {

using testing_support::SyntheticChunks;

void ExpectSameMesh(SyntheticChunks& chunks, engine::Int2 p) {
  static TextureMapper textures;
  testing_support::ExpectFastLightMatchesLiteral(chunks.Around(p), textures, p.ToString());
}

TEST(LightOracleTest, SameMeshOnSixtyFourTerrainChunks) {
  // 8 x 8 chunks with caves, trees across borders and glowstone pockets; the
  // outermost ones border empty chunks.
  SyntheticChunks chunks;
  chunks.GenerateTerrain(1234, {-4, -4}, {3, 3});
  int glowing = 0;
  for (int x = -4; x <= 3; ++x)
    for (int z = -4; z <= 3; ++z) {
      glowing += !chunks.At({x, z}).lightSources.empty();
      ExpectSameMesh(chunks, {x, z});
    }
  EXPECT_GT(glowing, 8);
}

TEST(LightOracleTest, SameMeshNearTheBuildLimit) {
  // Columns reaching 253, 254 and 255 change where sunlight is seeded; random
  // pillars and holes make every combination of neighbours occur.
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SyntheticChunks chunks;
    chunks.GenerateTerrain(seed, {-1, -1}, {1, 1});
    for (int k = 0; k < 400; ++k) {
      uint32_t h = SyntheticChunks::Hash(seed, k, 99);
      int x = int(h % 48) - 16, z = int((h >> 6) % 48) - 16;
      int top = 250 + int((h >> 12) % 6);
      chunks.Set(x, top, z, (h >> 20) % 3 == 0 ? BlockTypes::LEAVES_OAK : BlockTypes::STONE);
      if ((h >> 24) % 4 == 0) chunks.Set(x, top - 1 - int((h >> 26) % 30), z, BlockTypes::GLOWSTONE);
      if ((h >> 28) % 4 == 0) chunks.Set(x, 60 + int(h % 20), z, BlockTypes::AIR);
    }
    ExpectSameMesh(chunks, {0, 0});
  }
}

TEST(LightOracleTest, SameLightWithALightSourceInAir) {
  // Stale light sources (a cell that no longer holds glowstone) take the literal
  // path; the result must still match.
  SyntheticChunks chunks;
  chunks.GenerateTerrain(77, {-1, -1}, {1, 1});
  chunks.At({0, 0}).lightSources[{3, 200, 3}] = 14;
  chunks.At({1, 0}).lightSources[{5, 40, 5}] = 15;
  ExpectSameMesh(chunks, {0, 0});
}

}  // namespace
