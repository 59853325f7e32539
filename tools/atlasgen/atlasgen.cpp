// Draws the block atlas: 128 x 128 pixels, 8 x 8 tiles of 16, row 0 at the
// top, each block's tile where the texture map looks for it. The art is plain
// pixel art with strong contrast between kinds so that blocks read at a
// distance; it is fully determined by this file (no randomness from outside).
//
// usage: atlasgen [OUT.png]   (default: assets/textures/blocks.png)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/gfx/texture.h"
#include "engine/math/rgba32.h"

namespace {

constexpr int kTile = 16;
constexpr int kTiles = 8;
constexpr int kSize = kTile * kTiles;

using engine::Rgba32;

// A fixed integer hash: the same speckles on every machine.
float Noise(int x, int y, int salt) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(salt) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return float(h & 0xffffff) / float(0x1000000);
}

Rgba32 Shade(int r, int g, int b, float f) {
  auto c = [f](int v) { return uint8_t(std::lround(std::fmin(255.f, std::fmax(0.f, v * f)))); };
  return Rgba32{c(r), c(g), c(b), 255};
}

// Per-pixel brightness jitter of +-amount around 1.
float Jitter(int x, int y, int salt, float amount) { return 1 + (Noise(x, y, salt) * 2 - 1) * amount; }

Rgba32 Stone(int x, int y) {
  float f = Jitter(x, y, 1, 0.08f);
  if (Noise(x / 2, y, 2) > 0.86f) f *= 0.78f;  // short dark streaks
  return Shade(128, 128, 128, f);
}

Rgba32 Dirt(int x, int y) {
  float f = Jitter(x, y, 3, 0.1f);
  if (Noise(x, y, 4) > 0.88f) f *= 0.7f;
  return Shade(134, 96, 67, f);
}

Rgba32 GrassTop(int x, int y) {
  float f = Jitter(x, y, 5, 0.12f);
  if (Noise(x, y, 6) > 0.9f) f *= 1.18f;
  return Shade(96, 160, 56, f);
}

Rgba32 GrassSide(int x, int y) {
  // Green overhang of 4 to 6 pixels from the top edge (y counts downwards).
  int depth = 4 + int(Noise(x, 0, 7) * 3);
  return y < depth ? GrassTop(x, y) : Dirt(x, y);
}

Rgba32 Bedrock(int x, int y) {
  float n = Noise(x / 2, y / 2, 8) * 0.6f + Noise(x, y, 9) * 0.4f;
  int v = n < 0.35f ? 40 : n < 0.65f ? 85 : 130;
  return Shade(v, v, v, Jitter(x, y, 10, 0.06f));
}

std::function<Rgba32(int, int)> Ore(int r, int g, int b, int salt) {
  return [=](int x, int y) {
    // Blobs of 2 x 2 pixel cells placed by the hash, each with a light edge.
    bool ore = Noise(x / 2, y / 2, salt) > 0.62f && x > 0 && x < kTile - 1 && y > 0 && y < kTile - 1;
    if (!ore) return Stone(x, y);
    float f = Jitter(x, y, salt + 1, 0.1f) * ((x + y) % 2 == 0 ? 1.1f : 0.9f);
    return Shade(r, g, b, f);
  };
}

Rgba32 Cobblestone(int x, int y) {
  // Rounded stones: each pixel belongs to the nearest of nine jittered centres
  // (wrapping, so the tile repeats); where two centres are about as near, mortar.
  float best = 1e9f, second = 1e9f;
  int owner = 0;
  for (int cy = -1; cy <= 3; ++cy)
    for (int cx = -1; cx <= 3; ++cx) {
      int wx = (cx + 3) % 3, wy = (cy + 3) % 3;
      float px = cx * 16 / 3.0f + 1 + Noise(wx, wy, 11) * 3.5f;
      float py = cy * 16 / 3.0f + 1 + Noise(wx, wy, 12) * 3.5f;
      float d = (x - px) * (x - px) + (y - py) * (y - py);
      if (d < best) {
        second = best;
        best = d;
        owner = wy * 3 + wx;
      } else if (d < second) {
        second = d;
      }
    }
  if (std::sqrt(second) - std::sqrt(best) < 1.1f) return Shade(66, 66, 66, Jitter(x, y, 13, 0.08f));
  float f = (0.85f + Noise(owner, 0, 14) * 0.3f) * Jitter(x, y, 15, 0.06f);
  return Shade(136, 136, 136, f);
}

Rgba32 LogSide(int x, int y) {
  bool groove = x % 4 == 0 || Noise(x, y / 3, 14) > 0.85f;
  return Shade(104, 80, 48, groove ? 0.72f : Jitter(x, y, 15, 0.06f));
}

Rgba32 LogEnd(int x, int y) {
  int ring = std::max(std::abs(2 * x - 15), std::abs(2 * y - 15)) / 2;  // 0 centre .. 7 edge
  if (ring == 7) return LogSide(x, y);
  float f = ring % 2 == 0 ? 1.0f : 0.82f;
  return Shade(182, 146, 92, f * Jitter(x, y, 16, 0.04f));
}

Rgba32 Planks(int x, int y) {
  int board = y / 4;
  int seam = (board % 2 == 0) ? 5 : 12;
  if (y % 4 == 3 || x == seam) return Shade(120, 92, 55, 1);
  float f = Jitter(board, 0, 17, 0.05f) * Jitter(x, y, 18, 0.04f);
  return Shade(180, 144, 90, f);
}

Rgba32 Leaves(int x, int y) {
  // Light grey so the block's green tint colours it; a third of the pixels
  // are holes (alpha 0) that show what lies behind.
  if (Noise(x, y, 19) < 0.33f) return Rgba32{0, 0, 0, 0};
  float f = Jitter(x, y, 20, 0.16f);
  return Shade(190, 190, 190, f);
}

Rgba32 Glowstone(int x, int y) {
  float n = Noise(x / 2, y / 2, 21);
  if (n > 0.7f) return Shade(255, 240, 170, Jitter(x, y, 22, 0.03f));
  if (n < 0.25f) return Shade(170, 120, 60, Jitter(x, y, 23, 0.05f));
  return Shade(236, 190, 100, Jitter(x, y, 24, 0.06f));
}

std::function<Rgba32(int, int)> Speckled(int r, int g, int b, int sr, int sg, int sb, int salt) {
  return [=](int x, int y) {
    float n = Noise(x, y, salt);
    if (n > 0.8f) return Shade(sr, sg, sb, Jitter(x, y, salt + 1, 0.06f));
    return Shade(r, g, b, Jitter(x, y, salt + 2, 0.07f));
  };
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = argc > 1 ? argv[1] : "assets/textures/blocks.png";
  engine::Texture atlas(kSize, kSize);
  auto tile = [&](int column, int row, const std::function<Rgba32(int, int)>& art) {
    for (int y = 0; y < kTile; ++y)
      for (int x = 0; x < kTile; ++x)
        // Tile rows count from the top; texture rows from the bottom.
        atlas.SetPixel(column * kTile + x, kSize - 1 - (row * kTile + y), art(x, y));
  };
  tile(0, 0, GrassTop);
  tile(0, 1, GrassSide);
  tile(0, 2, Dirt);
  tile(1, 0, Stone);
  tile(1, 1, Ore(28, 28, 28, 30));
  tile(1, 2, Ore(214, 170, 140, 32));
  tile(1, 3, Ore(250, 214, 60, 34));
  tile(1, 4, Ore(92, 228, 220, 36));
  tile(2, 0, Bedrock);
  tile(2, 1, Speckled(206, 206, 202, 128, 128, 128, 40));
  tile(2, 2, Speckled(156, 108, 88, 196, 150, 134, 43));
  tile(2, 3, Speckled(136, 136, 138, 100, 100, 102, 46));
  tile(2, 4, Cobblestone);
  tile(3, 0, Glowstone);
  tile(3, 1, Planks);
  tile(3, 2, LogEnd);
  tile(3, 3, LogSide);
  tile(3, 4, Leaves);
  if (!atlas.SavePng(out)) {
    std::fprintf(stderr, "could not write %s\n", out.c_str());
    return 1;
  }
  std::printf("wrote %s (%d x %d)\n", out.c_str(), kSize, kSize);
  return 0;
}
