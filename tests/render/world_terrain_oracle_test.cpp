// The fast light seeding against the literal rules on the game's own terrain
// and details: 64 chunks with their caves, trees and chunk borders, and a
// glowstone pocket placed by a block change.
#include <gtest/gtest.h>

#include "render/chunk_neighborhood.h"
#include "render/mesh_oracle.h"
#include "render/texture_mapper.h"
#include "storage/chunk_data_manager.h"
#include "stream/ready_neighborhood.h"
#include "world/block_types.h"
#include "world/structure.h"
#include "world/terrain_generator.h"

namespace {

void LoadAll(ChunkDataManager& cdm, engine::Int2 from, engine::Int2 to) {
  for (int x = from.x; x <= to.x; ++x)
    for (int z = from.y; z <= to.y; ++z) {
      int tries = 0;
      while (!cdm.Load({x, z})) {
        cdm.Update();
        ASSERT_LT(++tries, 100) << "chunk data never became ready";
      }
    }
}

void ExpectSameMesh(ChunkDataManager& cdm, engine::Int2 p, const TextureMapper& textures) {
  testing_support::ExpectFastLightMatchesLiteral(ReadyNeighborhood(cdm, p), textures, p.ToString());
}

TEST(WorldTerrainOracleTest, SameMeshOnSixtyFourChunksOfTheGamesTerrain) {
  BlockTypes::Initialize();
  Structure::Initialize();
  TerrainGenerator generator(1234);
  ChunkData::Context context;
  context.generator = &generator;
  ChunkDataManager cdm(context);
  LoadAll(cdm, {-4, -4}, {3, 3});
  // A closed pocket with a glowstone deep under chunk (0, 0), by block changes.
  for (int x = 6; x <= 9; ++x)
    for (int y = 20; y <= 23; ++y)
      for (int z = 6; z <= 9; ++z) cdm.Modify({0, 0}, x, y, z, BlockTypes::STONE);
  cdm.Modify({0, 0}, 7, 21, 7, BlockTypes::AIR);
  cdm.Modify({0, 0}, 8, 21, 7, BlockTypes::AIR);
  cdm.Modify({0, 0}, 8, 22, 8, BlockTypes::AIR);
  cdm.Modify({0, 0}, 7, 22, 7, BlockTypes::GLOWSTONE);
  EXPECT_FALSE(cdm.data.at({0, 0})->lightSources.empty());
  TextureMapper textures;
  int withLeaves = 0, withCaves = 0;
  for (int x = -4; x <= 3; ++x)
    for (int z = -4; z <= 3; ++z) {
      const ChunkData& d = *cdm.data.at({x, z});
      bool leaves = false, cave = false;
      for (int lx = 0; lx < 16; ++lx)
        for (int lz = 0; lz < 16; ++lz)
          for (int y = 1; y < d.HighestNonAir(lx, lz); ++y) {
            uint8_t b = d.GetBlock(lx, y, lz);
            leaves |= b == BlockTypes::LEAVES_OAK;
            cave |= b == BlockTypes::AIR && y < 40;
          }
      withLeaves += leaves;
      withCaves += cave;
      ExpectSameMesh(cdm, {x, z}, textures);
    }
  // The sample must hold what the shortcut has to get right.
  EXPECT_GT(withLeaves, 0);
  EXPECT_GT(withCaves, 0);
}

}  // namespace
