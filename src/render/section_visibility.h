#pragma once
// Which 16 x 16 x 16 sections of the chunks around the camera can be seen at
// all: most of the faces under a landscape are walls of closed caves that no
// line of sight reaches, and drawing them costs as much as drawing the land.
//
// Each section knows which pairs of its six sides are joined through
// see-through cells (block type >= 128, the same rule the mesh builder uses to
// draw a face), and for each pair where on the second side the joining cells
// lie (a rectangle of cells: its portal). Update walks breadth-first from the
// camera's section: it steps from a section across side f only when f is
// joined, inside that section, to a side the walk came in through; never in
// the direction opposite to one it already took on the way (a walk that turns
// back towards the camera would see around corners that block the view); only
// into sections whose box touches the view frustum and whose chunk lies within
// the render distance. Each section takes its steps once, after every way into
// it has been found. A line of sight from the camera crosses sections in
// exactly such steps (through see-through cells, never turning back), so the
// reached sections are the ones worth drawing; the rest are hidden behind
// solid ground wherever the camera stands in its section.
//
// The walk also keeps, for each section, a rectangle on the screen that holds
// every line of sight reaching it: a step through a portal narrows it to where
// the portal shows on the screen, and a section whose rectangle would be empty
// is not entered. From afar a cave mouth is a sliver on the screen, and the
// tunnel under it lies below that sliver, so the caves seen "through" an
// opening in the land at a low angle are left out, while from above the
// opening they show. Portals that take a whole side (open air) leave the
// rectangle as it is.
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

  // Where on a side the cells lie that join it to another side: the cells
  // u0-u1 by v0-v1 of the side's plane (u, v: y, z on the x sides; x, z on the
  // y sides; x, y on the z sides; cells of the section, 0-15). None when
  // u0 > u1.
  struct Portal {
    uint8_t u0 = 0, u1 = 15, v0 = 0, v1 = 15;
    bool whole() const { return u0 == 0 && v0 == 0 && u1 == 15 && v1 == 15; }
    bool none() const { return u0 > u1; }
  };
  static constexpr Portal kNoPortal{15, 0, 15, 0};
  // What the walk knows of one chunk: each section's joins and, for each
  // pair of sides (from, to), the portal on `to` of the cells joined to
  // `from` (kNoPortal where the pair is not joined).
  struct ChunkSight {
    uint16_t joins[kSections];
    Portal portals[kSections][kSides][kSides];
  };

  // The connectivity of each section of one chunk. `blocks` is a chunk's
  // block array in the order of chunk::CellIndex. Any thread; no allocation.
  static void Connectivity(const uint8_t* blocks, ChunkSight& out);
  // The joins alone.
  static void Connectivity(const uint8_t* blocks, uint16_t out[kSections]);

  // The chunk's sections (from Connectivity), kept until RemoveChunk; setting
  // a chunk again replaces them. Chunks never given count as wholly
  // see-through, so the walk passes chunks that are not loaded yet. Given
  // only masks, a chunk's joined sides count as open all over.
  void SetChunk(engine::Int2 chunk, const ChunkSight& sight);
  void SetChunk(engine::Int2 chunk, const uint16_t masks[kSections]);
  void RemoveChunk(engine::Int2 chunk);

  // The walk for one view: camera position in world units, the view's
  // view-projection matrix (clip volume -w..w on all axes), render distance in
  // chunks (the square of chunks within it around the camera's chunk).
  // A camera above the world (y >= 256) or below it starts from the top or
  // bottom sections in range and in view, entered through their outer side; a
  // camera inside the world starts from its own section, which counts as
  // joining every pair (so a camera inside a solid block still sees out).
  // The screen rectangles narrow a perspective view only (a parallel one has
  // no point its lines of sight leave from). A still view (the same camera,
  // matrix and distance, no chunk set or removed since) keeps the last walk.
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
    int32_t portals = -1;  // index into portals_, or none: every joined side open all over
  };
  struct ChunkPortals {
    Portal at[kSections][kSides][kSides];
  };
  // A rectangle on the screen in normalised device coordinates.
  struct ScreenRect {
    float x0, y0, x1, y1;
  };
  // A little more than the screen: where every line of sight in view shows.
  static constexpr ScreenRect kWholeScreen{-1.001f, -1.001f, 1.001f, 1.001f};
  // How much wider than its corners a rectangle is taken: rounding must never
  // close a line of sight the rasteriser would draw.
  static constexpr float kMargin = 1e-3f;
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
  void Enter(int index, uint8_t entries, uint8_t directions, const ScreenRect& rect, const engine::Frustum& frustum);
  // Marks the section reached and queues it for its steps.
  void Queue(int index, uint8_t entries, uint8_t directions, const ScreenRect& rect);
  // The least box around where the cells `p` of side `side` of the section at
  // grid index `index` show on the screen; false when a corner lies behind
  // the camera (the portal then narrows nothing).
  bool Project(int index, int side, Portal p, ScreenRect& out) const;
  // Where a section's eight corners show (bit 0 of the index: +x, bit 1: +y,
  // bit 2: +z), for the rectangles of its whole sides.
  struct Corners {
    float x[8], y[8];
    uint8_t inFront;  // a bit per corner in front of the camera
    // The box around side `side` on the screen, a little wider; false when a
    // corner of it lies behind the camera.
    bool SideRect(int side, ScreenRect& rect) const;
  };
  void CornerPlaces(int index, Corners& out) const;
  // The box around four clip positions on the screen, a little wider; false
  // when one lies behind the camera.
  static bool RectOf(const glm::vec4 clip[4], ScreenRect& out);

  std::vector<Slot> slots_;
  int tableSide_ = 0;
  int chunkCount_ = 0;
  std::vector<ChunkPortals> portals_;  // of the held chunks given with portals
  std::vector<int32_t> freePortals_;

  // The walk's grid: (2 rd + 3)^2 chunks around the camera's chunk (the outer
  // ring is never entered, so steps need no bounds test) x kSections, section
  // index = (gx * width + gz) * kSections + sy.
  int renderDistance_ = -1;
  int width_ = 0;
  engine::Int2 origin_;  // chunk at grid (0, 0)
  bool updated_ = false;
  bool changed_ = true;  // chunks set or removed since the last walk
  engine::Vec3 lastCamera_{0.0f};
  glm::mat4 viewProj_{1.0f};
  int cameraSection_ = -1;
  bool fromAPoint_ = true;  // a perspective view: the screen rectangles apply  // the walk's first section when the camera is inside the world
  std::vector<uint16_t> masks_;   // per section
  std::vector<const ChunkPortals*> sight_;  // per grid chunk: its portals, or none (open all over)
  std::vector<ScreenRect> rect_;  // per section: where the lines of sight reaching it show
  std::vector<uint8_t> state_;    // per section: not reached, queued, done, closed
  std::vector<uint8_t> entry_;    // per section: the sides it was entered by (bit per side)
  std::vector<uint8_t> taken_;    // per section: directions stepped on the way (bit per side)
  std::vector<int32_t> queue_;
  std::vector<uint16_t> visible_;  // per grid chunk
  int queueEnd_ = 0;  // sections queued by the last Update, all of them reached
};
