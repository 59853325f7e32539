#pragma once
// Hand-made chunk data for mesh tests and benchmarks: a few chunks filled cell
// by cell, or rolling terrain with caves, trees and glowstone pockets from a
// seed (deterministic, and independent of the world generator).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/int2.h"
#include "engine/math/int3.h"
#include "render/chunk_neighborhood.h"
#include "world/block_types.h"
#include "world/chunk_geometry.h"

namespace testing_support {

class SyntheticChunks {
 public:
  struct Chunk {
    std::vector<uint8_t> blocks = std::vector<uint8_t>(chunk::kBlockCount, BlockTypes::AIR);
    std::array<uint8_t, 256> heights{};
    std::unordered_map<engine::Int3, uint8_t> lightSources;
  };

  Chunk& At(engine::Int2 p) {
    auto& c = chunks_[{p.x, p.y}];
    if (!c) c = std::make_unique<Chunk>();
    return *c;
  }

  // A block at a world cell; keeps the column height and the light sources.
  void Set(int x, int y, int z, uint8_t type) {
    engine::Int2 p{chunk::FloorDiv(x), chunk::FloorDiv(z)};
    Chunk& c = At(p);
    int lx = chunk::FloorMod(x), lz = chunk::FloorMod(z);
    c.blocks[chunk::CellIndex(lx, y, lz)] = type;
    uint8_t& h = c.heights[lx * 16 + lz];
    if (type != BlockTypes::AIR && y > h) h = uint8_t(y);
    if (type == BlockTypes::AIR && y == h) {
      h = 0;
      for (int yy = y; yy >= 0; --yy)
        if (c.blocks[chunk::CellIndex(lx, yy, lz)] != BlockTypes::AIR) {
          h = uint8_t(yy);
          break;
        }
    }
    if (type == BlockTypes::GLOWSTONE) c.lightSources[{lx, y, lz}] = 14;
    else c.lightSources.erase({lx, y, lz});
  }

  // The 3 x 3 views around `p` (missing chunks are created empty).
  ChunkNeighborhood Around(engine::Int2 p) {
    ChunkNeighborhood n;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        Chunk& c = At({p.x + i - 1, p.y + j - 1});
        n.views[i][j] = {c.blocks.data(), c.heights.data(), &c.lightSources};
      }
    return n;
  }

  // Rolling terrain over the chunks from `from` to `to` (inclusive), with caves
  // (some open to the sky), oak trees that cross chunk borders and closed
  // glowstone pockets.
  void GenerateTerrain(uint32_t seed, engine::Int2 from, engine::Int2 to) {
    for (int cx = from.x; cx <= to.x; ++cx)
      for (int cz = from.y; cz <= to.y; ++cz) GenerateChunk(seed, {cx, cz});
    for (int cx = from.x; cx <= to.x; ++cx)
      for (int cz = from.y; cz <= to.y; ++cz) Decorate(seed, {cx, cz});
  }

  static uint32_t Hash(uint32_t seed, int a, int b, int c = 0) {
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(a) * 0x85EBCA77u ^ uint32_t(b) * 0xC2B2AE3Du ^ uint32_t(c) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
  }

 private:

  // Smooth value noise on an 8-cell lattice, 0..1.
  static float Noise(uint32_t seed, int x, int z) {
    auto lattice = [&](int gx, int gz) { return float(Hash(seed, gx, gz) & 0xFFFF) / 65535.0f; };
    int gx = x >> 3, gz = z >> 3;
    float fx = float(x & 7) / 8.0f, fz = float(z & 7) / 8.0f;
    float a = lattice(gx, gz), b = lattice(gx + 1, gz), c = lattice(gx, gz + 1), d = lattice(gx + 1, gz + 1);
    float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    return top + (bottom - top) * fz;
  }

  void GenerateChunk(uint32_t seed, engine::Int2 p) {
    for (int lx = 0; lx < 16; ++lx)
      for (int lz = 0; lz < 16; ++lz) {
        int x = 16 * p.x + lx, z = 16 * p.y + lz;
        int h = 58 + int(Noise(seed, x, z) * 14.0f) + int(Noise(seed + 1, x * 3, z * 3) * 4.0f);
        for (int y = 0; y <= h; ++y) {
          uint8_t t = y == 0 ? BlockTypes::BEDROCK : y == h ? BlockTypes::GRASS : y > h - 3 ? BlockTypes::DIRT : BlockTypes::STONE;
          if (t == BlockTypes::STONE && (Hash(seed, x, y, z) & 63) == 0) t = BlockTypes::COAL;
          Set(x, y, z, t);
        }
      }
  }

  void Carve(int cx, int cy, int cz, int r, uint8_t type = BlockTypes::AIR) {
    for (int x = cx - r; x <= cx + r; ++x)
      for (int y = cy - r; y <= cy + r; ++y)
        for (int z = cz - r; z <= cz + r; ++z)
          if (y > 0 && y < 256 && (x - cx) * (x - cx) + (y - cy) * (y - cy) + (z - cz) * (z - cz) <= r * r) Set(x, y, z, type);
  }

  void Decorate(uint32_t seed, engine::Int2 p) {
    int bx = 16 * p.x, bz = 16 * p.y;
    // Caves: a few worms of carved spheres, one in four reaching the surface.
    for (int k = 0; k < 3; ++k) {
      uint32_t h = Hash(seed, p.x, p.y, 100 + k);
      int x = bx + int(h % 16), z = bz + int((h >> 4) % 16), y = 20 + int((h >> 8) % 30);
      int length = (h >> 16) % 4 == 0 ? 40 : 12;
      for (int s = 0; s < length; ++s) {
        Carve(x, y, z, 2);
        uint32_t d = Hash(seed, x, y, z);
        x += int(d % 3) - 1;
        z += int((d >> 2) % 3) - 1;
        y += (d >> 4) % 4 == 0 ? -1 : 1;
        if (y > 90) break;
      }
      if ((h >> 20) % 2 == 0) Set(x, std::max(1, y - 3), z, BlockTypes::GLOWSTONE);
    }
    // A closed glowstone pocket deep in the stone.
    uint32_t g = Hash(seed, p.x, p.y, 7);
    if (g % 3 == 0) {
      int x = bx + 4 + int(g % 8), z = bz + 4 + int((g >> 3) % 8), y = 10 + int((g >> 6) % 10);
      Carve(x, y, z, 2);
      Set(x, y, z, BlockTypes::GLOWSTONE);
    }
    // Trees, some close enough to the border that their leaves cross it.
    for (int k = 0; k < 2; ++k) {
      uint32_t t = Hash(seed, p.x, p.y, 200 + k);
      int x = bx + int(t % 16), z = bz + int((t >> 4) % 16);
      int ground = -1;
      for (int y = 200; y > 0; --y)
        if (At({chunk::FloorDiv(x), chunk::FloorDiv(z)}).blocks[chunk::CellIndex(chunk::FloorMod(x), y, chunk::FloorMod(z))] ==
            BlockTypes::GRASS) {
          ground = y;
          break;
        }
      if (ground < 0) continue;
      for (int dx = -2; dx <= 2; ++dx)
        for (int dz = -2; dz <= 2; ++dz)
          for (int dy = 3; dy <= 5; ++dy)
            if (std::abs(dx) + std::abs(dz) < 4) Set(x + dx, ground + dy, z + dz, BlockTypes::LEAVES_OAK);
      for (int dy = 1; dy <= 4; ++dy) Set(x, ground + dy, z, BlockTypes::LOG_OAK);
    }
  }

  std::map<std::pair<int, int>, std::unique_ptr<Chunk>> chunks_;
};

}  // namespace testing_support
