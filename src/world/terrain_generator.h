#pragma once
// Terrain of a chunk from the world seed: bedrock, stone with ores, dirt,
// grass and caves.
//
// Immutable after construction (it owns the seeded noise), so any number of
// workers may use one generator at once. Both fill functions give the same
// bytes bit for bit: GenerateBlocksReference evaluates all ten 3D samples of
// every cell between bedrock and surface and applies the rules in order;
// GenerateBlocks evaluates, in vector batches over each row of 16 columns,
// only the samples the rule order (and the noise's value bound) still needs,
// in about 90 KiB of heap work space per call. The reference stays as the
// test oracle.
#include <cstdint>

#include "engine/math/int2.h"
#include "engine/noise/simplex_noise.h"

class TerrainGenerator {
 public:
  explicit TerrainGenerator(int32_t worldSeed);
  int32_t worldSeed() const { return worldSeed_; }

  // N2(a, b, s) = 0.5 + 0.5 * S2(a*s, b*s), a and b converted to float.
  float N2(int64_t a, int64_t b, float s) const;
  // N3(a, b, c, s) = 0.5 + 0.5 * S3(a*s, b*s, c*s).
  float N3(int64_t a, int64_t b, int64_t c, float s) const;

  // Surface y (64-80) and the first y above the bedrock (1-4) of a world column.
  int Height(int64_t wx, int64_t wz) const;
  int BedrockTop(int64_t wx, int64_t wz) const;

  // Fill the 65,536 block bytes ([x][y][z], z fastest) of the chunk at
  // `position`. Any thread.
  void GenerateBlocks(engine::Int2 position, uint8_t* blocks) const;
  void GenerateBlocksReference(engine::Int2 position, uint8_t* blocks) const;

 private:
  int32_t worldSeed_;
  engine::SimplexNoise noise_;
};
