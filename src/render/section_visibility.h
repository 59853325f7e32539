#pragma once
// Which 16 x 16 x 16 sections of the chunks around the camera can be seen at
// all: most of the faces under a landscape are walls of closed caves that no
// line of sight reaches, and drawing them costs as much as drawing the land.
//
// Each section knows which pairs of its six sides are joined through
// see-through cells (block type >= 128, the same rule the mesh builder uses to
// draw a face). Update walks breadth-first from the camera's section: it steps
// from a section across side f only when f is joined, inside that section, to
// a side the walk came in through; never in the direction opposite to one it
// already took on the way (a walk that turns back towards the camera would see
// around corners that block the view); only into sections whose box touches the
// view frustum and whose chunk lies within the render distance. Each section
// takes its steps once, after every way into it has been found. A line of
// sight from the camera crosses sections in exactly such steps (through
// see-through cells, never turning back), so the reached sections are the ones
// worth drawing; the rest are hidden behind solid ground wherever the camera
// stands in its section.
//
// Frame thread: Connectivity runs in each chunk build, SetChunk/RemoveChunk as
// chunks come and go, Update once per frame before drawing, VisibleSections
// while drawing. Nothing allocates in the steady state: the chunk table grows
// only when more chunks than ever before are held, the walk's arrays only when
// the render distance grows.
#include <cstdint>
#include <vector>

#include "engine/gfx/frustum.h"
#include "engine/math/int2.h"
#include "engine/math/vec.h"

class SectionVisibility {
 public:
  // Sections per chunk column (y 0-255 in sections of 16 cells).
  static constexpr int kSections = 16;
  static constexpr int kSectionSize = 16;

  // The six sides of a section, in this order; the opposite side of s is s ^ 1.
  enum Side : int { kPlusX, kMinusX, kPlusY, kMinusY, kPlusZ, kMinusZ };
  static constexpr int kSides = 6;

  // A connectivity mask has bit PairBit(a, b) set when sides a and b are joined
  // by see-through cells. The 15 pairs a < b are numbered in order:
  // (+x,-x)=0 (+x,+y)=1 (+x,-y)=2 (+x,+z)=3 (+x,-z)=4 (-x,+y)=5 (-x,-y)=6
  // (-x,+z)=7 (-x,-z)=8 (+y,-y)=9 (+y,+z)=10 (+y,-z)=11 (-y,+z)=12 (-y,-z)=13
  // (+z,-z)=14. Symmetric; a == b has no bit.
  static constexpr int PairBit(int a, int b) {
    if (a > b) return PairBit(b, a);
    return a * (11 - a) / 2 + b - a - 1;
  }
  static constexpr bool Joined(uint16_t mask, int a, int b) { return a != b && (mask >> PairBit(a, b)) & 1; }
  // Every pair joined: a section of see-through cells only (and what a chunk
  // not given counts as). A section of solid cells only joins none (0).
  static constexpr uint16_t kAllJoined = 0x7FFF;

  // The connectivity mask of each section of one chunk. `blocks` is a chunk's
  // block array in the order of chunk::CellIndex. Any thread; no allocation.
  static void Connectivity(const uint8_t* blocks, uint16_t out[kSections]);

  // The chunk's section masks (from Connectivity), kept until RemoveChunk;
  // setting a chunk again replaces them. Chunks never given count as wholly
  // see-through, so the walk passes chunks that are not loaded yet.
  void SetChunk(engine::Int2 chunk, const uint16_t masks[kSections]);
  void RemoveChunk(engine::Int2 chunk);

  // The walk for one view: camera position in world units, the view's
  // view-projection matrix (clip volume -w..w on all axes), render distance in
  // chunks (the square of chunks within it around the camera's chunk).
  // A camera above the world (y >= 256) or below it starts from the top or
  // bottom sections in range and in view, entered through their outer side; a
  // camera inside the world starts from its own section, which counts as
  // joining every pair (so a camera inside a solid block still sees out).
  void Update(engine::Vec3 cameraPosition, const glm::mat4& viewProj, int renderDistance);

  // Bit s set when section s of the chunk was reached by the last Update. Every
  // bit is set where the walk did not look: while Update has never run, and
  // for chunks outside its render distance square (chunks still shown while
  // the chunk manager catches up with a moving camera stay drawn).
  uint16_t VisibleSections(engine::Int2 chunk) const;

  // Sections reached by the last Update.
  int sectionsVisited() const { return queueEnd_; }
  // Chunks whose masks are held.
  int chunkCount() const { return chunkCount_; }

 private:
  struct Slot {
    engine::Int2 position;
    bool used = false;
    uint16_t masks[kSections];
  };
  // The held chunks, in a square table indexed by the low bits of x and z: the
  // chunks around a player fit without collisions once the side exceeds the
  // loaded square, so lookups are one index and inserts never allocate.
  int SlotIndex(engine::Int2 chunk) const { return (chunk.x & (tableSide_ - 1)) * tableSide_ + (chunk.y & (tableSide_ - 1)); }
  const Slot* Find(engine::Int2 chunk) const;
  void GrowTable();

  void Resize(int renderDistance);
  // The steps of Update: every chunk of the grid takes its masks (the outer
  // ring closed), the walk's first sections are queued (the camera's own, or
  // from the sky or below the world those in view), then the breadth-first walk.
  void FillGrid();
  void StartWalk(int cameraY, int renderDistance, const engine::Frustum& frustum);
  void Walk(const engine::Frustum& frustum);
  // Enters the section at grid index `index` by the sides `entries` when its
  // box is in view (Queue); otherwise marks it closed.
  void Enter(int index, uint8_t entries, uint8_t directions, const engine::Frustum& frustum);
  // Marks the section reached and queues it for its steps.
  void Queue(int index, uint8_t entries, uint8_t directions);

  std::vector<Slot> slots_;
  int tableSide_ = 0;
  int chunkCount_ = 0;

  // The walk's grid: (2 rd + 3)^2 chunks around the camera's chunk (the outer
  // ring is never entered, so steps need no bounds test) x kSections, section
  // index = (gx * width + gz) * kSections + sy.
  int renderDistance_ = -1;
  int width_ = 0;
  engine::Int2 origin_;  // chunk at grid (0, 0)
  bool updated_ = false;
  std::vector<uint16_t> masks_;   // per section
  std::vector<uint8_t> state_;    // per section: not reached, queued, done, closed
  std::vector<uint8_t> entry_;    // per section: the sides it was entered by (bit per side)
  std::vector<uint8_t> taken_;    // per section: directions stepped on the way (bit per side)
  std::vector<int32_t> queue_;
  std::vector<uint16_t> visible_;  // per grid chunk
  int queueEnd_ = 0;  // sections queued by the last Update, all of them reached
};
