/*
 * Checks that ReadyNeighborhood gives the block, height and light data of a chunk only when that
 * chunk is ready. The test fills a 3 by 3 square by hand, leaves one chunk out and stops another
 * after its terrain, and expects empty views for these two and filled ones for the other seven.
 */
#include "stream/ready_neighborhood.h"

#include <gtest/gtest.h>

#include <memory>

#include "storage/chunk_data_manager.h"
#include "world/block_types.h"
#include "world/chunk_geometry.h"
#include "world/structure.h"
#include "world/terrain_generator.h"

namespace {

using engine::Int2;

TEST(ReadyNeighborhoodTest, ChunksMissingOrNotReadyLeaveTheirViewEmpty) {
  BlockTypes::Initialize();
  Structure::Initialize();
  TerrainGenerator generator(7);
  ChunkData::Context context;
  context.generator = &generator;  // no jobs: the steps run at once
  ChunkDataManager cdm(context);
  const Int2 centre{5, -3};
  const Int2 absent = centre + chunk::kFront + chunk::kLeft;
  const Int2 terrainOnly = centre + chunk::kRight;
  for (Int2 offset : chunk::kAround3x3) {
    const Int2 p = centre + offset;
    if (p == absent) continue;
    auto data = std::make_unique<ChunkData>(p, context);
    data->StartTerrainLoading();
    if (p != terrainOnly) data->StartDetailsLoading();
    cdm.data[p] = std::move(data);
  }
  ASSERT_NE(cdm.data.at(terrainOnly)->GetBlocks(), nullptr) << "blocks alone do not make a chunk ready";

  const ChunkNeighborhood around = ReadyNeighborhood(cdm, centre);
  for (Int2 offset : chunk::kAround3x3) {
    const Int2 p = centre + offset;
    // Offsets run from -1 to 1, so adding 1 gives the index: the centre is views[1][1].
    const ChunkNeighborhood::View& view = around.views[offset.x + 1][offset.y + 1];
    if (p == absent || p == terrainOnly) {
      EXPECT_EQ(view.blocks, nullptr) << p.ToString();
      continue;
    }
    const ChunkData& data = *cdm.data.at(p);
    // The views point into the chunk data itself, so they hold only as long as cdm keeps that
    // data.
    EXPECT_EQ(view.blocks, data.GetBlocks()) << p.ToString();
    EXPECT_EQ(view.heights, data.highestNonAirBlock.data()) << p.ToString();
    EXPECT_EQ(view.lightSources, &data.lightSources) << p.ToString();
  }
}

}  // namespace
