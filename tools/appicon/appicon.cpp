// Draws the game's application icon: one glowstone block (the light of the
// world's caves) seen from above at an angle, its three visible faces sampled
// from the block atlas (top lit, the two sides in shade), on a transparent
// square. Used by the desktop entry of the installed game.
//
// usage: appicon OUT.png [SIZE]   (SIZE: 256 unless given, 16-1024)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/files/assets.h"
#include "engine/gfx/texture.h"
#include "engine/math/rgba32.h"
#include "render/texture_mapper.h"
#include "world/block_types.h"

namespace {

using engine::Rgba32;
using engine::Vec2;

constexpr int kAtlasTiles = 8;

// Texel (u, v in 0..1 across the tile, v down) of the atlas tile whose top-left corner is `tl`.
Rgba32 Sample(const engine::Texture& atlas, Vec2 tl, float u, float v) {
  const int tile = atlas.width() / kAtlasTiles;
  int x = int(tl.x) * tile + std::clamp(int(u * float(tile)), 0, tile - 1);
  int yFromTop = int(tl.y) * tile + std::clamp(int(v * float(tile)), 0, tile - 1);
  return atlas.GetPixel(x, atlas.height() - 1 - yFromTop);
}

Rgba32 Shade(Rgba32 c, float f) {
  auto s = [f](uint8_t v) { return uint8_t(std::clamp(float(v) * f, 0.0f, 255.0f)); };
  return {s(c.r), s(c.g), s(c.b), c.a};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: appicon OUT.png [SIZE]\n");
    return 2;
  }
  const std::string out = argv[1];
  const int size = argc > 2 ? std::atoi(argv[2]) : 256;
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "appicon: SIZE must be 16-1024\n");
    return 2;
  }
  auto atlas = engine::Texture::LoadPng(engine::Assets::Path("textures/blocks.png"));
  if (!atlas || atlas->width() < kAtlasTiles || atlas->height() < kAtlasTiles) {
    std::fprintf(stderr, "appicon: the block atlas could not be read\n");
    return 1;
  }
  BlockTypes::Initialize();
  const TextureMapper mapper;
  const TextureMap& block = mapper.Get(BlockTypes::GLOWSTONE);
  const Rgba32 tint = block.defaultColor;

  // An isometric cube, y growing downwards: the top is the rhombus (0, -1)
  // (1, -0.5) (0, 0) (-1, -0.5); the left and right faces hang 1 below its two
  // lower edges, so the whole block spans x -1..1 and y -1..1.
  engine::Texture icon(size, size);
  const float scale = float(size) * 0.46f, centre = float(size) * 0.5f;
  constexpr float h = 0.5f;
  constexpr int kSamples = 4;  // per axis: smooth edges
  auto colourAt = [&](float x, float y) -> Rgba32 {
    float u = ((y + 2 * h) / h + x) / 2, v = ((y + 2 * h) / h - x) / 2;
    if (u >= 0 && u <= 1 && v >= 0 && v <= 1) {
      Rgba32 t = Sample(*atlas, block.top.tl, u, v);
      return {uint8_t(t.r * tint.r / 255), uint8_t(t.g * tint.g / 255), uint8_t(t.b * tint.b / 255), 255};
    }
    if (x >= -1 && x < 0) {
      float fu = x + 1, fv = y + h - fu * h;
      if (fv >= 0 && fv <= 1) return Shade(Sample(*atlas, block.left.tl, fu, fv), 0.75f);
    }
    if (x >= 0 && x <= 1) {
      float fu = x, fv = y + fu * h;
      if (fv >= 0 && fv <= 1) return Shade(Sample(*atlas, block.right.tl, fu, fv), 0.55f);
    }
    return {0, 0, 0, 0};
  };
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, covered = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          float x = (float(px) + (float(sx) + 0.5f) / kSamples - centre) / scale;
          float y = (float(py) + (float(sy) + 0.5f) / kSamples - centre) / scale;
          Rgba32 c = colourAt(x, y);
          if (c.a == 0) continue;
          r += c.r;
          g += c.g;
          b += c.b;
          covered += 1;
        }
      if (covered == 0) continue;  // stays transparent
      icon.SetPixel(px, size - 1 - py,
                    Rgba32{uint8_t(r / covered), uint8_t(g / covered), uint8_t(b / covered),
                           uint8_t(std::lround(255 * covered / (kSamples * kSamples)))});
    }
  icon.Apply();
  if (!icon.SavePng(out)) {
    std::fprintf(stderr, "appicon: could not write %s\n", out.c_str());
    return 1;
  }
  std::printf("appicon: wrote %s (%d x %d)\n", out.c_str(), size, size);
  return 0;
}
