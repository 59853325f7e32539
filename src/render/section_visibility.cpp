#include "render/section_visibility.h"

#include <algorithm>
#include <array>
#include <bit>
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

// A component's cells on each side: a box of cells of the side's plane
// (u, v as SectionVisibility::Portal says), empty while u0 > u1.
struct SideBoxes {
  int u0[6], u1[6], v0[6], v1[6];
  SideBoxes() {
    for (int i = 0; i < 6; ++i) u0[i] = v0[i] = kS, u1[i] = v1[i] = -1;
  }
  void Add(int side, int ua, int ub, int va, int vb) {
    u0[side] = std::min(u0[side], ua), u1[side] = std::max(u1[side], ub);
    v0[side] = std::min(v0[side], va), v1[side] = std::max(v1[side], vb);
  }
  // The sides touched, a bit each.
  uint8_t Sides() const {
    uint8_t sides = 0;
    for (int i = 0; i < 6; ++i)
      if (u0[i] <= u1[i]) sides |= Bit(i);
    return sides;
  }
};

// Notes where cells `bits` (not empty) of row r lie on the sides they touch.
inline void NoteRow(SideBoxes& boxes, int r, uint32_t bits) {
  using SV = SectionVisibility;
  const int x = r >> 4, y = r & 15;
  const int zlo = std::countr_zero(bits), zhi = 31 - std::countl_zero(bits);
  if (x == 0) boxes.Add(SV::kMinusX, y, y, zlo, zhi);
  if (x == kS - 1) boxes.Add(SV::kPlusX, y, y, zlo, zhi);
  if (y == 0) boxes.Add(SV::kMinusY, x, x, zlo, zhi);
  if (y == kS - 1) boxes.Add(SV::kPlusY, x, x, zlo, zhi);
  if (bits & 1) boxes.Add(SV::kMinusZ, x, x, y, y);
  if (bits & 0x8000) boxes.Add(SV::kPlusZ, x, x, y, y);
}

// The pairs of sides joined in one mixed section, from its row masks, and
// each pair's portal: each component that touches the border is filled run
// by run (a run, once reached, is taken whole; rows whose runs grew pass them
// on to their four neighbour rows), noting where it touches each side.
// Components that touch no side join nothing, so the fills start only from
// border cells.
uint16_t JoinedPairs(const uint16_t open[kRows], SectionVisibility::Portal portals[6][6]) {
  uint16_t filled[kRows] = {};
  bool pending[kRows] = {};
  int16_t stack[kRows];
  uint16_t joined = 0;
  for (int e = 0; e < 6; ++e)
    for (int f = 0; f < 6; ++f) portals[e][f] = SectionVisibility::kNoPortal;
  for (int r = 0; r < kRows; ++r) {
    int x = r >> 4, y = r & 15;
    uint16_t border = (x == 0 || x == kS - 1 || y == 0 || y == kS - 1) ? 0xFFFF : 0x8001;
    for (uint16_t seeds = open[r] & border & ~filled[r]; seeds; seeds = open[r] & border & ~filled[r]) {
      uint32_t lowest = seeds & (0u - uint32_t(seeds));
      uint32_t start = RunsTouched(lowest, open[r]);
      filled[r] |= uint16_t(start);
      SideBoxes boxes;
      NoteRow(boxes, r, start);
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
          NoteRow(boxes, next, added);
          if (!pending[next]) {
            pending[next] = true;
            stack[top++] = int16_t(next);
          }
        }
      }
      const uint8_t sides = boxes.Sides();
      joined |= kPairsOfSides[sides];
      for (int e = 0; e < 6; ++e)
        for (int f = 0; f < 6; ++f) {
          if (e == f || !(sides >> e & 1) || !(sides >> f & 1)) continue;
          SectionVisibility::Portal& p = portals[e][f];
          p.u0 = uint8_t(std::min<int>(p.u0, boxes.u0[f])), p.u1 = uint8_t(std::max<int>(p.u1, boxes.u1[f]));
          p.v0 = uint8_t(std::min<int>(p.v0, boxes.v0[f])), p.v1 = uint8_t(std::max<int>(p.v1, boxes.v1[f]));
        }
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

void SectionVisibility::Connectivity(const uint8_t* blocks, ChunkSight& out) {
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
    if (!any || all == 0xFFFF) {
      out.joins[s] = any ? kAllJoined : 0;
      for (int e = 0; e < kSides; ++e)
        for (int f = 0; f < kSides; ++f) out.portals[s][e][f] = any && e != f ? Portal{} : kNoPortal;
    } else {
      out.joins[s] = JoinedPairs(open, out.portals[s]);
    }
  }
}

void SectionVisibility::Connectivity(const uint8_t* blocks, uint16_t out[kSections]) {
  ChunkSight sight;
  Connectivity(blocks, sight);
  std::copy(sight.joins, sight.joins + kSections, out);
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
  changed_ = true;
  if (slot.portals >= 0) freePortals_.push_back(slot.portals);
  slot.portals = -1;
}

void SectionVisibility::SetChunk(engine::Int2 chunk, const ChunkSight& sight) {
  SetChunk(chunk, sight.joins);
  Slot& slot = slots_[size_t(SlotIndex(chunk))];
  if (!freePortals_.empty()) {
    slot.portals = freePortals_.back();
    freePortals_.pop_back();
  } else {
    slot.portals = int32_t(portals_.size());
    portals_.emplace_back();
  }
  std::memcpy(portals_[size_t(slot.portals)].at, sight.portals, sizeof(ChunkPortals));
}

void SectionVisibility::RemoveChunk(engine::Int2 chunk) {
  if (tableSide_ == 0) return;
  Slot& slot = slots_[size_t(SlotIndex(chunk))];
  if (slot.used && slot.position == chunk) {
    slot.used = false;
    --chunkCount_;
    changed_ = true;
    if (slot.portals >= 0) freePortals_.push_back(slot.portals);
    slot.portals = -1;
  }
}

void SectionVisibility::Resize(int renderDistance) {
  renderDistance_ = renderDistance;
  updated_ = false;
  width_ = 2 * renderDistance + 3;
  size_t chunks = size_t(width_) * size_t(width_);
  masks_.assign(chunks * kSections, kAllJoined);
  state_.assign(chunks * kSections, kClosed);
  entry_.assign(chunks * kSections, 0);
  taken_.assign(chunks * kSections, 0);
  queue_.assign(chunks * kSections, 0);
  rect_.assign(chunks * kSections, ScreenRect{});
  sight_.assign(chunks, nullptr);
  visible_.assign(chunks, 0);
}

void SectionVisibility::Enter(int index, uint8_t entries, uint8_t directions, const ScreenRect& rect,
                              const engine::Frustum& frustum) {
  int sy = index % kSections, cell = index / kSections;
  int gx = cell / width_, gz = cell % width_;
  engine::Vec3 lo{float((origin_.x + gx) * chunk::kSizeX), float(sy * kS), float((origin_.y + gz) * chunk::kSizeZ)};
  if (!frustum.Intersects(lo, lo + engine::Vec3(float(chunk::kSizeX), float(kS), float(chunk::kSizeZ)))) {
    state_[size_t(index)] = kClosed;
    return;
  }
  Queue(index, entries, directions, rect);
}

void SectionVisibility::Queue(int index, uint8_t entries, uint8_t directions, const ScreenRect& rect) {
  state_[size_t(index)] = kQueued;
  entry_[size_t(index)] = entries;
  taken_[size_t(index)] = directions;
  rect_[size_t(index)] = rect;
  visible_[size_t(index / kSections)] |= uint16_t(1u << (index % kSections));
  queue_[size_t(queueEnd_++)] = index;
}

void SectionVisibility::CornerPlaces(int index, Corners& out) const {
  const int sy = index % kSections, cell = index / kSections;
  const glm::vec4 lo = viewProj_ * glm::vec4(float((origin_.x + cell / width_) * chunk::kSizeX), float(sy * kS),
                                             float((origin_.y + cell % width_) * chunk::kSizeZ), 1.0f);
  const glm::vec4 dx = viewProj_[0] * float(kS), dy = viewProj_[1] * float(kS), dz = viewProj_[2] * float(kS);
  out.inFront = 0;
  for (int c = 0; c < 8; ++c) {
    const glm::vec4 clip = lo + (c & 1 ? dx : glm::vec4(0)) + (c & 2 ? dy : glm::vec4(0)) + (c & 4 ? dz : glm::vec4(0));
    if (clip.w < 1e-3f) continue;
    out.inFront |= uint8_t(1u << c);
    const float inv = 1.0f / clip.w;
    out.x[c] = clip.x * inv;
    out.y[c] = clip.y * inv;
  }
}

bool SectionVisibility::Corners::SideRect(int side, ScreenRect& rect) const {
  // The corners of side s: those whose bit (s >> 1) is set on a + side, clear on a - side.
  static constexpr uint8_t kCornersOf[kSides] = {0xAA, 0x55, 0xCC, 0x33, 0xF0, 0x0F};
  const uint8_t want = kCornersOf[side];
  if ((inFront & want) != want) return false;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (int c = 0; c < 8; ++c)
    if (want >> c & 1) x0 = std::min(x0, x[c]), y0 = std::min(y0, y[c]), x1 = std::max(x1, x[c]), y1 = std::max(y1, y[c]);
  rect = {x0 - kMargin, y0 - kMargin, x1 + kMargin, y1 + kMargin};
  return true;
}

bool SectionVisibility::RectOf(const glm::vec4 clip[4], ScreenRect& out) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (int i = 0; i < 4; ++i) {
    const glm::vec4& c = clip[i];
    if (c.w < 1e-3f) return false;
    const float inv = 1.0f / c.w, x = c.x * inv, y = c.y * inv;
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  out = {x0 - kMargin, y0 - kMargin, x1 + kMargin, y1 + kMargin};
  return true;
}

bool SectionVisibility::Project(int index, int side, Portal p, ScreenRect& out) const {
  const int sy = index % kSections, cell = index / kSections;
  glm::vec3 corner{float((origin_.x + cell / width_) * chunk::kSizeX), float(sy * kS),
                   float((origin_.y + cell % width_) * chunk::kSizeZ)};
  // The side's plane and its u, v axes (Portal): the corners' clip positions
  // are one product and the u and v columns of the matrix added on.
  const int axis = side >> 1, uAxis = axis == 0 ? 1 : 0, vAxis = axis == 2 ? 1 : 2;
  if (!(side & 1)) corner[axis] += float(kS);
  corner[uAxis] += float(p.u0);
  corner[vAxis] += float(p.v0);
  const glm::vec4 c0 = viewProj_ * glm::vec4(corner, 1.0f);
  const glm::vec4 du = viewProj_[uAxis] * float(p.u1 + 1 - p.u0), dv = viewProj_[vAxis] * float(p.v1 + 1 - p.v0);
  const glm::vec4 clip[4] = {c0, c0 + du, c0 + dv, c0 + du + dv};
  return RectOf(clip, out);
}

void SectionVisibility::Update(engine::Vec3 cameraPosition, const glm::mat4& viewProj, int renderDistance) {
  renderDistance = std::max(renderDistance, 0);
  if (renderDistance != renderDistance_) Resize(renderDistance);
  // A still view of unchanged chunks sees what it saw.
  if (updated_ && !changed_ && cameraPosition == lastCamera_ && viewProj == viewProj_) return;
  changed_ = false;
  lastCamera_ = cameraPosition;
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
  viewProj_ = viewProj;
  // Screen rectangles hold lines of sight from one point; a parallel view
  // (w the same everywhere) walks without them.
  fromAPoint_ = std::abs(viewProj[0][3]) + std::abs(viewProj[1][3]) + std::abs(viewProj[2][3]) > 1e-6f;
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
      sight_[size_t(gx) * size_t(width_) + size_t(gz)] = nullptr;
      if (!inRange) continue;
      const Slot* slot = Find({origin_.x + gx, origin_.y + gz});
      if (slot) std::copy(slot->masks, slot->masks + kSections, masks_.begin() + ptrdiff_t(base));
      else std::fill_n(masks_.begin() + ptrdiff_t(base), kSections, kAllJoined);
      if (slot && slot->portals >= 0)
        sight_[size_t(gx) * size_t(width_) + size_t(gz)] = &portals_[size_t(slot->portals)];
    }
}

void SectionVisibility::StartWalk(int cameraY, int renderDistance, const engine::Frustum& frustum) {
  const int centre = renderDistance + 1;
  cameraSection_ = -1;
  if (cameraY >= 0 && cameraY < chunk::kSizeY) {
    // The camera's own section is entered by every side and joins them all:
    // it leaves by any side, whatever fills it.
    int index = (centre * width_ + centre) * kSections + cameraY / kS;
    masks_[size_t(index)] = kAllJoined;
    cameraSection_ = index;
    Queue(index, kAllSides, 0, kWholeScreen);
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
      for (int gz = 1; gz < width_ - 1; ++gz)
        Enter((gx * width_ + gz) * kSections + sy, side, heading, kWholeScreen, frustum);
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
    // The camera's own section joins every pair whatever fills it.
    const ChunkPortals* portals = at == cameraSection_ || !fromAPoint_ ? nullptr : sight_[size_t(at / kSections)];
    Corners corners;
    bool haveCorners = false;
    for (int f = 0; f < kSides; ++f) {
      if (taken & Bit(f ^ 1)) continue;  // back towards the camera
      if (!(mask & kPairsBetween[in][size_t(f)])) continue;
      if ((f == kPlusY && sy == kSections - 1) || (f == kMinusY && sy == 0)) continue;
      const int next = at + step[f];
      ScreenRect rect = rect_[size_t(at)];
      if (portals) {
        // Where on side f the cells joined to the ways in lie.
        Portal p = kNoPortal;
        for (int e = 0; e < kSides; ++e) {
          if (!(in & Bit(e)) || !Joined(mask, e, f)) continue;
          const Portal& q = portals->at[sy][e][f];
          p = {std::min(p.u0, q.u0), std::max(p.u1, q.u1), std::min(p.v0, q.v0), std::max(p.v1, q.v1)};
        }
        ScreenRect shown;
        bool inFront;
        if (p.whole()) {
          if (!haveCorners) CornerPlaces(at, corners);
          haveCorners = true;
          inFront = corners.SideRect(f, shown);
        } else {
          inFront = Project(at, f, p, shown);
        }
        if (inFront) {
          rect = {std::max(rect.x0, shown.x0), std::max(rect.y0, shown.y0), std::min(rect.x1, shown.x1),
                  std::min(rect.y1, shown.y1)};
          if (rect.x0 > rect.x1 || rect.y0 > rect.y1) continue;  // no line of sight passes
        }
      }
      uint8_t& state = state_[size_t(next)];
      if (state == kUnvisited) {
        Enter(next, Bit(f ^ 1), uint8_t(taken | Bit(f)), rect, frustum);
      } else if (state == kQueued) {
        // Another way in; from the sky the ways may differ in direction, so
        // only those both took stay barred.
        entry_[size_t(next)] |= Bit(f ^ 1);
        taken_[size_t(next)] &= uint8_t(taken | Bit(f));
        ScreenRect& r = rect_[size_t(next)];
        r = {std::min(r.x0, rect.x0), std::min(r.y0, rect.y0), std::max(r.x1, rect.x1), std::max(r.y1, rect.y1)};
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
