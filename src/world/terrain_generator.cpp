#include "world/terrain_generator.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "world/block_types.h"
#include "world/chunk_data.h"
#include "world/chunk_geometry.h"

namespace {

// Offsets of the x coordinate that decorrelate the ore fields from the caves,
// and of z for the two surface samples.
constexpr int64_t kCoalX = 50000, kDiamondX = 40000, kDiamondMaskX = 30000, kIronX = 60000,
                  kGoldX = 70000, kIronMaskX = 80000, kSurfaceZ = 50000;
// Scales of the samples: larger features for the deeper cave layers.
constexpr float kC1 = 0.1f, kC2 = 0.04f, kC3 = 0.02f, kC4 = 0.01f;
constexpr float kO1 = 0.1f, kO2 = 0.1f, kO3 = 0.04f, kO4 = 0.1f, kO5 = 0.1f, kO6 = 0.03f;

// Depth factor: (min(y / 128, 1))^2, caves widen with depth.
constexpr float DepthFactor(int y) {
  float d = std::clamp(float(y) * 0.0078125f, 0.0f, 1.0f);
  return d * d;
}

// Highest y where gold can occur. S3 never leaves [-0.98, 0.98] for any
// point and any seed: bounding each corner's term by its best gradient,
// 32 (0.6 - r^2)^4 times the sum of the two largest offset components, a
// branch-and-bound over all offsets a cell's corners can see (Lipschitz
// margin, every corner order) finds no sum above 0.979. So N3 >= 0 up to
// float rounding (~1e-6), and f + o5 < 0.04 needs f < 0.04 + 1e-6: y <= 25,
// as f(26) = 0.0413. Cells above are not sampled for gold at all.
constexpr int kGoldTopY = 25;
static_assert(DepthFactor(kGoldTopY) < 0.04f && DepthFactor(kGoldTopY + 1) > 0.041f,
              "the gold reach follows the depth factor");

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

// The depth factor by y, computed once with the same operations.
struct DepthTable {
  float v[256];
  constexpr DepthTable() : v() {
    for (int y = 0; y < 256; ++y) v[y] = DepthFactor(y);
  }
};
constexpr DepthTable kDepth;

// The cells of one row of 16 columns (fixed local z) that still wait for a
// rule, as x * 256 + y, in increasing order. A row has 4096 cells.
constexpr int kRowCells = 16 * 256;
struct RowList {
  int n = 0;
  uint16_t cell[kRowCells + 1];  // +1: AddIf writes its slot before deciding
  void Add(int c) { cell[n++] = uint16_t(c); }
  // Adds c when `keep` holds, without a branch.
  void AddIf(int c, bool keep) {
    cell[n] = uint16_t(c);
    n += keep;
  }
};

// Evaluates N3(wx + offsetX, y, wz, scale) for every cell of a list in one
// vector batch: the row's points share z and come column by column, so the
// noise's per-cell reuse works across the whole list.
class RowSampler {
 public:
  RowSampler(const engine::SimplexNoise& noise, int64_t wx0) : noise_(noise), wx0_(wx0) {}
  void SetRow(int64_t wz) { wz_ = wz; }

  void Run(const RowList& list, int64_t offsetX, float scale, float* out) {
    if (list.n == 0) return;
    float z = float(wz_) * scale;
    int64_t x0 = wx0_ + offsetX;
    const uint16_t* cell = list.cell;
    int n = list.n;
    // Written as plain loops over the list so that they vectorize; a 32-bit
    // conversion rounds exactly as the 64-bit one where the value fits.
    if (x0 >= INT32_MIN && x0 + 15 <= INT32_MAX) {
      int32_t base = int32_t(x0);
      for (int i = 0; i < n; ++i) xs_[i] = float(base + int32_t(cell[i] >> 8)) * scale;
    } else {
      float colX[16];
      for (int x = 0; x < 16; ++x) colX[x] = float(x0 + x) * scale;
      for (int i = 0; i < n; ++i) xs_[i] = colX[cell[i] >> 8];
    }
    for (int i = 0; i < n; ++i) ys_[i] = float(int32_t(cell[i] & 255)) * scale;
    for (int i = 0; i < n; ++i) zs_[i] = z;
    noise_.Noise3Batch(xs_, ys_, zs_, out, size_t(list.n));
    for (int i = 0; i < list.n; ++i) out[i] = 0.5f + 0.5f * out[i];
  }

 private:
  const engine::SimplexNoise& noise_;
  int64_t wx0_, wz_ = 0;
  float xs_[kRowCells], ys_[kRowCells], zs_[kRowCells];
};

// The cells of one row of a chunk's blocks (fixed local z): cell c = x * 256 + y
// sits at c * 16 + z.
struct RowCells {
  uint8_t* blocks;
  int z;
  uint8_t& operator()(int c) const { return blocks[c * ChunkData::kSizeZ + z]; }
};

// The work of one row of columns after its terrain: lists[0] holds the cells
// from the bedrock to the surface, which the caves and then the ores test.
// Not cleared between rows: every list is filled before it is read.
struct RowWork {
  RowWork(const engine::SimplexNoise& noise, int64_t wx0) : sampler(noise, wx0) {}
  RowList lists[3];
  RowSampler sampler;
  float v[kRowCells];

  void CarveCaves(const RowCells& at) {
    const RowList& open = lists[0];
    RowList& a = lists[1];
    RowList& b = lists[2];
    // Cave: each sample only for the cells that passed the ones before (the
    // test is a conjunction, so skipping the rest changes nothing).
    sampler.Run(open, 0, kC1, v);
    a.n = 0;
    for (int i = 0; i < open.n; ++i) {
      int c = open.cell[i];
      a.AddIf(c, kDepth.v[c & 255] + v[i] < 0.5f);
    }
    RowList* cave = &a;
    RowList* next = &b;
    for (float scale : {kC2, kC3, kC4}) {
      sampler.Run(*cave, 0, scale, v);
      next->n = 0;
      for (int i = 0; i < cave->n; ++i) next->AddIf(cave->cell[i], v[i] < 0.5f);
      std::swap(cave, next);
    }
    for (int i = 0; i < cave->n; ++i) at(cave->cell[i]) = BlockTypes::AIR;
  }

  void PlaceOres(const RowCells& at) {
    using namespace BlockTypes;
    // Ores, in rule order, over the stone cells; a cell leaves the list at
    // the first rule that claims it. `stone` holds the cells still stone
    // (refiltered only after a rule claimed some: ores are rare), `part` the
    // ones a rule samples.
    const RowList& open = lists[0];
    RowList& stone = lists[1];
    RowList& part = lists[2];
    stone.n = 0;
    for (int i = 0; i < open.n; ++i) stone.AddIf(open.cell[i], at(open.cell[i]) == STONE);
    auto keepStone = [&] {
      int n = 0;
      for (int i = 0; i < stone.n; ++i) {
        int c = stone.cell[i];
        stone.cell[n] = uint16_t(c);
        n += at(c) == STONE;
      }
      stone.n = n;
    };

    // Gold, only at y <= 63, and only where the depth factor leaves room for
    // a sample below 0.04 (see kGoldTopY).
    part.n = 0;
    for (int i = 0; i < stone.n; ++i)
      part.AddIf(stone.cell[i], (stone.cell[i] & 255) <= kGoldTopY);
    sampler.Run(part, kGoldX, kO5, v);
    int claimed = 0;
    for (int i = 0; i < part.n; ++i) {
      int c = part.cell[i];
      bool gold = IsGold(c & 255, kDepth.v[c & 255], v[i]);
      if (gold) at(c) = GOLD;
      claimed += gold;
    }
    if (claimed > 0) keepStone();

    // Diamond: o2 only at y <= 15, o3 only where o2 passed.
    part.n = 0;
    for (int i = 0; i < stone.n; ++i) part.AddIf(stone.cell[i], (stone.cell[i] & 255) <= 15);
    sampler.Run(part, kDiamondX, kO2, v);
    int m = 0;
    for (int i = 0; i < part.n; ++i) {
      part.cell[m] = part.cell[i];
      m += double(Pow4(v[i])) > 0.7;
    }
    part.n = m;
    sampler.Run(part, kDiamondMaskX, kO3, v);
    claimed = 0;
    for (int i = 0; i < part.n; ++i) {
      bool diamond = double(v[i]) < 0.1;
      if (diamond) at(part.cell[i]) = DIAMOND;
      claimed += diamond;
    }
    if (claimed > 0) keepStone();

    // Iron: o6 only where o4 passed.
    sampler.Run(stone, kIronX, kO4, v);
    part.n = 0;
    for (int i = 0; i < stone.n; ++i) part.AddIf(stone.cell[i], double(v[i]) < 0.1);
    sampler.Run(part, kIronMaskX, kO6, v);
    claimed = 0;
    for (int i = 0; i < part.n; ++i) {
      bool iron = double(v[i]) > 0.8;
      if (iron) at(part.cell[i]) = IRON;
      claimed += iron;
    }
    if (claimed > 0) keepStone();

    // Coal; what is left stays stone.
    sampler.Run(stone, kCoalX, kO1, v);
    for (int i = 0; i < stone.n; ++i)
      if (IsCoal(v[i])) at(stone.cell[i]) = COAL;
  }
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
      int64_t wx = chunk::kSizeX * int64_t(position.x) + x, wz = chunk::kSizeZ * int64_t(position.y) + z;
      int height = Height(wx, wz), bedrockTop = BedrockTop(wx, wz);
      for (int y = 0; y < 256; ++y) {
        uint8_t& b = blocks[chunk::CellIndex(x, y, z)];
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
  int64_t wx0 = chunk::kSizeX * int64_t(position.x);
  // Large (about 90 KiB), so not on the stack of a small worker thread.
  auto row = std::make_unique<RowWork>(noise_, wx0);
  RowList& open = row->lists[0];
  // Air everywhere first: most of a chunk, and one contiguous fill.
  std::memset(blocks, AIR, size_t(ChunkData::kBlockCount));
  for (int z = 0; z < 16; ++z) {
    int64_t wz = chunk::kSizeZ * int64_t(position.y) + z;
    row->sampler.SetRow(wz);
    const RowCells at{blocks, z};

    // Bedrock and air are final; the surface rules come after the cave test,
    // so the cells in between get a provisional block and wait.
    open.n = 0;
    for (int x = 0; x < 16; ++x) {
      int64_t wx = wx0 + x;
      int height = Height(wx, wz), bedrockTop = BedrockTop(wx, wz);
      int top = std::min(height, 255);
      int c0 = x * 256;
      for (int y = 0; y < bedrockTop; ++y) at(c0 + y) = BEDROCK;
      for (int y = bedrockTop; y <= top; ++y) {
        at(c0 + y) = y == height ? GRASS : y >= height - 4 ? DIRT : STONE;
        open.Add(c0 + y);
      }
      // Above: already air.
    }
    row->CarveCaves(at);
    row->PlaceOres(at);
  }
}
