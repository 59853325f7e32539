#include "world/terrain_generator.h"

#include <algorithm>
#include <vector>

#include "world/block_types.h"
#include "world/chunk_data.h"

namespace {

// Offsets of the x coordinate that decorrelate the ore fields from the caves,
// and of z for the two surface samples.
constexpr int64_t kCoalX = 50000, kDiamondX = 40000, kDiamondMaskX = 30000, kIronX = 60000,
                  kGoldX = 70000, kIronMaskX = 80000, kSurfaceZ = 50000;
// Scales of the samples: larger features for the deeper cave layers.
constexpr float kC1 = 0.1f, kC2 = 0.04f, kC3 = 0.02f, kC4 = 0.01f;
constexpr float kO1 = 0.1f, kO2 = 0.1f, kO3 = 0.04f, kO4 = 0.1f, kO5 = 0.1f, kO6 = 0.03f;

// Depth factor: (min(y / 128, 1))^2, caves widen with depth.
inline float DepthFactor(int y) {
  float d = std::clamp(float(y) * 0.0078125f, 0.0f, 1.0f);
  return d * d;
}

// o2^4 in single precision: the product is exact in double before the one
// rounding to float, so every device agrees.
inline float Pow4(float v) {
  double d = v;
  double sq = d * d;
  return float(sq * sq);
}

inline bool IsCave(float f, float c1, float c2, float c3, float c4) {
  return f + c1 < 0.5f && c2 < 0.5f && c3 < 0.5f && c4 < 0.5f;
}
inline bool IsGold(int y, float f, float o5) { return y <= 63 && double(f + o5) < 0.04; }
inline bool IsDiamond(int y, float o2, float o3) {
  return y <= 15 && double(Pow4(o2)) > 0.7 && double(o3) < 0.1;
}
inline bool IsIron(float o4, float o6) { return double(o4) < 0.1 && double(o6) > 0.8; }
inline bool IsCoal(float o1) { return double(o1) < 0.08; }

// One cell that still waits for a rule: where it is and its world point.
struct Pending {
  int32_t index;  // into blocks
  int32_t y;
  int64_t wx, wz;
  float f;
};

// Evaluates N3 at (wx + offset, y, wz) * scale for every pending cell, in
// vector batches; results land in `out` in cell order.
class Sampler {
 public:
  explicit Sampler(const engine::SimplexNoise& noise) : noise_(noise) {}

  void Run(const std::vector<Pending>& cells, int64_t offsetX, float scale,
           std::vector<float>& out) {
    size_t n = cells.size();
    xs_.resize(n), ys_.resize(n), zs_.resize(n), out.resize(n);
    for (size_t i = 0; i < n; ++i) {
      xs_[i] = float(cells[i].wx + offsetX) * scale;
      ys_[i] = float(int64_t(cells[i].y)) * scale;
      zs_[i] = float(cells[i].wz) * scale;
    }
    noise_.Noise3Batch(xs_.data(), ys_.data(), zs_.data(), out.data(), n);
    for (size_t i = 0; i < n; ++i) out[i] = 0.5f + 0.5f * out[i];
  }

 private:
  const engine::SimplexNoise& noise_;
  std::vector<float> xs_, ys_, zs_;
};

}  // namespace

TerrainGenerator::TerrainGenerator(int32_t worldSeed) : worldSeed_(worldSeed), noise_(worldSeed) {}

float TerrainGenerator::N2(int64_t a, int64_t b, float s) const {
  return 0.5f + 0.5f * noise_.Noise2(float(a) * s, float(b) * s);
}

float TerrainGenerator::N3(int64_t a, int64_t b, int64_t c, float s) const {
  return 0.5f + 0.5f * noise_.Noise3(float(a) * s, float(b) * s, float(c) * s);
}

int TerrainGenerator::Height(int64_t wx, int64_t wz) const {
  // Clamped only so that a noise value out of its usual range cannot leave
  // the chunk; with values in [0, 1] it is 64-80.
  return std::clamp(int(N2(wx, wz + kSurfaceZ, 0.01f) * 16.0f + 64.0f), 0, 255);
}

int TerrainGenerator::BedrockTop(int64_t wx, int64_t wz) const {
  return std::clamp(int(N2(wx, wz + kSurfaceZ, 1.0f) * 3.0f + 1.0f), 0, 255);
}

void TerrainGenerator::GenerateBlocksReference(engine::Int2 position, uint8_t* blocks) const {
  using namespace BlockTypes;
  for (int z = 0; z < 16; ++z) {
    for (int x = 0; x < 16; ++x) {
      int64_t wx = 16 * int64_t(position.x) + x, wz = 16 * int64_t(position.y) + z;
      int height = Height(wx, wz), bedrockTop = BedrockTop(wx, wz);
      for (int y = 0; y < 256; ++y) {
        uint8_t& b = blocks[ChunkData::Index(x, y, z)];
        if (y < bedrockTop) {
          b = BEDROCK;
          continue;
        }
        if (y > height) {
          b = AIR;
          continue;
        }
        float f = DepthFactor(y);
        float c1 = N3(wx, y, wz, kC1), c2 = N3(wx, y, wz, kC2), c3 = N3(wx, y, wz, kC3),
              c4 = N3(wx, y, wz, kC4);
        float o1 = N3(wx + kCoalX, y, wz, kO1), o2 = N3(wx + kDiamondX, y, wz, kO2),
              o3 = N3(wx + kDiamondMaskX, y, wz, kO3), o4 = N3(wx + kIronX, y, wz, kO4),
              o5 = N3(wx + kGoldX, y, wz, kO5), o6 = N3(wx + kIronMaskX, y, wz, kO6);
        if (IsCave(f, c1, c2, c3, c4)) b = AIR;
        else if (y == height) b = GRASS;
        else if (y >= height - 4) b = DIRT;
        else if (IsGold(y, f, o5)) b = GOLD;
        else if (IsDiamond(y, o2, o3)) b = DIAMOND;
        else if (IsIron(o4, o6)) b = IRON;
        else if (IsCoal(o1)) b = COAL;
        else b = STONE;
      }
    }
  }
}

void TerrainGenerator::GenerateBlocks(engine::Int2 position, uint8_t* blocks) const {
  using namespace BlockTypes;
  // Pass 1: the columns; bedrock and air are final, every other cell waits.
  std::vector<Pending> cells, next;
  cells.reserve(16 * 16 * 80);
  next.reserve(16 * 16 * 80);
  for (int z = 0; z < 16; ++z) {
    for (int x = 0; x < 16; ++x) {
      int64_t wx = 16 * int64_t(position.x) + x, wz = 16 * int64_t(position.y) + z;
      int height = Height(wx, wz), bedrockTop = BedrockTop(wx, wz);
      for (int y = 0; y < 256; ++y) {
        int index = ChunkData::Index(x, y, z);
        if (y < bedrockTop) blocks[index] = BEDROCK;
        else if (y > height) blocks[index] = AIR;
        // The surface rules follow the cave test, so the block is provisional
        // and the cell still takes part in the cave passes.
        else {
          blocks[index] = y == height ? GRASS : y >= height - 4 ? DIRT : STONE;
          cells.push_back({index, y, wx, wz, DepthFactor(y)});
        }
      }
    }
  }

  Sampler sampler(noise_);
  std::vector<float> s, t;
  // Keeps, in order, the cells for which `keep(i)` holds.
  auto filter = [&](auto keep) {
    next.clear();
    for (size_t i = 0; i < cells.size(); ++i)
      if (keep(i)) next.push_back(cells[i]);
    cells.swap(next);
  };

  // Cave passes: each sample only for the cells that passed the ones before.
  // Cells that fail a test are decided by the surface and ore rules below, so
  // they go to the solid list.
  std::vector<Pending> solid;
  solid.reserve(16 * 16 * 80);
  auto cavePass = [&](float scale, auto passes) {
    sampler.Run(cells, 0, scale, s);
    filter([&](size_t i) {
      if (passes(cells[i], s[i])) return true;
      solid.push_back(cells[i]);
      return false;
    });
  };
  cavePass(kC1, [](const Pending& c, float v) { return c.f + v < 0.5f; });
  cavePass(kC2, [](const Pending&, float v) { return v < 0.5f; });
  cavePass(kC3, [](const Pending&, float v) { return v < 0.5f; });
  cavePass(kC4, [](const Pending&, float v) { return v < 0.5f; });
  for (const Pending& c : cells) blocks[c.index] = AIR;

  // Ore passes over the stone cells (below the four dirt cells), in rule
  // order; a cell leaves the list at the first rule that claims it.
  cells.clear();
  for (const Pending& c : solid)
    if (blocks[c.index] == STONE) cells.push_back(c);

  // Gold: only at y <= 63.
  next.clear();
  std::vector<Pending> deep;
  for (const Pending& c : cells) (c.y <= 63 ? deep : next).push_back(c);
  sampler.Run(deep, kGoldX, kO5, s);
  for (size_t i = 0; i < deep.size(); ++i) {
    if (IsGold(deep[i].y, deep[i].f, s[i])) blocks[deep[i].index] = GOLD;
    else next.push_back(deep[i]);
  }
  cells.swap(next);

  // Diamond: only at y <= 15, and o3 only where o2 passed.
  {
    std::vector<Pending> low, rest;
    for (const Pending& c : cells) (c.y <= 15 ? low : rest).push_back(c);
    sampler.Run(low, kDiamondX, kO2, s);
    std::vector<Pending> candidates;
    for (size_t i = 0; i < low.size(); ++i) {
      if (double(Pow4(s[i])) > 0.7) candidates.push_back(low[i]);
      else rest.push_back(low[i]);
    }
    sampler.Run(candidates, kDiamondMaskX, kO3, t);
    for (size_t i = 0; i < candidates.size(); ++i) {
      if (double(t[i]) < 0.1) blocks[candidates[i].index] = DIAMOND;
      else rest.push_back(candidates[i]);
    }
    cells.swap(rest);
  }

  // Iron: o6 only where o4 passed.
  {
    sampler.Run(cells, kIronX, kO4, s);
    std::vector<Pending> candidates, rest;
    for (size_t i = 0; i < cells.size(); ++i)
      (double(s[i]) < 0.1 ? candidates : rest).push_back(cells[i]);
    sampler.Run(candidates, kIronMaskX, kO6, t);
    for (size_t i = 0; i < candidates.size(); ++i) {
      if (double(t[i]) > 0.8) blocks[candidates[i].index] = IRON;
      else rest.push_back(candidates[i]);
    }
    cells.swap(rest);
  }

  // Coal; what is left stays stone.
  sampler.Run(cells, kCoalX, kO1, s);
  for (size_t i = 0; i < cells.size(); ++i)
    if (IsCoal(s[i])) blocks[cells[i].index] = COAL;
}
