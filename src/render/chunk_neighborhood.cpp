/*
 * Gathers raw pointers into nine chunks' data, copying no blocks, so that a mesh build can read
 * across chunk borders; i steps along x, j along z.
 */
#include "render/chunk_neighborhood.h"

#include "storage/chunk_data_manager.h"
#include "world/chunk_data.h"

ChunkNeighborhood::View ChunkNeighborhood::ViewOf(const ChunkData& data) {
  return {data.GetBlocks(), data.highestNonAirBlock.data(), &data.lightSources};
}

ChunkNeighborhood ChunkNeighborhood::Around(const ChunkDataManager& manager, engine::Int2 position) {
  ChunkNeighborhood n;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) n.views[i][j] = ViewOf(*manager.data.at({position.x + i - 1, position.y + j - 1}));
  return n;
}
