#pragma once
// Terrain of a chunk from the world seed: bedrock, stone with ores, dirt,
// grass and caves, and the structure sites. Immutable after construction, so
// every worker may use one generator at once.
#include <cstdint>
#include <vector>

#include "engine/math/int2.h"
#include "world/chunk_data.h"

class TerrainGenerator {
 public:
  explicit TerrainGenerator(int32_t worldSeed);
  int32_t worldSeed() const { return worldSeed_; }

  // Fills the 65,536 block bytes of the chunk at `position` ([x][y][z]).
  void GenerateBlocks(engine::Int2 position, uint8_t* blocks) const;

 private:
  int32_t worldSeed_;
};
