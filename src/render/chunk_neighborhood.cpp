/*
 * Borrows pointers into the chunk's own storage, so nothing is copied.
 */
#include "render/chunk_neighborhood.h"

#include "world/chunk_data.h"

ChunkNeighborhood::View ChunkNeighborhood::ViewOf(const ChunkData& data) {
  return {data.GetBlocks(), data.highestNonAirBlock.data(), &data.lightSources};
}
