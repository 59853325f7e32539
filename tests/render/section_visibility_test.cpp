#include "render/section_visibility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/camera.h"
#include "storage/chunk_data_manager.h"
#include "world/block_types.h"
#include "world/chunk_geometry.h"
#include "world/structure.h"
#include "world/terrain_generator.h"

namespace {

using engine::Int2;
using engine::Vec3;
using SV = SectionVisibility;
using Blocks = std::vector<uint8_t>;

Blocks Filled(uint8_t type) { return Blocks(size_t(chunk::kBlockCount), type); }

// Sets the cells from `lo` to `hi` (inclusive, local coordinates) to `type`.
void Box(Blocks& b, std::array<int, 3> lo, std::array<int, 3> hi, uint8_t type) {
  for (int x = lo[0]; x <= hi[0]; ++x)
    for (int y = lo[1]; y <= hi[1]; ++y)
      for (int z = lo[2]; z <= hi[2]; ++z) b[size_t(chunk::CellIndex(x, y, z))] = type;
}

std::array<uint16_t, SV::kSections> Masks(const Blocks& b) {
  std::array<uint16_t, SV::kSections> m{};
  SV::Connectivity(b.data(), m.data());
  return m;
}

uint16_t Pairs(std::initializer_list<std::pair<int, int>> pairs) {
  uint16_t m = 0;
  for (auto [a, b] : pairs) m |= uint16_t(1u << SV::PairBit(a, b));
  return m;
}

// The plain way: label each see-through cell's component breadth first and
// join the sides each component touches.
uint16_t ReferenceMask(const Blocks& b, int section) {
  auto open = [&](int x, int y, int z) { return b[size_t(chunk::CellIndex(x, section * 16 + y, z))] >= 128; };
  std::vector<int> label(4096, -1);
  uint16_t joined = 0;
  std::vector<int> queue;
  for (int start = 0; start < 4096; ++start) {
    int sx = start >> 8, sy = (start >> 4) & 15, sz = start & 15;
    if (label[size_t(start)] >= 0 || !open(sx, sy, sz)) continue;
    label[size_t(start)] = start;
    queue.assign(1, start);
    int sides = 0;
    for (size_t i = 0; i < queue.size(); ++i) {
      int c = queue[i];
      int p[3] = {c >> 8, (c >> 4) & 15, c & 15};
      for (int axis = 0; axis < 3; ++axis) {
        if (p[axis] == 15) sides |= 1 << (2 * axis);
        if (p[axis] == 0) sides |= 1 << (2 * axis + 1);
        for (int d : {-1, 1}) {
          int q[3] = {p[0], p[1], p[2]};
          q[axis] += d;
          if (q[axis] < 0 || q[axis] > 15 || !open(q[0], q[1], q[2])) continue;
          int n = (q[0] << 8) | (q[1] << 4) | q[2];
          if (label[size_t(n)] >= 0) continue;
          label[size_t(n)] = start;
          queue.push_back(n);
        }
      }
    }
    for (int a = 0; a < 6; ++a)
      for (int c = a + 1; c < 6; ++c)
        if ((sides >> a & 1) && (sides >> c & 1)) joined |= uint16_t(1u << SV::PairBit(a, c));
  }
  return joined;
}

// The plain way to a section's portals: for each pair of sides (from, to),
// the box on `to` of the cells of every component touching both.
std::array<std::array<SV::Portal, 6>, 6> ReferencePortals(const Blocks& b, int section) {
  auto open = [&](int x, int y, int z) { return b[size_t(chunk::CellIndex(x, section * 16 + y, z))] >= 128; };
  std::array<std::array<SV::Portal, 6>, 6> portals;
  for (auto& row : portals) row.fill(SV::kNoPortal);
  std::vector<int> label(4096, -1);
  for (int start = 0; start < 4096; ++start) {
    if (label[size_t(start)] >= 0 || !open(start >> 8, (start >> 4) & 15, start & 15)) continue;
    std::vector<int> cells{start};
    label[size_t(start)] = start;
    for (size_t i = 0; i < cells.size(); ++i) {
      int c = cells[i], p[3] = {c >> 8, (c >> 4) & 15, c & 15};
      for (int axis = 0; axis < 3; ++axis)
        for (int d : {-1, 1}) {
          int q[3] = {p[0], p[1], p[2]};
          q[axis] += d;
          if (q[axis] < 0 || q[axis] > 15 || !open(q[0], q[1], q[2])) continue;
          int n = (q[0] << 8) | (q[1] << 4) | q[2];
          if (label[size_t(n)] < 0) label[size_t(n)] = start, cells.push_back(n);
        }
    }
    // Each side's box of this component: u, v as the Portal says.
    int lo[6][2], hi[6][2];
    for (int f = 0; f < 6; ++f) lo[f][0] = lo[f][1] = 16, hi[f][0] = hi[f][1] = -1;
    for (int c : cells) {
      int x = c >> 8, y = (c >> 4) & 15, z = c & 15;
      const int uv[6][2] = {{y, z}, {y, z}, {x, z}, {x, z}, {x, y}, {x, y}};
      const bool on[6] = {x == 15, x == 0, y == 15, y == 0, z == 15, z == 0};
      for (int f = 0; f < 6; ++f)
        if (on[f])
          for (int k = 0; k < 2; ++k) lo[f][k] = std::min(lo[f][k], uv[f][k]), hi[f][k] = std::max(hi[f][k], uv[f][k]);
    }
    for (int e = 0; e < 6; ++e)
      for (int f = 0; f < 6; ++f) {
        if (e == f || hi[e][0] < 0 || hi[f][0] < 0) continue;
        SV::Portal& p = portals[size_t(e)][size_t(f)];
        p = {uint8_t(std::min(int(p.u0), lo[f][0])), uint8_t(std::max(int(p.u1), hi[f][0])),
             uint8_t(std::min(int(p.v0), lo[f][1])), uint8_t(std::max(int(p.v1), hi[f][1]))};
      }
  }
  return portals;
}

TEST(SectionVisibilityTest, PairBitsNumberTheFifteenPairsOnce) {
  uint16_t seen = 0;
  for (int a = 0; a < 6; ++a)
    for (int b = a + 1; b < 6; ++b) {
      int bit = SV::PairBit(a, b);
      ASSERT_GE(bit, 0);
      ASSERT_LT(bit, 15);
      EXPECT_EQ(bit, SV::PairBit(b, a));
      EXPECT_FALSE(seen >> bit & 1) << a << "," << b;
      seen |= uint16_t(1u << bit);
    }
  EXPECT_EQ(seen, SV::kAllJoined);
  EXPECT_EQ(SV::PairBit(SV::kPlusX, SV::kMinusX), 0);
  EXPECT_EQ(SV::PairBit(SV::kPlusY, SV::kMinusY), 9);
  EXPECT_EQ(SV::PairBit(SV::kPlusZ, SV::kMinusZ), 14);
}

struct SectionCase {
  std::string name;
  std::vector<std::pair<std::array<int, 3>, std::array<int, 3>>> carved;  // boxes in section 0
  uint8_t carvedType;
  uint16_t expected;
};

TEST(SectionVisibilityTest, HandMadeSectionsJoinTheSidesTheirOpenCellsReach) {
  const uint8_t air = BlockTypes::AIR, leaves = BlockTypes::LEAVES_OAK;
  const std::vector<SectionCase> cases = {
      {"solid", {}, air, 0},
      {"all air", {{{0, 0, 0}, {15, 15, 15}}}, air, SV::kAllJoined},
      {"all leaves", {{{0, 0, 0}, {15, 15, 15}}}, leaves, SV::kAllJoined},
      {"tunnel along x", {{{0, 5, 7}, {15, 5, 7}}}, air, Pairs({{SV::kPlusX, SV::kMinusX}})},
      {"tunnel along y", {{{6, 0, 9}, {6, 15, 9}}}, air, Pairs({{SV::kPlusY, SV::kMinusY}})},
      {"tunnel along z", {{{3, 12, 0}, {3, 12, 15}}}, air, Pairs({{SV::kPlusZ, SV::kMinusZ}})},
      {"leaves tunnel along x", {{{0, 5, 7}, {15, 5, 7}}}, leaves, Pairs({{SV::kPlusX, SV::kMinusX}})},
      {"L bend from -x to +z", {{{0, 5, 5}, {8, 5, 5}}, {{8, 5, 5}, {8, 5, 15}}}, air,
       Pairs({{SV::kMinusX, SV::kPlusZ}})},
      {"two pockets: x tunnel and y shaft",
       {{{0, 3, 3}, {15, 3, 3}}, {{10, 0, 10}, {10, 15, 10}}},
       air,
       Pairs({{SV::kPlusX, SV::kMinusX}, {SV::kPlusY, SV::kMinusY}})},
      {"one cell in the low corner", {{{0, 0, 0}, {0, 0, 0}}}, air,
       Pairs({{SV::kMinusX, SV::kMinusY}, {SV::kMinusX, SV::kMinusZ}, {SV::kMinusY, SV::kMinusZ}})},
      {"one cell in the high corner", {{{15, 15, 15}, {15, 15, 15}}}, air,
       Pairs({{SV::kPlusX, SV::kPlusY}, {SV::kPlusX, SV::kPlusZ}, {SV::kPlusY, SV::kPlusZ}})},
      {"one cell on the +x side only", {{{15, 7, 7}, {15, 7, 7}}}, air, 0},
      {"a closed pocket inside", {{{4, 4, 4}, {11, 11, 11}}}, air, 0},
      {"a wiggly path from -z to +z",
       {{{2, 2, 0}, {2, 2, 4}}, {{2, 2, 4}, {2, 9, 4}}, {{2, 9, 4}, {9, 9, 4}}, {{9, 9, 4}, {9, 9, 15}}},
       air,
       Pairs({{SV::kPlusZ, SV::kMinusZ}})},
  };
  for (const SectionCase& c : cases) {
    Blocks b = Filled(BlockTypes::STONE);
    for (auto [lo, hi] : c.carved) Box(b, lo, hi, c.carvedType);
    auto m = Masks(b);
    EXPECT_EQ(m[0], c.expected) << c.name;
    for (int s = 1; s < SV::kSections; ++s) EXPECT_EQ(m[s], 0) << c.name << ", section " << s;
  }
}

TEST(SectionVisibilityTest, TypesFrom128OnLetSightThrough) {
  // A tunnel along x of one type between the solid stone.
  for (int type : {0, 11, 127, 128, 200, 255}) {
    Blocks b = Filled(BlockTypes::STONE);
    Box(b, {0, 40, 2}, {15, 40, 2}, uint8_t(type));
    EXPECT_EQ(Masks(b)[2], type >= 128 ? Pairs({{SV::kPlusX, SV::kMinusX}}) : 0) << type;
  }
}

TEST(SectionVisibilityTest, ACellOnASectionBorderCountsForItsOwnSectionOnly) {
  // A shaft from y 20 to y 47: it reaches the top of section 1 and the bottom
  // of section 2, and ends inside section 2.
  Blocks b = Filled(BlockTypes::STONE);
  Box(b, {5, 20, 5}, {5, 47, 5}, BlockTypes::AIR);
  auto m = Masks(b);
  EXPECT_EQ(m[1], 0);  // touches +y only
  EXPECT_EQ(m[2], Pairs({{SV::kPlusY, SV::kMinusY}}));
  EXPECT_EQ(m[3], 0);
  // The top layer of section 2 and the bottom of section 3 meet at y 47 / 48.
  // A row across the shaft's top cell joins both x sides to its ends.
  Box(b, {0, 47, 5}, {15, 47, 5}, BlockTypes::AIR);
  m = Masks(b);
  EXPECT_TRUE(SV::Joined(m[2], SV::kPlusX, SV::kMinusY));
  EXPECT_TRUE(SV::Joined(m[2], SV::kMinusX, SV::kPlusY));
  EXPECT_FALSE(SV::Joined(m[2], SV::kMinusZ, SV::kPlusY));
  EXPECT_EQ(m[3], 0);
}

TEST(SectionVisibilityTest, RandomSectionsMatchAPlainFloodFill) {
  std::mt19937 random(12345);
  const uint8_t types[] = {BlockTypes::STONE, BlockTypes::DIRT, 127, 128, BlockTypes::LEAVES_OAK, BlockTypes::AIR};
  for (int trial = 0; trial < 24; ++trial) {
    Blocks b = Filled(BlockTypes::STONE);
    // Each section its own share of open cells, from none to nearly all,
    // some in long runs along z so the run fill has work to do.
    for (int s = 0; s < SV::kSections; ++s) {
      double share = double((trial * 16 + s) % 17) / 16.0;
      std::bernoulli_distribution open(share * 0.75);
      for (int x = 0; x < 16; ++x)
        for (int y = s * 16; y < s * 16 + 16; ++y)
          for (int z = 0; z < 16; ++z) {
            bool o = open(random);
            if (trial % 3 == 1 && z > 0) o = b[size_t(chunk::CellIndex(x, y, z - 1))] >= 128 ? random() % 8 != 0 : o;
            uint8_t t = types[random() % 3 + (o ? 3 : 0)];
            b[size_t(chunk::CellIndex(x, y, z))] = t;
          }
    }
    auto m = Masks(b);
    auto sight = std::make_unique<SV::ChunkSight>();
    SV::Connectivity(b.data(), *sight);
    for (int s = 0; s < SV::kSections; ++s) {
      ASSERT_EQ(m[s], ReferenceMask(b, s)) << "trial " << trial << " section " << s;
      ASSERT_EQ(sight->joins[s], m[s]);
      auto portals = ReferencePortals(b, s);
      for (int e = 0; e < 6; ++e)
        for (int f = 0; f < 6; ++f) {
          if (e == f) continue;
          const SV::Portal got = sight->portals[s][e][f], want = portals[size_t(e)][size_t(f)];
          // Sections open all over take whole portals without a fill.
          if (m[s] == SV::kAllJoined && got.whole()) continue;
          ASSERT_TRUE(got.u0 == want.u0 && got.u1 == want.u1 && got.v0 == want.v0 && got.v1 == want.v1)
              << "trial " << trial << " section " << s << " sides " << e << " to " << f << ": " << int(got.u0) << "-"
              << int(got.u1) << " x " << int(got.v0) << "-" << int(got.v1) << ", want " << int(want.u0) << "-"
              << int(want.u1) << " x " << int(want.v0) << "-" << int(want.v1);
        }
    }
  }
}

// The view of a camera at `eye` turned by pitch (down positive) and yaw
// (degrees, 0 looks along +z, 90 along +x): 60 degrees high, 16:9.
glm::mat4 ViewProj(Vec3 eye, float pitch, float yaw) {
  return engine::Camera::Projection(60.0f, 16.0f / 9.0f, 0.1f, 1000.0f) *
         engine::Camera::ViewMatrix(eye, engine::Euler(pitch, yaw, 0));
}

bool Sees(const SV& v, Int2 chunk, int section) { return v.VisibleSections(chunk) >> section & 1; }

// Stone up to y 63, air above.
Blocks FlatGround() {
  Blocks b = Filled(BlockTypes::STONE);
  Box(b, {0, 64, 0}, {15, 255, 15}, BlockTypes::AIR);
  return b;
}

// Gives every chunk from -r to r on both axes the masks of `blocks`.
void GiveAll(SV& v, int r, const Blocks& blocks) {
  auto m = Masks(blocks);
  for (int x = -r; x <= r; ++x)
    for (int z = -r; z <= r; ++z) v.SetChunk({x, z}, m.data());
}

TEST(SectionVisibilityTest, ASealedCaveIsHiddenFromAboveAndSeenFromInside) {
  SV v;
  GiveAll(v, 4, FlatGround());
  Blocks cave = FlatGround();
  Box(cave, {2, 20, 2}, {13, 40, 13}, BlockTypes::AIR);
  auto caveMasks = Masks(cave);
  v.SetChunk({0, 0}, caveMasks.data());

  Vec3 above{8.5f, 70, 8.5f};
  v.Update(above, ViewProj(above, 20, 0), 4);
  EXPECT_TRUE(Sees(v, {0, 0}, 4));  // the air the camera is in
  EXPECT_TRUE(Sees(v, {0, 0}, 3));  // the ground's top
  EXPECT_FALSE(Sees(v, {0, 0}, 2));
  EXPECT_FALSE(Sees(v, {0, 0}, 1));
  EXPECT_TRUE(Sees(v, {0, 2}, 3));
  EXPECT_FALSE(Sees(v, {0, 2}, 2));

  Vec3 inside{8.5f, 30, 8.5f};
  v.Update(inside, ViewProj(inside, 0, 0), 4);
  EXPECT_TRUE(Sees(v, {0, 0}, 1));
  EXPECT_TRUE(Sees(v, {0, 0}, 2));
  EXPECT_TRUE(Sees(v, {0, 1}, 1));  // the cave's wall beyond its chunk
  EXPECT_FALSE(Sees(v, {0, 0}, 4));  // no way up to the sky
  EXPECT_FALSE(Sees(v, {0, 2}, 1));
}

TEST(SectionVisibilityTest, ACaveOpenToTheSurfaceIsSeenThroughItsOpening) {
  SV v;
  GiveAll(v, 4, FlatGround());
  Blocks cave = FlatGround();
  Box(cave, {2, 20, 2}, {13, 40, 13}, BlockTypes::AIR);
  Box(cave, {8, 40, 8}, {8, 63, 8}, BlockTypes::AIR);  // a shaft up to the surface
  v.SetChunk({0, 0}, Masks(cave).data());
  Vec3 above{8.5f, 70, 8.5f};
  v.Update(above, ViewProj(above, 80, 0), 4);
  EXPECT_TRUE(Sees(v, {0, 0}, 3));
  EXPECT_TRUE(Sees(v, {0, 0}, 2));
  EXPECT_TRUE(Sees(v, {0, 0}, 1));
  EXPECT_FALSE(Sees(v, {0, 0}, 0));  // the cave does not reach down there
  EXPECT_FALSE(Sees(v, {1, 0}, 2));  // nor sideways into the next chunk
}

// A shaft two cells wide from the ground down to a tunnel along x.
Blocks ShaftAndTunnel() {
  Blocks b = FlatGround();
  Box(b, {7, 44, 7}, {8, 63, 8}, BlockTypes::AIR);
  Box(b, {0, 40, 6}, {15, 44, 9}, BlockTypes::AIR);  // the tunnel, along x through the chunk
  return b;
}

// Flat ground with its portals in every chunk from -r to r on both axes, and
// the shaft and tunnel in chunk `shaft`.
void GiveGroundWithAShaft(SV& v, int r, Int2 shaft) {
  auto sight = std::make_unique<SV::ChunkSight>();
  SV::Connectivity(FlatGround().data(), *sight);
  for (int x = -r; x <= r; ++x)
    for (int z = -r; z <= r; ++z) v.SetChunk({x, z}, *sight);
  SV::Connectivity(ShaftAndTunnel().data(), *sight);
  v.SetChunk(shaft, *sight);
}

TEST(SectionVisibilityTest, ATunnelUnderAShaftIsHiddenFromAfarAndSeenFromAbove) {
  SV v;
  GiveGroundWithAShaft(v, 8, {0, 6});

  // 100 blocks away, 6 above the ground: the sight lines that enter the shaft
  // fall a few cells before they meet its wall, and the tunnel 19 below stays out.
  Vec3 afar{8.0f, 70, 8.5f};
  v.Update(afar, ViewProj(afar, 5, 0), 8);
  EXPECT_TRUE(Sees(v, {0, 6}, 3));   // the ground's top, with the shaft's mouth
  EXPECT_FALSE(Sees(v, {0, 6}, 2));  // the tunnel
  EXPECT_FALSE(Sees(v, {1, 6}, 2));  // where it runs on

  // Straight above the shaft the tunnel's floor shows through it.
  Vec3 above{8.0f, 70, 6 * 16 + 8.0f};
  v.Update(above, ViewProj(above, 89, 0), 8);
  EXPECT_TRUE(Sees(v, {0, 6}, 2));

  // The same view again, after the tunnel is filled in: a still view walks
  // again when a chunk changed.
  auto filled = std::make_unique<SV::ChunkSight>();
  SV::Connectivity(FlatGround().data(), *filled);
  v.SetChunk({0, 6}, *filled);
  v.Update(above, ViewProj(above, 89, 0), 8);
  EXPECT_FALSE(Sees(v, {0, 6}, 2));
}

// Looking up the shaft from the tunnel under it: the sky straight above shows
// through the opening, the air beside it (no line through the shaft reaches
// it) does not.
TEST(SectionVisibilityTest, FromTheTunnelTheSkyShowsOnlyThroughTheShaft) {
  SV v;
  GiveGroundWithAShaft(v, 4, {0, 0});

  Vec3 below{8.0f, 42.5f, 8.0f};  // in the tunnel, under the shaft's mouth (cells 7-8)
  v.Update(below, ViewProj(below, -89, 0), 4);
  EXPECT_TRUE(Sees(v, {0, 0}, 3));  // the shaft
  EXPECT_TRUE(Sees(v, {0, 0}, 4));  // the sky above it
  EXPECT_TRUE(Sees(v, {0, 0}, 7));
  EXPECT_FALSE(Sees(v, {1, 0}, 4));  // air beside, out of the shaft's cone
  EXPECT_FALSE(Sees(v, {0, -1}, 4));
}

TEST(SectionVisibilityTest, ACameraInsideASolidBlockSeesOutOfItsOwnSection) {
  SV v;
  GiveAll(v, 3, Filled(BlockTypes::STONE));
  Vec3 eye{8.5f, 40.5f, 8.5f};
  v.Update(eye, ViewProj(eye, 0, 0), 3);
  EXPECT_TRUE(Sees(v, {0, 0}, 2));
  EXPECT_TRUE(Sees(v, {0, 1}, 2));
  EXPECT_FALSE(Sees(v, {0, 2}, 2));
  // Its own, the one ahead and the one to the right, whose near corner
  // reaches into the view (the camera stands right of its section's middle).
  EXPECT_EQ(v.sectionsVisited(), 3);
}

TEST(SectionVisibilityTest, ChunksNotGivenArePassedThrough) {
  SV v;
  GiveAll(v, 4, Filled(BlockTypes::STONE));
  v.RemoveChunk({0, 1});
  Vec3 eye{8.5f, 40.5f, 8.5f};
  glm::mat4 ahead = ViewProj(eye, 0, 0);
  v.Update(eye, ahead, 4);
  EXPECT_TRUE(Sees(v, {0, 1}, 2));
  EXPECT_TRUE(Sees(v, {0, 2}, 2));  // behind the missing chunk
  EXPECT_FALSE(Sees(v, {0, 3}, 2));

  auto solid = Masks(Filled(BlockTypes::STONE));
  v.SetChunk({0, 1}, solid.data());
  v.Update(eye, ahead, 4);
  EXPECT_FALSE(Sees(v, {0, 2}, 2));
  v.RemoveChunk({0, 1});
  v.Update(eye, ahead, 4);
  EXPECT_TRUE(Sees(v, {0, 2}, 2));
}

TEST(SectionVisibilityTest, TheFrustumLeavesOutWhatIsBehindTheCamera) {
  SV v;  // nothing given: all see-through
  Vec3 eye{8.5f, 100, 8.5f};
  v.Update(eye, ViewProj(eye, 0, 0), 4);
  EXPECT_TRUE(Sees(v, {0, 3}, 6));
  EXPECT_TRUE(Sees(v, {0, 4}, 6));
  EXPECT_EQ(v.VisibleSections({0, -1}), 0);
  EXPECT_EQ(v.VisibleSections({0, -3}), 0);
  EXPECT_EQ(v.VisibleSections({2, -4}), 0);
  EXPECT_EQ(v.VisibleSections({2, -5}), 0xFFFF);  // out of range: not judged
  // Turned round, the other way.
  v.Update(eye, ViewProj(eye, 0, 180), 4);
  EXPECT_TRUE(Sees(v, {0, -3}, 6));
  EXPECT_EQ(v.VisibleSections({0, 3}), 0);
}

TEST(SectionVisibilityTest, TheWalkDoesNotTurnBackTowardsTheCamera) {
  // A tunnel from the camera's section east two chunks, up one section and
  // back west one chunk: the last leg is seen only by looking back round the
  // bend, which no straight line of sight does.
  SV v;
  GiveAll(v, 3, Filled(BlockTypes::STONE));
  Blocks c0 = Filled(BlockTypes::STONE), c1 = c0, c2 = c0;
  Box(c0, {8, 44, 8}, {15, 44, 8}, BlockTypes::AIR);
  Box(c1, {0, 44, 8}, {15, 44, 8}, BlockTypes::AIR);
  Box(c2, {0, 44, 8}, {8, 44, 8}, BlockTypes::AIR);
  Box(c2, {8, 44, 8}, {8, 52, 8}, BlockTypes::AIR);
  Box(c2, {0, 52, 8}, {8, 52, 8}, BlockTypes::AIR);
  Box(c1, {0, 52, 8}, {15, 52, 8}, BlockTypes::AIR);
  v.SetChunk({0, 0}, Masks(c0).data());
  v.SetChunk({1, 0}, Masks(c1).data());
  v.SetChunk({2, 0}, Masks(c2).data());
  Vec3 eye{8.5f, 44.5f, 8.5f};
  v.Update(eye, ViewProj(eye, 0, 90), 3);
  EXPECT_TRUE(Sees(v, {1, 0}, 2));
  EXPECT_TRUE(Sees(v, {2, 0}, 2));
  EXPECT_TRUE(Sees(v, {2, 0}, 3));
  EXPECT_FALSE(Sees(v, {1, 0}, 3));
}

TEST(SectionVisibilityTest, ACameraAboveTheWorldSeesTheGroundAheadWhenItsOwnColumnIsOutOfView) {
  SV v;
  GiveAll(v, 16, FlatGround());
  // High up, looking ahead and down from 5 to 65 degrees: the ground under
  // the camera is out of view, the ground from about ten chunks on is in it.
  Vec3 eye{8.5f, 400, 8.5f};
  v.Update(eye, ViewProj(eye, 35, 0), 16);
  EXPECT_TRUE(Sees(v, {0, 12}, 3));
  EXPECT_TRUE(Sees(v, {0, 12}, 15));
  EXPECT_FALSE(Sees(v, {0, 12}, 1));
  EXPECT_EQ(v.VisibleSections({0, 0}), 0);
  EXPECT_EQ(v.VisibleSections({0, -5}), 0);
}

TEST(SectionVisibilityTest, ACameraBelowTheWorldSeesTheBottomSections) {
  SV v;
  GiveAll(v, 3, FlatGround());
  Vec3 eye{8.5f, -40, 8.5f};
  v.Update(eye, ViewProj(eye, -80, 0), 3);
  EXPECT_TRUE(Sees(v, {0, 0}, 0));
  EXPECT_FALSE(Sees(v, {0, 0}, 1));
}

TEST(SectionVisibilityTest, WhereTheWalkDidNotLookEverythingIsVisible) {
  SV v;
  EXPECT_EQ(v.VisibleSections({0, 0}), 0xFFFF);
  EXPECT_EQ(v.VisibleSections({1000, -1000}), 0xFFFF);
  GiveAll(v, 4, Filled(BlockTypes::STONE));
  Vec3 eye{8.5f, 40.5f, 8.5f};
  v.Update(eye, ViewProj(eye, 0, 0), 2);
  EXPECT_EQ(v.VisibleSections({0, 2}), 0);       // within the range, behind solid rock
  EXPECT_EQ(v.VisibleSections({0, 3}), 0xFFFF);  // beyond the render distance: not judged
  EXPECT_EQ(v.VisibleSections({-3, 0}), 0xFFFF);
  // Moving the camera moves the range.
  Vec3 far{8.5f + 16 * 40, 40.5f, 8.5f};
  v.Update(far, ViewProj(far, 0, 0), 2);
  EXPECT_EQ(v.VisibleSections({0, 2}), 0xFFFF);
  EXPECT_TRUE(Sees(v, {40, 2}, 2));  // not given: see-through, in view
  EXPECT_FALSE(Sees(v, {40, 2}, 15));
  EXPECT_EQ(v.VisibleSections({40, -2}), 0);      // behind the camera
  // A camera position that is not a number hides nothing.
  Vec3 lost{NAN, 100, 0};
  v.Update(lost, ViewProj(eye, 0, 0), 2);
  EXPECT_EQ(v.VisibleSections({7, 7}), 0xFFFF);
}

TEST(SectionVisibilityTest, TheChunkTableKeepsChunksFarApart) {
  SV v;
  auto solid = Masks(Filled(BlockTypes::STONE));
  // 0, 64, 128 and -64 share slots of the first table: it must grow.
  for (int x : {0, 64, 128, -64})
    for (int z : {0, 1, 2, 64}) v.SetChunk({x, z}, solid.data());
  EXPECT_EQ(v.chunkCount(), 16);
  v.SetChunk({64, 64}, solid.data());  // again: replaced, not added
  EXPECT_EQ(v.chunkCount(), 16);
  v.RemoveChunk({65, 64});  // not held
  EXPECT_EQ(v.chunkCount(), 16);
  // Each is held: a camera inside solid ground at each sees only nearby.
  for (int x : {0, 64, 128, -64}) {
    Vec3 eye{x * 16 + 8.5f, 40.5f, 8.5f};
    v.Update(eye, ViewProj(eye, 0, 0), 3);
    EXPECT_TRUE(Sees(v, {x, 1}, 2)) << x;
    EXPECT_FALSE(Sees(v, {x, 2}, 2)) << x;
  }
  v.RemoveChunk({128, 1});
  EXPECT_EQ(v.chunkCount(), 15);
  Vec3 eye{128 * 16 + 8.5f, 40.5f, 8.5f};
  v.Update(eye, ViewProj(eye, 0, 0), 3);
  EXPECT_TRUE(Sees(v, {128, 2}, 2));  // seen through the chunk no longer held
}

}  // namespace

// Lines of sight over the game's own terrain (seed 12345, render distance 4):
// every cell a ray from the camera crosses, up to and including the first
// solid one it meets, lies in a section the walk reached. Rays through the
// view from the spawn looking around, from inside a cave and from high up.
class SectionVisibilityTerrainTest : public testing::Test {
 protected:
  static constexpr int kRange = 4;

  static void SetUpTestSuite() {
    BlockTypes::Initialize();
    Structure::Initialize();
    generator_ = new TerrainGenerator(12345);
    ChunkData::Context context;
    context.generator = generator_;
    data_ = new ChunkDataManager(context);
    for (int x = -kRange; x <= kRange; ++x)
      for (int z = -kRange; z <= kRange; ++z) {
        int tries = 0;
        while (!data_->Load({x, z}) && ++tries < 100) data_->Update();
      }
  }
  static void TearDownTestSuite() {
    delete data_;
    delete generator_;
  }

  static uint8_t Block(int x, int y, int z) {
    return data_->data.at({chunk::FloorDiv(x), chunk::FloorDiv(z)})
        ->GetBlock(chunk::FloorMod(x), y, chunk::FloorMod(z));
  }

  void SetUp() override {
    for (int x = -kRange; x <= kRange; ++x)
      for (int z = -kRange; z <= kRange; ++z) {
        ASSERT_TRUE(data_->Load({x, z})) << "chunk data never became ready";
        visibility_.SetChunk({x, z}, Masks(data_->data.at({x, z})->GetBlocks()).data());
      }
  }

  static std::array<uint16_t, SV::kSections> Masks(const uint8_t* blocks) {
    std::array<uint16_t, SV::kSections> m{};
    SV::Connectivity(blocks, m.data());
    return m;
  }

  // Casts rays through a 48 x 27 grid of the view; returns how many cells
  // were checked, and fails for each cell in a section not reached.
  int CheckView(Vec3 eye, float pitch, float yaw) {
    glm::mat4 viewProj = ViewProj(eye, pitch, yaw);
    visibility_.Update(eye, viewProj, kRange);
    glm::mat4 back = glm::inverse(viewProj);
    int checked = 0, missed = 0;
    for (int i = 0; i < 48; ++i)
      for (int j = 0; j < 27; ++j) {
        glm::vec4 far = back * glm::vec4((i + 0.5f) / 24 - 1, (j + 0.5f) / 13.5f - 1, 1, 1);
        Vec3 dir = glm::normalize(Vec3(far) / far.w - eye);
        checked += Cast(eye, dir, missed);
      }
    EXPECT_EQ(missed, 0) << "from (" << eye.x << ", " << eye.y << ", " << eye.z << ") pitch " << pitch << " yaw "
                         << yaw << ": " << missed << " of " << checked << " cells in sections not reached";
    return checked;
  }

  // Steps cell by cell along the ray (each step into a face neighbour).
  int Cast(Vec3 eye, Vec3 dir, int& missed) {
    int cell[3] = {int(std::floor(eye.x)), int(std::floor(eye.y)), int(std::floor(eye.z))};
    int stepOf[3];
    float next[3], delta[3];
    for (int a = 0; a < 3; ++a) {
      stepOf[a] = dir[a] > 0 ? 1 : -1;
      delta[a] = dir[a] != 0 ? std::abs(1 / dir[a]) : INFINITY;
      float edge = float(cell[a] + (dir[a] > 0 ? 1 : 0));
      next[a] = dir[a] != 0 ? (edge - eye[a]) / dir[a] : INFINITY;
    }
    int checked = 0;
    for (;;) {
      if (cell[1] < 0 || cell[1] > chunk::kMaxY) return checked;
      Int2 c{chunk::FloorDiv(cell[0]), chunk::FloorDiv(cell[2])};
      if (std::abs(c.x) > kRange || std::abs(c.y) > kRange) return checked;
      float leave = std::min({next[0], next[1], next[2]});
      // Cells met only before the near plane are not in view.
      if (leave > 0.25f) {
        ++checked;
        if (!(visibility_.VisibleSections(c) >> (cell[1] / 16) & 1)) ++missed;
        if (Block(cell[0], cell[1], cell[2]) < 128) return checked;
      }
      int a = next[0] <= next[1] && next[0] <= next[2] ? 0 : next[1] <= next[2] ? 1 : 2;
      cell[a] += stepOf[a];
      next[a] += delta[a];
    }
  }

  static float GroundAt(int x, int z) {
    for (int y = chunk::kMaxY; y >= 0; --y)
      if (Block(x, y, z) != chunk::kAir) return float(y + 1);
    return 0;
  }

  static TerrainGenerator* generator_;
  static ChunkDataManager* data_;
  SV visibility_;
};

TerrainGenerator* SectionVisibilityTerrainTest::generator_ = nullptr;
ChunkDataManager* SectionVisibilityTerrainTest::data_ = nullptr;

TEST_F(SectionVisibilityTerrainTest, EveryLineOfSightFromTheSpawnEndsInAReachedSection) {
  Vec3 eye{0.5f, GroundAt(0, 0) + 1.6f, 0.5f};
  int checked = 0;
  for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f, 45.0f})
    for (float pitch : {0.0f, 30.0f, 70.0f}) checked += CheckView(eye, pitch, yaw);
  EXPECT_GT(checked, 20000);
  // The walk hides something here, or it proves nothing.
  int hidden = 0;
  for (int x = -kRange; x <= kRange; ++x)
    for (int z = -kRange; z <= kRange; ++z) hidden += 16 - std::popcount(visibility_.VisibleSections({x, z}));
  EXPECT_GT(hidden, 0);
}

TEST_F(SectionVisibilityTerrainTest, EveryLineOfSightFromACaveAndFromHighUpEndsInAReachedSection) {
  // The air cell under ground nearest the spawn column, below y 50.
  Vec3 cave{0, -1, 0};
  for (int r = 0; r < 40 && cave.y < 0; ++r)
    for (int x = -r; x <= r && cave.y < 0; ++x)
      for (int z = -r; z <= r && cave.y < 0; ++z)
        for (int y = 10; y < 50; ++y)
          if (Block(x, y, z) == chunk::kAir && Block(x, y + 1, z) != chunk::kAir && float(y) < GroundAt(x, z) - 8) {
            cave = {x + 0.5f, y + 0.5f, z + 0.5f};
            break;
          }
  ASSERT_GE(cave.y, 0) << "no cave near the spawn";
  for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f})
    for (float pitch : {-30.0f, 0.0f, 40.0f}) CheckView(cave, pitch, yaw);
  Vec3 high{8.5f, 300, 8.5f};
  for (float pitch : {30.0f, 60.0f, 90.0f}) CheckView(high, pitch, 20);
}
