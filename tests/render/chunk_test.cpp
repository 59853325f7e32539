/*
 * Checks how a Chunk component turns nine neighbouring blocks of chunk data into a mesh, a
 * collider and an active object, and how it gives them up again. The fixture generates synthetic
 * terrain once, and Put copies it chunk by chunk into a ChunkDataManager, from which a
 * ReadyNeighborhood is made for each Build. A test therefore fills the manager first, then calls
 * Initialize, then Build. Since the source blocks stay at hand, results can be compared with a
 * mesh built directly from them. The other tests make Build return false, through an absent
 * neighbour or an unknown block type, and expect an empty mesh and a log line.
 */
#include "render/chunk.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/game_manager.h"
#include "engine/log/log.h"
#include "engine/physics/mesh_collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/mesh_filter.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "render/synthetic_chunks.h"
#include "render/texture_mapper.h"
#include "storage/chunk_data_manager.h"
#include "stream/ready_neighborhood.h"
#include "test_support.h"
#include "world/block_types.h"
#include "world/chunk_geometry.h"
#include "world/structure.h"
#include "world/terrain_generator.h"

namespace {

using engine::Int2;

// Chunk data made complete the ordinary way, then overwritten with the
// synthetic blocks so the test knows exactly what is there.
void Put(ChunkDataManager& cdm, const TerrainGenerator& generator, testing_support::SyntheticChunks& source, Int2 p) {
  ChunkData::Context context;
  context.generator = &generator;
  auto data = std::make_unique<ChunkData>(p, context);
  data->StartTerrainLoading();
  data->StartDetailsLoading();
  auto& s = source.At(p);
  // Runs after both loading steps, which would otherwise write over the synthetic blocks. The byte
  // counts come from the source, so the destination arrays must be at least as large.
  std::memcpy(data->GetBlocks(), s.blocks.data(), s.blocks.size());
  std::memcpy(data->highestNonAirBlock.data(), s.heights.data(), s.heights.size());
  data->lightSources = s.lightSources;
  cdm.data[p] = std::move(data);
}

struct ChunkTest : ::testing::Test {
  ChunkTest()
      : app({{"chunk", [this](engine::Scene& s) {
                auto& o = s.CreateObject("Chunk");
                o.AddComponent<engine::MeshFilter>();
                o.AddComponent<engine::MeshRenderer>();
                o.AddComponent<engine::MeshCollider>();
                chunk = &o.AddComponent<Chunk>();
                // Starts inactive, so that the active state seen after Build is Build's own doing.
                o.SetActive(false);
              }}}) {
    BlockTypes::Initialize();
    Structure::Initialize();
    owner.textureMapper = std::make_unique<TextureMapper>();
    chunk->textureMapper = owner.textureMapper.get();
    source.GenerateTerrain(99, {1, 1}, {3, 3});
  }

  // The default skip lies far outside the neighbourhoods used here, so all nine chunks are put.
  void PutAround(Int2 c, Int2 skip = {1000, 1000}) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz)
        if (Int2(c.x + dx, c.y + dz) != skip) Put(cdm, generator, source, {c.x + dx, c.y + dz});
  }

  // Declared before app and so destroyed after it: the chunk holds only a raw pointer to the
  // texture mapper owned here.
  GameManager owner;
  // Must stay above app, whose scene callback sets it; declared below, its nullptr initializer
  // would run later and wipe the pointer.
  Chunk* chunk = nullptr;
  testing_support::TestApp app;
  testing_support::SyntheticChunks source;
  TerrainGenerator generator{99};
  ChunkDataManager cdm{ChunkData::Context{}};
};

TEST_F(ChunkTest, BuildPlacesActivatesAndFillsTheMesh) {
  PutAround({2, 2});
  chunk->Initialize({2, 2});
  chunk->keepMeshData = true;  // headless, the mesh would keep nothing
  auto* collider = chunk->gameObject().GetComponent<engine::MeshCollider>();
  uint64_t assignments = collider->assignments();
  ASSERT_TRUE(chunk->Build(ReadyNeighborhood(cdm, {2, 2})));
  EXPECT_TRUE(chunk->gameObject().activeSelf());
  // Chunk (2, 2) times 16 blocks a side gives 32 on x and z.
  EXPECT_EQ(chunk->transform().position(), engine::Vec3(32, 0, 32));
  EXPECT_EQ(chunk->mesh->name, "ChunkMesh");
  EXPECT_TRUE(chunk->mesh->dynamic);
  EXPECT_EQ(chunk->gameObject().GetComponent<engine::MeshFilter>()->mesh, chunk->mesh);
  EXPECT_EQ(collider->sharedMesh(), chunk->mesh);
  EXPECT_GT(collider->assignments(), assignments) << "the collider follows the new geometry";
  EXPECT_EQ(collider->size(), engine::Int3(16, 256, 16));
  const auto& own = source.At({2, 2}).blocks;
  for (int y : {0, 40, 64, 70, 90, 255})
    for (int x : {0, 7, 15})
      EXPECT_EQ(collider->IsSolid(x, y, 3), own[chunk::CellIndex(x, y, 3)] != BlockTypes::AIR) << x << " " << y;
  EXPECT_TRUE(chunk->builder().vertices.empty()) << "buffers are emptied after the hand-over";

  ChunkMeshBuilder expected;
  // Built straight from the source, past the manager and the neighbourhood, with the
  // straightforward light pass. The vectors must match in order as well as content.
  expected.Build(source.Around({2, 2}), *owner.textureMapper, ChunkMeshBuilder::LightMode::Straightforward);
  // Without this, two empty meshes would pass the comparisons below.
  ASSERT_GT(expected.vertices.size(), 0u);
  EXPECT_EQ(chunk->mesh->vertices(), expected.vertices);
  EXPECT_EQ(chunk->mesh->triangles(), expected.triangles);
  EXPECT_EQ(chunk->mesh->uv(), expected.uvs);
  EXPECT_EQ(chunk->mesh->normals(), expected.normals);
  EXPECT_EQ(chunk->mesh->colors(), expected.colors);

  // A rebuild replaces the geometry rather than adding to it.
  size_t count = chunk->mesh->vertexCount();
  ASSERT_TRUE(chunk->Build(ReadyNeighborhood(cdm, {2, 2})));
  EXPECT_EQ(chunk->mesh->vertexCount(), count);

  EXPECT_EQ(chunk->quadCount(), int64_t(expected.vertices.size() / 4));
  chunk->keepMeshData = false;
  ASSERT_TRUE(chunk->Build(ReadyNeighborhood(cdm, {2, 2})));
  EXPECT_EQ(chunk->mesh->vertexCount(), 0u) << "headless, nothing is kept for drawing";
  // The count outlives the dropped vertices, so it can't be derived from the mesh; four vertices
  // make one quad.
  EXPECT_EQ(chunk->quadCount(), int64_t(expected.vertices.size() / 4));

  chunk->Unload();
  EXPECT_EQ(chunk->quadCount(), 0);
  EXPECT_FALSE(collider->IsSolid(0, 0, 3)) << "a hidden chunk collides with nothing";
  EXPECT_FALSE(chunk->gameObject().activeSelf());
  EXPECT_EQ(chunk->mesh->vertexCount(), 0u);
}

TEST_F(ChunkTest, MissingNeighbourLeavesTheChunkWithoutGeometry) {
  // With the centre at (2, 2), the skipped chunk is dx = 1, dz = -1.
  PutAround({2, 2}, {3, 1});  // the back-right diagonal is missing
  chunk->Initialize({2, 2});
  engine::LogCapture log;
  EXPECT_FALSE(chunk->Build(ReadyNeighborhood(cdm, {2, 2})));
  EXPECT_EQ(chunk->mesh->vertexCount(), 0u);
  EXPECT_EQ(log.CountContaining("Chunk (2, 2) was not built: chunk (3, 1) is not ready"), 1);
}

TEST_F(ChunkTest, UnknownBlockTypeIsLoggedNotThrown) {
  PutAround({2, 2});
  // Written after Put, so the chunk still counts as ready and Build fails on the block type
  // instead of on a neighbour.
  cdm.data[{2, 2}]->GetBlocks()[chunk::CellIndex(4, 200, 4)] = 77;
  chunk->Initialize({2, 2});
  engine::LogCapture log;
  EXPECT_FALSE(chunk->Build(ReadyNeighborhood(cdm, {2, 2})));
  EXPECT_EQ(chunk->mesh->vertexCount(), 0u);
  // A failed build must also empty its buffers, or half-made faces would be left in them.
  EXPECT_TRUE(chunk->builder().vertices.empty());
  EXPECT_EQ(log.CountContaining("No texture map for block type 77"), 1);
}

}  // namespace
