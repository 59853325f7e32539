#include "render/section_visibility.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "world/chunk_geometry.h"

namespace {

constexpr int kS = SectionVisibility::kSectionSize;
constexpr int kRows = kS * kS;  // rows of 16 cells along z, index x * 16 + y

// Bit per side, for the sides a component touches.
constexpr uint8_t Bit(int side) { return uint8_t(1u << side); }
constexpr uint8_t kAllSides = 0x3F;

// Every pair bit among a set of sides.
constexpr std::array<uint16_t, 64> kPairsOfSides = [] {
  std::array<uint16_t, 64> t{};
  for (int set = 0; set < 64; ++set)
    for (int a = 0; a < 6; ++a)
      for (int b = a + 1; b < 6; ++b)
        if ((set >> a & 1) && (set >> b & 1)) t[set] |= uint16_t(1u << SectionVisibility::PairBit(a, b));
  return t;
}();

// Bit z set when cell z of the 16-byte row lets sight through (type >= 128:
// its top bit). The multiply gathers the eight top bits of a word into its top
// byte without carries (the partial products land on distinct bits); the byte
// order is little-endian, as on every platform the game runs on.
inline uint16_t SeeThroughRow(const uint8_t* row) {
  constexpr uint64_t kTopBits = 0x8080808080808080ull, kGather = 0x0002040810204081ull;
  uint64_t lo, hi;
  std::memcpy(&lo, row, 8);
  std::memcpy(&hi, row + 8, 8);
  return uint16_t((((lo & kTopBits) * kGather) >> 56) | ((((hi & kTopBits) * kGather) >> 56) << 8));
}

// The runs of set bits of `open` that hold a bit of `seeds` (seeds within open).
inline uint32_t RunsTouched(uint32_t seeds, uint32_t open) {
  // Upwards: adding the seeds carries through the rest of each touched run.
  uint32_t up = (((open + seeds) ^ open ^ seeds) | seeds) & open;
  // Downwards: doubling spans of the run below each seed.
  uint32_t g = seeds, p = open;
  g |= p & (g >> 1);
  p &= p >> 1;
  g |= p & (g >> 2);
  p &= p >> 2;
  g |= p & (g >> 4);
  p &= p >> 4;
  g |= p & (g >> 8);
  return up | g;
}

// The sides touched by cells `bits` of row r.
inline uint8_t SidesOfRow(int r, uint32_t bits) {
  int x = r >> 4, y = r & 15;
  return uint8_t((x == 0 ? Bit(SectionVisibility::kMinusX) : 0) | (x == kS - 1 ? Bit(SectionVisibility::kPlusX) : 0) |
                 (y == 0 ? Bit(SectionVisibility::kMinusY) : 0) | (y == kS - 1 ? Bit(SectionVisibility::kPlusY) : 0) |
                 (bits & 1 ? Bit(SectionVisibility::kMinusZ) : 0) |
                 (bits & 0x8000 ? Bit(SectionVisibility::kPlusZ) : 0));
}

// The pairs of sides joined in one mixed section, from its row masks: each
// component that touches the border is filled run by run (a run, once reached,
// is taken whole; rows whose runs grew pass them on to their four neighbour
// rows), noting the sides it touches. Components that touch no side join
// nothing, so the fills start only from border cells.
uint16_t JoinedPairs(const uint16_t open[kRows]) {
  uint16_t filled[kRows] = {};
  bool pending[kRows] = {};
  int16_t stack[kRows];
  uint16_t joined = 0;
  for (int r = 0; r < kRows; ++r) {
    int x = r >> 4, y = r & 15;
    uint16_t border = (x == 0 || x == kS - 1 || y == 0 || y == kS - 1) ? 0xFFFF : 0x8001;
    for (uint16_t seeds = open[r] & border & ~filled[r]; seeds; seeds = open[r] & border & ~filled[r]) {
      uint32_t lowest = seeds & (0u - uint32_t(seeds));
      uint32_t start = RunsTouched(lowest, open[r]);
      filled[r] |= uint16_t(start);
      uint8_t sides = SidesOfRow(r, start);
      int top = 0;
      stack[top++] = int16_t(r);
      pending[r] = true;
      while (top > 0) {
        int at = stack[--top];
        pending[at] = false;
        uint32_t bits = filled[at];
        int ax = at >> 4, ay = at & 15;
        int around[4];
        int n = 0;
        if (ax > 0) around[n++] = at - kS;
        if (ax < kS - 1) around[n++] = at + kS;
        if (ay > 0) around[n++] = at - 1;
        if (ay < kS - 1) around[n++] = at + 1;
        for (int i = 0; i < n; ++i) {
          int next = around[i];
          uint32_t reach = bits & open[next] & ~uint32_t(filled[next]);
          if (!reach) continue;
          uint32_t added = RunsTouched(reach, open[next]);
          filled[next] |= uint16_t(added);
          sides |= SidesOfRow(next, added);
          if (!pending[next]) {
            pending[next] = true;
            stack[top++] = int16_t(next);
          }
        }
      }
      joined |= kPairsOfSides[sides];
      if (joined == SectionVisibility::kAllJoined) return joined;
    }
  }
  return joined;
}

// A section's state in the walk.
constexpr uint8_t kUnvisited = 0;  // may still be entered
constexpr uint8_t kQueued = 1;     // entered, waiting for its turn: may be entered by more sides
constexpr uint8_t kDone = 2;       // its steps are taken
constexpr uint8_t kClosed = 3;     // never entered: out of range, or out of view

// kPairsBetween[entries][f]: the pair bits that join side f to one of the
// sides in `entries` (a set of sides).
constexpr std::array<std::array<uint16_t, 6>, 64> kPairsBetween = [] {
  std::array<std::array<uint16_t, 6>, 64> t{};
  for (int set = 0; set < 64; ++set)
    for (int f = 0; f < 6; ++f)
      for (int e = 0; e < 6; ++e)
        if (e != f && (set >> e & 1)) t[size_t(set)][size_t(f)] |= uint16_t(1u << SectionVisibility::PairBit(e, f));
  return t;
}();

}  // namespace

void SectionVisibility::Connectivity(const uint8_t* blocks, uint16_t out[kSections]) {
  uint16_t open[kRows];
  for (int s = 0; s < kSections; ++s) {
    uint16_t any = 0, all = 0xFFFF;
    for (int x = 0; x < kS; ++x) {
      // The 16 rows of one x in a section lie one after the other.
      const uint8_t* rows = blocks + chunk::CellIndex(x, s * kS, 0);
      for (int y = 0; y < kS; ++y) {
        uint16_t m = SeeThroughRow(rows + y * chunk::kSizeZ);
        open[x * kS + y] = m;
        any |= m;
        all &= m;
      }
    }
    if (!any) out[s] = 0;
    else if (all == 0xFFFF) out[s] = kAllJoined;
    else out[s] = JoinedPairs(open);
  }
}

const SectionVisibility::Slot* SectionVisibility::Find(engine::Int2 chunk) const {
  if (tableSide_ == 0) return nullptr;
  const Slot& slot = slots_[size_t(SlotIndex(chunk))];
  return slot.used && slot.position == chunk ? &slot : nullptr;
}

void SectionVisibility::GrowTable() {
  std::vector<Slot> old;
  old.swap(slots_);
  // 64 holds the square of a render distance of 31 without collisions.
  tableSide_ = tableSide_ == 0 ? 64 : tableSide_ * 2;
  for (;;) {
    slots_.assign(size_t(tableSide_) * size_t(tableSide_), Slot{});
    bool fits = true;
    for (const Slot& s : old) {
      if (!s.used) continue;
      Slot& to = slots_[size_t(SlotIndex(s.position))];
      if (to.used) {
        fits = false;
        break;
      }
      to = s;
    }
    if (fits) return;
    tableSide_ *= 2;
  }
}

void SectionVisibility::SetChunk(engine::Int2 chunk, const uint16_t masks[kSections]) {
  if (tableSide_ == 0) GrowTable();
  while (slots_[size_t(SlotIndex(chunk))].used && slots_[size_t(SlotIndex(chunk))].position != chunk) GrowTable();
  Slot& slot = slots_[size_t(SlotIndex(chunk))];
  if (!slot.used) ++chunkCount_;
  slot.used = true;
  slot.position = chunk;
  std::copy(masks, masks + kSections, slot.masks);
}

void SectionVisibility::RemoveChunk(engine::Int2 chunk) {
  if (tableSide_ == 0) return;
  Slot& slot = slots_[size_t(SlotIndex(chunk))];
  if (slot.used && slot.position == chunk) {
    slot.used = false;
    --chunkCount_;
  }
}

void SectionVisibility::Resize(int renderDistance) {
  renderDistance_ = renderDistance;
  width_ = 2 * renderDistance + 3;
  size_t chunks = size_t(width_) * size_t(width_);
  masks_.assign(chunks * kSections, kAllJoined);
  state_.assign(chunks * kSections, kClosed);
  entry_.assign(chunks * kSections, 0);
  taken_.assign(chunks * kSections, 0);
  queue_.assign(chunks * kSections, 0);
  visible_.assign(chunks, 0);
}

void SectionVisibility::Enter(int index, uint8_t entries, uint8_t directions, const engine::Frustum& frustum) {
  int sy = index % kSections, cell = index / kSections;
  int gx = cell / width_, gz = cell % width_;
  engine::Vec3 lo{float((origin_.x + gx) * chunk::kSizeX), float(sy * kS), float((origin_.y + gz) * chunk::kSizeZ)};
  if (!frustum.Intersects(lo, lo + engine::Vec3(float(chunk::kSizeX), float(kS), float(chunk::kSizeZ)))) {
    state_[size_t(index)] = kClosed;
    return;
  }
  Queue(index, entries, directions);
}

void SectionVisibility::Queue(int index, uint8_t entries, uint8_t directions) {
  state_[size_t(index)] = kQueued;
  entry_[size_t(index)] = entries;
  taken_[size_t(index)] = directions;
  visible_[size_t(index / kSections)] |= uint16_t(1u << (index % kSections));
  queue_[size_t(queueEnd_++)] = index;
}

void SectionVisibility::Update(engine::Vec3 cameraPosition, const glm::mat4& viewProj, int renderDistance) {
  renderDistance = std::max(renderDistance, 0);
  if (renderDistance != renderDistance_) Resize(renderDistance);
  updated_ = true;
  queueEnd_ = 0;
  std::fill(visible_.begin(), visible_.end(), uint16_t(0));
  if (!std::isfinite(cameraPosition.x) || !std::isfinite(cameraPosition.y) || !std::isfinite(cameraPosition.z)) {
    // No place to walk from: hide nothing rather than everything.
    updated_ = false;
    return;
  }
  // Cameras far beyond the world's coordinates clamp to its limit (CellOf).
  engine::Int2 camera{chunk::FloorDiv(chunk::CellOf(cameraPosition.x)), chunk::FloorDiv(chunk::CellOf(cameraPosition.z))};
  int cameraY = chunk::CellOf(cameraPosition.y);
  origin_ = {camera.x - renderDistance - 1, camera.y - renderDistance - 1};
  FillGrid();
  const engine::Frustum frustum(viewProj);
  StartWalk(cameraY, renderDistance, frustum);
  Walk(frustum);
}

void SectionVisibility::FillGrid() {
  // The grid: chunks within the render distance take their masks (or count as
  // see-through when not held) and may be entered; the outer ring stays closed.
  for (int gx = 0; gx < width_; ++gx)
    for (int gz = 0; gz < width_; ++gz) {
      size_t base = (size_t(gx) * size_t(width_) + size_t(gz)) * kSections;
      bool inRange = gx > 0 && gz > 0 && gx < width_ - 1 && gz < width_ - 1;
      std::fill_n(state_.begin() + ptrdiff_t(base), kSections, inRange ? kUnvisited : kClosed);
      if (!inRange) continue;
      const Slot* slot = Find({origin_.x + gx, origin_.y + gz});
      if (slot) std::copy(slot->masks, slot->masks + kSections, masks_.begin() + ptrdiff_t(base));
      else std::fill_n(masks_.begin() + ptrdiff_t(base), kSections, kAllJoined);
    }
}

void SectionVisibility::StartWalk(int cameraY, int renderDistance, const engine::Frustum& frustum) {
  const int centre = renderDistance + 1;
  if (cameraY >= 0 && cameraY < chunk::kSizeY) {
    // The camera's own section is entered by every side and joins them all:
    // it leaves by any side, whatever fills it.
    int index = (centre * width_ + centre) * kSections + cameraY / kS;
    masks_[size_t(index)] = kAllJoined;
    Queue(index, kAllSides, 0);
  } else {
    // Above the world the view comes in through the top sections, below it
    // through the bottom ones: each in view is entered from outside, the walk
    // heading down (or up) from there. Starting from the camera's column alone
    // would lose the whole view when that column is out of sight (looking
    // towards the horizon from high up). All of them start before any step,
    // so their order does not matter.
    bool above = cameraY >= chunk::kSizeY;
    int sy = above ? kSections - 1 : 0;
    uint8_t side = Bit(above ? kPlusY : kMinusY);
    uint8_t heading = Bit(above ? kMinusY : kPlusY);
    for (int gx = 1; gx < width_ - 1; ++gx)
      for (int gz = 1; gz < width_ - 1; ++gz) Enter((gx * width_ + gz) * kSections + sy, side, heading, frustum);
  }
}

void SectionVisibility::Walk(const engine::Frustum& frustum) {
  // Breadth first, so every section is reached by all its ways in before it
  // takes its own steps: a walk never steps back, so every way to a section
  // from the camera's has the same length and the same directions, and the
  // section leaves by every side joined to any side it was entered by, whatever
  // order its neighbours came in.
  const int step[kSides] = {width_ * kSections, -width_ * kSections, 1, -1, kSections, -kSections};
  for (int head = 0; head < queueEnd_; ++head) {
    int at = queue_[size_t(head)];
    state_[size_t(at)] = kDone;
    uint8_t in = entry_[size_t(at)];
    uint8_t taken = taken_[size_t(at)];
    uint16_t mask = masks_[size_t(at)];
    int sy = at % kSections;
    for (int f = 0; f < kSides; ++f) {
      if (taken & Bit(f ^ 1)) continue;  // back towards the camera
      if (!(mask & kPairsBetween[in][size_t(f)])) continue;
      if ((f == kPlusY && sy == kSections - 1) || (f == kMinusY && sy == 0)) continue;
      int next = at + step[f];
      uint8_t& state = state_[size_t(next)];
      if (state == kUnvisited) {
        Enter(next, Bit(f ^ 1), uint8_t(taken | Bit(f)), frustum);
      } else if (state == kQueued) {
        // Another way in; from the sky the ways may differ in direction, so
        // only those both took stay barred.
        entry_[size_t(next)] |= Bit(f ^ 1);
        taken_[size_t(next)] &= uint8_t(taken | Bit(f));
      }
    }
  }
}

uint16_t SectionVisibility::VisibleSections(engine::Int2 chunk) const {
  if (!updated_) return 0xFFFF;
  int64_t gx = int64_t(chunk.x) - origin_.x, gz = int64_t(chunk.y) - origin_.y;
  if (gx <= 0 || gz <= 0 || gx >= width_ - 1 || gz >= width_ - 1) return 0xFFFF;
  return visible_[size_t(gx) * size_t(width_) + size_t(gz)];
}
