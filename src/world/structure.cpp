/*
 * Builds the well, oak trees and cave entrances as lists of block changes around an origin.
 * Initialize must run first: it publishes one read-only map, from which Generate hands out the
 * well as it is, while trees and caves are built per call from a SeededRandom of their own. The
 * draws come in a fixed order, so adding, dropping or moving one changes what a given seed yields.
 */
#include "world/structure.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include "engine/log/log.h"
#include "world/block_types.h"
#include "world/seeded_random.h"

namespace {

// The same type as Structure::Templates, which is private.
using TemplateMap = std::map<StructureType, std::shared_ptr<const Structure::ChangeList>>;

// The template map is swapped as a whole, so a reader always sees either the
// old complete map or the new one.
std::atomic<std::shared_ptr<const TemplateMap>>& TemplateSlot() {
  static std::atomic<std::shared_ptr<const TemplateMap>> slot;
  return slot;
}

// The cave entrance's box: the whole chunk across, 48 cells deep.
constexpr int kCaveX = 16, kCaveY = 48, kCaveZ = 16;
// z runs fastest: (1, 2, 3) gives (1 * 48 + 2) * 16 + 3 = 803, and the last cell (15, 47, 15)
// gives 12287.
constexpr int CaveIndex(int x, int y, int z) { return (x * kCaveY + y) * kCaveZ + z; }

}  // namespace

void Structure::Initialize() {
  Templates templates;
  for (Type type : {Type::OAK_TREE, Type::WELL, Type::CAVE_ENTRANCE})
    GenerateTemplate(templates, type);
  // The release store pairs with the acquire load in Generate, so a thread that sees the new
  // pointer also sees the filled map.
  TemplateSlot().store(std::make_shared<const Templates>(std::move(templates)),
                       std::memory_order_release);
}

void Structure::GenerateTemplate(Templates& templates, Type type) {
  engine::LogInfo("Generating structure type: {}", StructureTypeName(type));
  // Trees and caves get an empty entry, which Generate never returns but needs for its lookup to
  // succeed.
  templates[type] = std::make_shared<const ChangeList>(type == Type::WELL ? Well() : ChangeList{});
}

bool Structure::OverwritesEverything(Type type) {
  return type == Type::WELL || type == Type::CAVE_ENTRANCE;
}

std::shared_ptr<const Structure::ChangeList> Structure::Generate(Type type, int32_t seed) {
  // Holding this pointer keeps the map alive until the call ends, even if Initialize swaps in
  // another meanwhile.
  auto templates = TemplateSlot().load(std::memory_order_acquire);
  if (!templates) throw std::out_of_range("Structure templates are not initialized");
  const auto& entry = templates->at(type);
  switch (type) {
    case Type::WELL: return entry;
    case Type::OAK_TREE: return std::make_shared<const ChangeList>(OakTree(seed));
    case Type::CAVE_ENTRANCE: return std::make_shared<const ChangeList>(CaveEntrance(seed));
  }
  throw std::out_of_range("Unknown structure type");
}

Structure::ChangeList Structure::Well() {
  using namespace BlockTypes;
  ChangeList c;
  // 36 platform + 16 rim + 16 roof + 8 posts + 64 shaft = 140 changes.
  c.reserve(140);
  for (int z = -2; z <= 3; ++z)
    for (int x = -2; x <= 3; ++x) c.push_back({x, -1, z, COBBLESTONE});  // platform
  for (int z = -1; z <= 2; ++z)
    for (int x = -1; x <= 2; ++x) c.push_back({x, 0, z, COBBLESTONE});  // rim
  for (int z = -1; z <= 2; ++z)
    for (int x = -1; x <= 2; ++x) c.push_back({x, 3, z, PLANKS_OAK});  // roof
  for (int y = 1; y <= 2; ++y) {                                       // posts
    c.push_back({-1, y, -1, PLANKS_OAK});
    c.push_back({2, y, -1, PLANKS_OAK});
    c.push_back({-1, y, 2, PLANKS_OAK});
    c.push_back({2, y, 2, PLANKS_OAK});
  }
  // Has to come last: its AIR overrides the cobblestone pushed above at y 0 and -1. The shaft ends
  // at y -15.
  for (int k = 0; k < 16; ++k) {  // shaft, from the rim down through the platform
    c.push_back({0, -k, 0, AIR});
    c.push_back({1, -k, 0, AIR});
    c.push_back({0, -k, 1, AIR});
    c.push_back({1, -k, 1, AIR});
  }
  return c;
}

Structure::ChangeList Structure::OakTree(int32_t seed) {
  using namespace BlockTypes;
  SeededRandom r(seed);
  ChangeList c;
  // The cell under the trunk; the density rule keeps the grass it stands on.
  c.push_back({0, -1, 0, DIRT});
  if (r.Next(100) == 0) {  // about one tree in a hundred is a single log
    c.push_back({0, 0, 0, LOG_OAK});
    return c;
  }
  int h = r.Next(4, 7);
  if (r.Next(100) == 0) h = 10;  // a rare tall tree; both draws are always made
  for (int k = 0; k < h; ++k) c.push_back({0, k, 0, LOG_OAK});
  c.push_back({0, h, 0, LEAVES_OAK});
  // With h = 5 the trunk fills y 0 to 4, the cap sits at 5 and these arms at 5 down to 2; even h =
  // 4 keeps leaves off y 0.
  for (int L = h; L >= h - 3; --L) {
    c.push_back({1, L, 0, LEAVES_OAK});
    c.push_back({0, L, 1, LEAVES_OAK});
    c.push_back({-1, L, 0, LEAVES_OAK});
    c.push_back({0, L, -1, LEAVES_OAK});
  }
  static constexpr std::array<std::array<int, 2>, 4> kCorners = {{{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}};
  for (auto [x, z] : kCorners)
    if (r.Next(0, 2) == 0) c.push_back({x, h - 1, z, LEAVES_OAK});
  static constexpr std::array<std::array<int, 2>, 16> kRing = {
      {{2, -1}, {2, 0}, {2, 1}, {-2, -1}, {-2, 0}, {-2, 1}, {-1, 2}, {0, 2}, {1, 2}, {-1, -2},
       {0, -2}, {1, -2}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}}};
  static constexpr std::array<std::array<int, 2>, 4> kOuter = {{{2, 2}, {-2, 2}, {2, -2}, {-2, -2}}};
  // The ring is the 5 by 5 square without its centre, arms and outer corners: 25 - 1 - 4 - 4 = 16
  // cells.
  for (int L : {h - 2, h - 3}) {
    for (auto [x, z] : kRing) c.push_back({x, L, z, LEAVES_OAK});
    for (auto [x, z] : kOuter)
      if (r.Next(0, 2) == 0) c.push_back({x, L, z, LEAVES_OAK});
  }
  return c;
}

Structure::ChangeList Structure::CaveEntrance(int32_t seed) {
  SeededRandom r(seed);
  // Marking cells here first means the overlapping balls below yield one change per cell.
  std::vector<uint8_t> grid(size_t(kCaveX * kCaveY * kCaveZ), 0);
  int count = r.Next(5, 11);
  struct Point {
    int x, y, z;
  };
  std::vector<Point> points;
  for (int i = 0; i < count; ++i) {
    int px = r.Next(2, 13);
    int pz = r.Next(2, 13);
    points.push_back({px, 44 - 4 * i, pz});
  }
  for (int t = 0; t + 1 < count; ++t) {
    const Point& p = points[size_t(t)];
    const Point& q = points[size_t(t) + 1];
    // The tunnel narrows as it goes down.
    float radius = 2.0f - 1.25f * std::min(float(t) / float(count), 1.0f);
    // Sixteen centres, both ends included. Neighbouring points differ by at most 10 in x or z, so
    // a step stays under one cell per axis and the tunnel has no gaps.
    for (int k = 0; k <= 15; ++k) {
      float u = float(k) / 15.0f;
      int cx = int(float(p.x) + float(q.x - p.x) * u);
      int cy = int(float(p.y) + float(q.y - p.y) * u);
      int cz = int(float(p.z) + float(q.z - p.z) * u);
      for (int c = -2; c <= 2; ++c) {
        for (int b = -2; b <= 2; ++b) {
          for (int a = -2; a <= 2; ++a) {
            int x = cx + c, y = cy + b, z = cz + a;
            // Centres lie at 2 to 12 in x and z and 8 to 44 in y, so a reach of 2 fits the box;
            // this test protects the grid index if those ranges change.
            if (x < 0 || x >= kCaveX || y < 0 || y >= kCaveY || z < 0 || z >= kCaveZ) continue;
            if (std::sqrt(float(a * a + b * b + c * c)) <= radius) grid[size_t(CaveIndex(x, y, z))] = 1;
          }
        }
      }
    }
  }
  ChangeList out;
  // The box hangs below the origin: grid y 47 becomes -1 and y 0 becomes -48.
  for (int z = 0; z < kCaveZ; ++z)
    for (int y = 0; y < kCaveY; ++y)
      for (int x = 0; x < kCaveX; ++x)
        if (grid[size_t(CaveIndex(x, y, z))]) out.push_back({x, y - kCaveY, z, BlockTypes::AIR});
  return out;
}
