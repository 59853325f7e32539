/*
 * Looks up the nine chunks around a position in the chunk data manager's map and takes views only
 * of ready ones, storing the position's own chunk at views[1][1].
 */
#include "stream/ready_neighborhood.h"

#include "storage/chunk_data_manager.h"
#include "world/chunk_data.h"
#include "world/chunk_geometry.h"

ChunkNeighborhood ReadyNeighborhood(const ChunkDataManager& manager, engine::Int2 position) {
  ChunkNeighborhood around;
  for (engine::Int2 offset : chunk::kAround3x3) {
    auto it = manager.data.find(position + offset);
    const ChunkData* data = it == manager.data.end() ? nullptr : it->second.get();
    if (data && data->chunkReady() && data->GetBlocks())
      around.views[offset.x + 1][offset.y + 1] = ChunkNeighborhood::ViewOf(*data);
  }
  return around;
}
