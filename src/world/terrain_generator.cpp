#include "world/terrain_generator.h"

#include <algorithm>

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

// The cells of one column that still wait for a rule, by y, and a sampler
// that evaluates N3 at (wx + offset, y, wz) * scale for all of them in vector
// batches. Everything lives on the stack: a column has at most 256 cells.
struct ColumnList {
  int n = 0;
  uint8_t y[256];
  void Add(int v) { y[n++] = uint8_t(v); }
  // Adds v when `keep` holds, without a branch (the slot is written anyway;
  // a list never holds more than the column's 256 cells).
  void AddIf(int v, bool keep) {
    y[n & 255] = uint8_t(v);
    n += keep;
  }
};

// Sends v to `yes` or `no`, without a branch.
inline void Split(int v, bool cond, ColumnList& yes, ColumnList& no) {
  yes.AddIf(v, cond);
  no.AddIf(v, !cond);
}

// y as a float, looked up rather than converted cell by cell.
struct FloatTable {
  float v[256];
  constexpr FloatTable() : v() {
    for (int i = 0; i < 256; ++i) v[i] = float(i);
  }
};
constexpr FloatTable kYFloat;

class ColumnSampler {
 public:
  ColumnSampler(const engine::SimplexNoise& noise, int64_t wx, int64_t wz)
      : noise_(noise), wx_(wx), wz_(wz) {}

  // out[i] = N3(wx + offsetX, list.y[i], wz, scale).
  void Run(const ColumnList& list, int64_t offsetX, float scale, float* out) {
    if (list.n == 0) return;
    float x = float(wx_ + offsetX) * scale, z = float(wz_) * scale;
    for (int i = 0; i < list.n; ++i) ys_[i] = kYFloat.v[list.y[i]] * scale;
    noise_.Noise3Line(x, ys_, z, out, size_t(list.n));
    for (int i = 0; i < list.n; ++i) out[i] = 0.5f + 0.5f * out[i];
  }

 private:
  const engine::SimplexNoise& noise_;
  int64_t wx_, wz_;
  float ys_[256];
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
  for (int z = 0; z < 16; ++z) {
    for (int x = 0; x < 16; ++x) {
      int64_t wx = 16 * int64_t(position.x) + x, wz = 16 * int64_t(position.y) + z;
      int height = Height(wx, wz), bedrockTop = BedrockTop(wx, wz);
      uint8_t* column = blocks + ChunkData::Index(x, 0, z);  // y stride is 16
      auto at = [column](int y) -> uint8_t& { return column[y * ChunkData::kSizeZ]; };

      // Bedrock and air are final; the surface rules come after the cave test,
      // so the cells in between get a provisional block and wait.
      ColumnList open;
      int top = std::min(height, 255);
      for (int y = 0; y < bedrockTop; ++y) at(y) = BEDROCK;
      for (int y = bedrockTop; y <= top; ++y) {
        at(y) = y == height ? GRASS : y >= height - 4 ? DIRT : STONE;
        open.Add(y);
      }
      for (int y = std::max(top + 1, bedrockTop); y < 256; ++y) at(y) = AIR;

      ColumnSampler sampler(noise_, wx, wz);
      float v[256];
      // Cave: each sample only for the cells that passed the ones before
      // (the test is a conjunction, so skipping the rest changes nothing).
      ColumnList lists[2];
      ColumnList* cave = &lists[0];
      ColumnList* next = &lists[1];
      sampler.Run(open, 0, kC1, v);
      for (int i = 0; i < open.n; ++i) cave->AddIf(open.y[i], DepthFactor(open.y[i]) + v[i] < 0.5f);
      for (float scale : {kC2, kC3, kC4}) {
        sampler.Run(*cave, 0, scale, v);
        next->n = 0;
        for (int i = 0; i < cave->n; ++i) next->AddIf(cave->y[i], v[i] < 0.5f);
        std::swap(cave, next);
      }
      for (int i = 0; i < cave->n; ++i) at(cave->y[i]) = AIR;

      // Ores, in rule order, over the stone cells; a cell leaves the list at
      // the first rule that claims it. Gold first, only at y <= 63.
      ColumnList stone, rest;
      for (int i = 0; i < open.n; ++i)
        if (at(open.y[i]) == STONE) (open.y[i] <= 63 ? stone : rest).Add(open.y[i]);
      sampler.Run(stone, kGoldX, kO5, v);
      for (int i = 0; i < stone.n; ++i) {
        int y = stone.y[i];
        if (IsGold(y, DepthFactor(y), v[i])) at(y) = GOLD;
        else rest.Add(y);
      }

      // Diamond: o2 only at y <= 15, o3 only where o2 passed.
      ColumnList low, candidates, left;
      for (int i = 0; i < rest.n; ++i) (rest.y[i] <= 15 ? low : left).Add(rest.y[i]);
      sampler.Run(low, kDiamondX, kO2, v);
      for (int i = 0; i < low.n; ++i) Split(low.y[i], double(Pow4(v[i])) > 0.7, candidates, left);
      sampler.Run(candidates, kDiamondMaskX, kO3, v);
      for (int i = 0; i < candidates.n; ++i) {
        if (double(v[i]) < 0.1) at(candidates.y[i]) = DIAMOND;
        else left.Add(candidates.y[i]);
      }

      // Iron: o6 only where o4 passed.
      sampler.Run(left, kIronX, kO4, v);
      candidates.n = 0;
      rest.n = 0;
      for (int i = 0; i < left.n; ++i) Split(left.y[i], double(v[i]) < 0.1, candidates, rest);
      sampler.Run(candidates, kIronMaskX, kO6, v);
      for (int i = 0; i < candidates.n; ++i) {
        if (double(v[i]) > 0.8) at(candidates.y[i]) = IRON;
        else rest.Add(candidates.y[i]);
      }

      // Coal; what is left stays stone.
      sampler.Run(rest, kCoalX, kO1, v);
      for (int i = 0; i < rest.n; ++i)
        if (IsCoal(v[i])) at(rest.y[i]) = COAL;
    }
  }
}
