/*
 * Expands a short list of rows into flat arrays indexed by the block byte, so a lookup is a single
 * array read. Initialize fills them, and the lookups and table getters share that one instance.
 * Bytes without a row keep zeros: the lookups assert on them in debug builds, while the flat
 * tables return them unchecked.
 */
#include "world/block_types.h"

#include <cassert>

namespace BlockTypes {
namespace {

struct Tables {
  std::array<uint8_t, 256> light{};
  std::array<uint8_t, 256> density{};
  std::array<DigSoundType, 256> dig{};
  std::array<bool, 256> defined{};
  bool ready = false;
};

// Filled once before any worker thread starts, read-only afterwards.
Tables& T() {
  static Tables t;
  return t;
}

}  // namespace

void Initialize() {
  using D = DigSoundType;
  struct Row {
    // In chunk loading, density is also the lowest block value a non-overwriting structure block
    // replaces: 255 replaces only air, 63 also leaves (128).
    uint8_t type, light, density;
    D dig;
  };
  static constexpr Row rows[] = {
      {BEDROCK, 0, 255, D::Stone},     {GRASS, 0, 255, D::Grass},      {DIRT, 0, 255, D::Gravel},
      {STONE, 0, 255, D::Stone},       {COBBLESTONE, 0, 255, D::Stone}, {COAL, 0, 255, D::Stone},
      {IRON, 0, 255, D::Stone},        {GOLD, 0, 255, D::Stone},       {DIAMOND, 0, 255, D::Stone},
      {LOG_OAK, 0, 255, D::Wood},      {PLANKS_OAK, 0, 255, D::Wood},  {GLOWSTONE, 14, 255, D::Stone},
      {DIORITE, 0, 255, D::Stone},     {GRANITE, 0, 255, D::Stone},    {ANDESITE, 0, 255, D::Stone},
      {LEAVES_OAK, 0, 63, D::Grass},   {AIR, 0, 0, D::Silent},
  };
  Tables fresh;
  for (const Row& r : rows) {
    fresh.light[r.type] = r.light;
    fresh.density[r.type] = r.density;
    fresh.dig[r.type] = r.dig;
    fresh.defined[r.type] = true;
  }
  fresh.ready = true;
  // Copied into the existing instance, so references from the table getters stay valid.
  T() = fresh;
}

bool Initialized() { return T().ready; }
bool IsDefined(uint8_t t) { return T().defined[t]; }

uint8_t lightLevel(uint8_t t) {
  assert(T().defined[t] && "not a block type");
  return T().light[t];
}

uint8_t density(uint8_t t) {
  assert(T().defined[t] && "not a block type");
  return T().density[t];
}

DigSoundType digSound(uint8_t t) {
  assert(T().defined[t] && "not a block type");
  return T().dig[t];
}

const std::array<uint8_t, 256>& LightLevelTable() { return T().light; }
const std::array<uint8_t, 256>& DensityTable() { return T().density; }

}  // namespace BlockTypes
