#include "world/terrain_generator.h"

TerrainGenerator::TerrainGenerator(int32_t worldSeed) : worldSeed_(worldSeed) {}

void TerrainGenerator::GenerateBlocks(engine::Int2, uint8_t*) const {}
