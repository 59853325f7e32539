#pragma once
// The 3 x 3 chunk data around a position, gathered from the chunk data manager
// as a mesh build reads it. Frame thread (the data must not change while the
// views are read).
#include "engine/math/int2.h"
#include "render/chunk_neighborhood.h"

class ChunkDataManager;

// A chunk that is not in memory or not ready (terrain and details done, blocks
// present) leaves its view empty, which Chunk::Build refuses with a log line
// that names it.
ChunkNeighborhood ReadyNeighborhood(const ChunkDataManager& manager, engine::Int2 position);
