// map: a top-down picture of a rectangle of chunks, one pixel per column:
// the colour of the column's top block, darker the lower it lies.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "commands.h"
#include "engine/gfx/texture.h"
#include "engine/jobs/job_pool.h"
#include "world/block_types.h"
#include "world/chunk_data.h"
#include "world/terrain_generator.h"

namespace {

// 64 chunks a side is a 1024-pixel picture: plenty for a look around a seed,
// and a mistyped corner cannot ask for millions of chunks.
constexpr int64_t kMaxChunksPerSide = 64;

struct Colour {
  uint8_t r, g, b;
};

Colour ColourOf(uint8_t block) {
  namespace B = BlockTypes;
  switch (block) {
    case B::BEDROCK: return {60, 60, 60};
    case B::GRASS: return {95, 159, 53};
    case B::DIRT: return {134, 96, 67};
    case B::STONE: return {125, 125, 125};
    case B::COBBLESTONE: return {105, 105, 105};
    case B::COAL: return {45, 45, 45};
    case B::IRON: return {196, 166, 140};
    case B::GOLD: return {240, 208, 60};
    case B::DIAMOND: return {90, 220, 220};
    case B::LOG_OAK: return {102, 76, 46};
    case B::PLANKS_OAK: return {176, 138, 82};
    case B::GLOWSTONE: return {250, 220, 120};
    case B::DIORITE: return {205, 205, 205};
    case B::GRANITE: return {160, 108, 90};
    case B::ANDESITE: return {138, 138, 138};
    case B::LEAVES_OAK: return {40, 110, 32};
    default: return {0, 0, 0};
  }
}

// Height shading: surfaces lie at 64-80, so the ramp spans 48-96.
uint8_t Shade(uint8_t channel, int y) {
  float t = std::clamp((float(y) - 48.0f) / 48.0f, 0.0f, 1.0f);
  return uint8_t(std::min(255.0f, float(channel) * (0.55f + 0.6f * t)));
}

}  // namespace

int RunMap(const Args& args) {
  constexpr const char* kUsage = "map SEED CX0 CZ0 CX1 CZ1 OUT.png";
  if (args.size() != 6) return Usage(kUsage);
  auto seed = ParseInt32(args[0], "SEED");
  auto cx0 = ParseInt32(args[1], "CX0");
  auto cz0 = ParseInt32(args[2], "CZ0");
  auto cx1 = ParseInt32(args[3], "CX1");
  auto cz1 = ParseInt32(args[4], "CZ1");
  if (!seed || !cx0 || !cz0 || !cx1 || !cz1) return 2;
  if (!ChunkCoordinatesInRange({*cx0, *cz0}) || !ChunkCoordinatesInRange({*cx1, *cz1})) return 2;
  // Both corners are included, in either order.
  int32_t minX = std::min(*cx0, *cx1), maxX = std::max(*cx0, *cx1);
  int32_t minZ = std::min(*cz0, *cz1), maxZ = std::max(*cz0, *cz1);
  int64_t chunksX = int64_t(maxX) - minX + 1, chunksZ = int64_t(maxZ) - minZ + 1;
  if (chunksX > kMaxChunksPerSide || chunksZ > kMaxChunksPerSide) {
    std::fprintf(stderr, "worldtool: at most %lld chunks a side, not %lld x %lld\n",
                 (long long)kMaxChunksPerSide, (long long)chunksX, (long long)chunksZ);
    return 2;
  }
  InitializeWorldTables();
  TerrainGenerator generator(*seed);
  int width = int(chunksX * 16), height = int(chunksZ * 16);
  engine::Texture picture(width, height);

  // Each job writes only its own chunk's square of pixels.
  std::vector<engine::Rgba32> pixels(size_t(width) * size_t(height));
  {
    engine::JobPool pool;
    for (int64_t i = 0; i < chunksX; ++i) {
      for (int64_t j = 0; j < chunksZ; ++j) {
        pool.Submit([&, i, j] {
          auto chunk = GenerateChunk(generator, {int32_t(minX + i), int32_t(minZ + j)}, true);
          for (int x = 0; x < 16; ++x) {
            for (int z = 0; z < 16; ++z) {
              int y = chunk->HighestNonAir(x, z);
              Colour c = ColourOf(chunk->GetBlock(x, y, z));
              // Row 0 is the bottom of the texture: +z (front) points up.
              size_t px = size_t(i * 16 + x), py = size_t(j * 16 + z);
              pixels[py * size_t(width) + px] = {Shade(c.r, y), Shade(c.g, y), Shade(c.b, y), 255};
            }
          }
        });
      }
    }
    pool.WaitIdle();
  }
  picture.SetPixels(pixels);
  if (!picture.SavePng(args[5])) {
    std::fprintf(stderr, "worldtool: could not write \"%s\"\n", args[5].c_str());
    return 1;
  }
  return 0;
}
